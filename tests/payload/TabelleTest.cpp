#include "Tabelle.h"
#include "Utf16Helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const TDatum Heute{2026, 5, 17};

TTabelle Gelesen(const std::string& bytes) {
    return LeseTabelle(bytes, Heute, u',');
}

// The bytes of a literal, NULs included.
template <std::size_t N> std::string Roh(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::string Shown(const std::u16string& text) {
    return testing::PrintToString(text);
}

std::vector<std::u16string> Texte(const TTabelle& tabelle) {
    std::vector<std::u16string> texte;
    for (const TTabellenProblem& problem : tabelle.Probleme)
        texte.push_back(problem.Text);
    return texte;
}

// Excel's "Unicode-Text": UTF-16 little endian with its mark.
std::string Utf16Datei(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

constexpr const char* ModellKopf = "Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;"
                                   "Kanal;Pilotenname;Schulungsnachweis;Einzelflugerfassung\r\n";
constexpr const char* FtpKopf =
    "Modus;Server;Benutzer;Passwort;Port;Verzeichnis;Gastzugang;Bezeichnung;Ort\r\n";

// ---- Encodings ----

struct KodierungFall {
    const char* Name;
    std::string Bytes;
    TTabellenKodierung Kodierung;
    char16_t Trennzeichen;
};

TEST(TabelleKodierungTest, ReadsEachEncodingOnce) {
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
        SCOPED_TRACE(fall.Name);
        const TTabelle tabelle = Gelesen(fall.Bytes);
        EXPECT_TRUE(tabelle.Lesbar);
        EXPECT_EQ(tabelle.Kodierung, fall.Kodierung);
        EXPECT_EQ(tabelle.Trennzeichen, fall.Trennzeichen);
        EXPECT_EQ(tabelle.Art, TPayloadArt::paGelaende);
        ASSERT_EQ(tabelle.Zeilen.size(), 1u);
        EXPECT_EQ(tabelle.Zeilen[0].Gelaende.Ortsbezeichnung, u"Platz Süd");
        EXPECT_EQ(tabelle.Zeilen[0].Gelaende.OrtOrt, u"Görlitz");
        EXPECT_TRUE(tabelle.Probleme.empty()) << Shown(tabelle.Probleme[0].Text);
    }
}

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

TEST(TabelleDateiTest, RefusesTheFileWithOneMessage) {
    const std::u16string binaer =
        u"Die Datei ist keine Tabelle: sie enthält Binärdaten (Steuerzeichen).";
    const std::u16string leer = u"Die Datei ist leer.";
    const std::u16string keinKopf =
        u"Zeile 1: Keine Kopfzeile: die erste Zeile muss die Spalten benennen, z. B. "
        u"„Bezeichnung“, „Modell Typen“ oder „Server“.";
    const std::u16string nurKopf = u"Die Tabelle hat eine Kopfzeile, aber keine Datenzeilen.";
    std::string vieleSpalten = "Bezeichnung";
    for (int i = 0; i < 64; ++i)
        vieleSpalten += ";Ort";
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
        EXPECT_EQ(tabelle.Probleme[0].Zeile, fall.Zeile);
        EXPECT_EQ(tabelle.Probleme[0].Text, fall.Text) << Shown(tabelle.Probleme[0].Text);
    }
}

TEST(TabelleDateiTest, TakesExactlyTheLargestFileAndRefusesOneByteMore) {
    std::string datei = "Bezeichnung;Zusatz\r\nPlatz;";
    datei.resize(MaxTabellenBytes, 'z');
    const TTabelle groesste = Gelesen(datei);
    EXPECT_TRUE(groesste.Lesbar);
    ASSERT_EQ(groesste.Zeilen.size(), 1u);
    EXPECT_EQ(groesste.Zeilen[0].Zusatz.size(), MaxTabellenBytes - 26);

    datei += 'z';
    const TTabelle zuGross = Gelesen(datei);
    EXPECT_FALSE(zuGross.Lesbar);
    EXPECT_EQ(Texte(zuGross), std::vector<std::u16string>{u"Die Datei ist größer als 10 MB."});
}

TEST(TabelleDateiTest, TakesExactlyTheMostRowsAndRefusesOneMore) {
    std::string datei = "sep=;\r\nBezeichnung\r\n";
    for (int32_t i = 0; i < MaxTabellenZeilen; ++i)
        datei += "Platz\r\n";
    const TTabelle meiste = Gelesen(datei);
    EXPECT_TRUE(meiste.Lesbar);
    EXPECT_EQ(meiste.Datenzeilen, MaxTabellenZeilen);
    EXPECT_EQ(meiste.Zeilen.size(), static_cast<std::size_t>(MaxTabellenZeilen));
    EXPECT_EQ(meiste.Zeilen.back().Zeile, MaxTabellenZeilen + 1);

    datei += "\r\n;;\r\nPlatz\r\n"; // blank rows are no data rows, but they are rows
    const TTabelle zuViele = Gelesen(datei);
    EXPECT_FALSE(zuViele.Lesbar);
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
    int32_t Zeile;
};

TEST(TabelleSatzTest, SplitsFieldsAsSpreadsheetsWriteThem) {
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
    const TTabelle tabelle = Gelesen("sep=;\r\n"
                                     "Bezeichnung;Ort;Zusatz\r\n"
                                     "Nord;Pirna;\"zwei\r\nZeilen\"\r\n"
                                     "Süd;Pirna;\r\n"
                                     ";Pirna;\r\n"
                                     "West;\"Pirna\n");
    EXPECT_TRUE(tabelle.Lesbar);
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
    EXPECT_EQ(tabelle.Probleme[0].Spalte, u"Zusatz");
    EXPECT_EQ(tabelle.Probleme[2].Spalte, u"");
}

// ---- Headings ----

TEST(TabelleKopfTest, MatchesHeadingsWhateverTheSpelling) {
    const char* const koepfe[] = {
        "Bezeichnung;Straße;Plz;Ort;Latitude;Longitude",
        "BEZEICHNUNG;STRASSE;PLZ;ORT;LATITUDE;LONGITUDE",
        " bezeichnung ; strasse ; plz ; ort ; latitude ; longitude ",
        "Orts-Bezeichnung;Stra_sse;Postleitzahl;Ort:;Breitengrad;Längengrad",
        "Gelände Bezeichnung;STRAẞE;P.L.Z.;Ort;Breiten-Grad;Laengengrad",
    };
    TGelaendeFelder gelaende;
    gelaende.Ortsbezeichnung = u"Platz";
    gelaende.OrtStrasse = u"Weg 1";
    gelaende.OrtPlz = u"01067";
    gelaende.OrtOrt = u"Dresden";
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
    const ArtFall faelle[] = {
        {"model, every column",
         std::string(ModellKopf, std::strlen(ModellKopf) - 2) +
             ";Zusatz\r\n"
             "Easy Glider;Segler, multikopter ;ELEKTRISCH,Turbine;bis "
             "25kg;2,4GHz;5;Max Muster;x;WAHR;Halle 2\r\n",
         TPayloadArt::paModell,
         [](TTabellenZeile& z) {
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
             z.Modell.ModellTypen = TFlugModellTypen(0b100000);
             z.Modell.MotorTypen = TModellMotorTypen(0b1);
             z.Modell.Gewichtsklasse = 2;
             z.Modell.Frequenz = 0;
         }},
        {"model, other drop-down spellings and unticked boxes",
         std::string(ModellKopf) + "F;Rakete;Raketenantrieb;BIS 150 KG;868mhz;;P;FALSCH;nein\r\n",
         TPayloadArt::paModell,
         [](TTabellenZeile& z) {
             z.Modell.ModellBezeichnung = u"F";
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
             z.Gelaende = {u" Am Windberg ", u"Feldweg 3", u"1067",
                           u"Dresden",       u"51,0504",   u"13.7372"};
             z.Zusatz = u"Tor 2";
         }},
        {"server with guest access",
         std::string(FtpKopf) + "FTPS;ftp.kvex.de;gast;pw;990;/log;ja;Windberg;Dresden\r\n",
         TPayloadArt::paFtp,
         [](TTabellenZeile& z) {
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
        fall.Erwartet(erwartet);
        const TTabellenZeile& zeile = tabelle.Zeilen[0];
        EXPECT_EQ(zeile.Zeile, 2);
        EXPECT_EQ(zeile.Zusatz, erwartet.Zusatz);
        EXPECT_EQ(zeile.Payload, BuilderPayload(fall.Art, erwartet)) << Shown(zeile.Payload);
        EXPECT_FALSE(zeile.Payload.empty());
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
    const std::u16string typen =
        u"lesbar sind Motorflugzeug, Segler, Hubschrauber, Multikopter, Luftschiff, Ballon, "
        u"Gleitschirm, Rakete.";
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
        EXPECT_TRUE(tabelle.Lesbar);
        EXPECT_EQ(tabelle.Datenzeilen, 1);
        EXPECT_TRUE(tabelle.Zeilen.empty());
        ASSERT_EQ(tabelle.Probleme.size(), 1u);
        EXPECT_EQ(tabelle.Probleme[0].Zeile, 2);
        EXPECT_EQ(tabelle.Probleme[0].Text, fall.Text) << Shown(tabelle.Probleme[0].Text);
    }
}

TEST(TabelleZeileTest, TheLongestTextsPass) {
    const TTabelle tabelle = Gelesen(std::string(ModellKopf) + "G;Segler;Ohne;;;" +
                                     std::string(20, 'K') + ";" + std::string(50, 'P') + " ;;\r\n");
    ASSERT_EQ(tabelle.Zeilen.size(), 1u);
    EXPECT_TRUE(tabelle.Probleme.empty());
}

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
    ASSERT_EQ(tabelle.Probleme.size(), 10u);
    for (const TTabellenProblem& problem : tabelle.Probleme) {
        SCOPED_TRACE(Shown(problem.Text));
        for (const char* passwort : passwoerter) {
            const std::string p = passwort;
            EXPECT_EQ(problem.Text.find(std::u16string(p.begin(), p.end())), std::u16string::npos);
        }
    }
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
    const TTabelle tabelle = Gelesen(datei);
    EXPECT_TRUE(tabelle.Lesbar);
    EXPECT_EQ(tabelle.Kodierung, TTabellenKodierung::Windows1252);
    EXPECT_EQ(tabelle.Trennzeichen, u';');
    EXPECT_EQ(tabelle.Art, TPayloadArt::paModell);
    EXPECT_EQ(tabelle.Datenzeilen, 4);
    ASSERT_EQ(tabelle.Zeilen.size(), 3u);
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
        const std::string datei = LeereTabelle(art);
        EXPECT_TRUE(datei.starts_with("\xEF\xBB\xBF"));
        EXPECT_EQ(datei.find("sep="), std::string::npos);
        EXPECT_TRUE(datei.ends_with("\r\n"));
        EXPECT_EQ(datei.find('\n'), datei.find("\r\n") + 1);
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
    EXPECT_TRUE(
        LeereTabelle(TPayloadArt::paModell)
            .starts_with("\xEF\xBB\xBF"
                         "Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;"
                         "Kanal;Pilotenname;Schulungsnachweis;Einzelflugerfassung;Zusatz\r\n"));
}

TEST(TabelleTextTest, NamesEncodingsAndDelimiters) {
    EXPECT_EQ(KodierungText(TTabellenKodierung::Utf8), u"UTF-8");
    EXPECT_EQ(KodierungText(TTabellenKodierung::Utf8Bom), u"UTF-8 mit BOM");
    EXPECT_EQ(KodierungText(TTabellenKodierung::Utf16Le), u"UTF-16");
    EXPECT_EQ(KodierungText(TTabellenKodierung::Windows1252), u"Windows-1252");
    EXPECT_EQ(TrennzeichenText(u';'), u"Semikolon");
    EXPECT_EQ(TrennzeichenText(u','), u"Komma");
    EXPECT_EQ(TrennzeichenText(u'\t'), u"Tabulator");
}

} // namespace

// ---- Rows written back from codes ----

TEST(TabelleZurueckTest, ARowWrittenFromACodeReadsBackToTheSamePayload) {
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
    modell.ModellBezeichnung = u" ASW 28 \"Nr. 2\"";
    modell.SchulungsnachweisVorhanden = true;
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
        const std::u16string zeilen = TabellenKopf(lesung.Payload->Art) + u"\r\n" +
                                      TabellenZeileVon(*lesung.Payload) + u"\r\n";
        std::string bytes;
        utf16::AppendUtf8(bytes, zeilen);
        const TTabelle tabelle = Gelesen(bytes);
        ASSERT_TRUE(tabelle.Probleme.empty()) << Shown(tabelle.Probleme.front().Text);
        ASSERT_EQ(tabelle.Zeilen.size(), 1u);
        EXPECT_EQ(tabelle.Zeilen.front().Payload, code);
    }
}
