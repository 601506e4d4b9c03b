/*
 * Checks ParsePayload, the reader for the four payload kinds: server, site, model and timer. It
 * returns a TPayloadLesung that holds either a TGelesenerPayload or a refusal Message. Accepted
 * payloads are rebuilt through BuildAgain with the matching builder, and the result must equal the
 * input text, so the reader accepts only what the builders can write and loses nothing. One
 * refusal table pins the exact message for each kind of bad input. A seeded random round trip then
 * runs builder, reader and builder over 4000 random forms and compares the fields.
 */
#include "PayloadParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Shown(std::u16string_view text) {
    // PrintToString needs an owning string, so the view is copied before printing.
    return testing::PrintToString(std::u16string(text));
}

std::u16string Scrambled(std::u16string_view plain) {
    // Mirrors the builder's framing (tag, then the scrambled plain text), so cases can be written
    // as readable plain text.
    return u"KTX_FtpQR#" + ScrambleQrText(std::u16string(plain), PayloadScrambleKey);
}

// Fields are compared one by one so that a failure names the field that differs.
void ExpectSameGelaende(const TGelaendeFelder& a, const TGelaendeFelder& b) {
    EXPECT_EQ(a.Ortsbezeichnung, b.Ortsbezeichnung);
    EXPECT_EQ(a.OrtStrasse, b.OrtStrasse);
    EXPECT_EQ(a.OrtPlz, b.OrtPlz);
    EXPECT_EQ(a.OrtOrt, b.OrtOrt);
    EXPECT_EQ(a.Latitude, b.Latitude);
    EXPECT_EQ(a.Longitude, b.Longitude);
}

void ExpectSameFtp(const TFtpFelder& a, const TFtpFelder& b) {
    EXPECT_EQ(a.FtpServer, b.FtpServer);
    EXPECT_EQ(a.FtpBenutzer, b.FtpBenutzer);
    EXPECT_EQ(a.FtpPasswort, b.FtpPasswort);
    EXPECT_EQ(a.FtpPort, b.FtpPort);
    EXPECT_EQ(a.FtpVerzeichnis, b.FtpVerzeichnis);
    EXPECT_EQ(a.FtpGastZugang, b.FtpGastZugang);
    EXPECT_EQ(a.FtpsMode, b.FtpsMode);
}

void ExpectSameModell(const TModellFelder& a, const TModellFelder& b) {
    EXPECT_EQ(a.ModellTypen, b.ModellTypen);
    EXPECT_EQ(a.MotorTypen, b.MotorTypen);
    EXPECT_EQ(a.Gewichtsklasse, b.Gewichtsklasse);
    EXPECT_EQ(a.Frequenz, b.Frequenz);
    EXPECT_EQ(a.Kanal, b.Kanal);
    EXPECT_EQ(a.Pilotenname, b.Pilotenname);
    EXPECT_EQ(a.ModellBezeichnung, b.ModellBezeichnung);
    EXPECT_EQ(a.SchulungsnachweisVorhanden, b.SchulungsnachweisVorhanden);
    EXPECT_EQ(a.Einzelflugerfassung, b.Einzelflugerfassung);
}

// Builds the payload of what was read, with the guest date and mark it carried.
std::u16string BuildAgain(const TGelesenerPayload& payload) {
    // The read decimal mark is passed back to the builder, so coordinates come out with the same
    // mark.
    switch (payload.Art) {
    case TPayloadArt::paFtp:
        // When no guest date was read, the guest flag is false and the builder writes "0", so the
        // 2026-01-01 fallback never reaches the text.
        return MakeFtpQrText(payload.Ftp, payload.Gelaende,
                             payload.GastDatum.value_or(TDatum{2026, 1, 1}),
                             payload.DecimalSeparator)
            .Text;
    case TPayloadArt::paGelaende:
        return MakeGelaendeQrText(payload.Gelaende, payload.DecimalSeparator).Text;
    case TPayloadArt::paModell:
        return MakeModellQrText(payload.Modell).Text;
    }
    // Reached only for an Art outside the listed values. The empty text then fails any comparison.
    return {};
}

// ---- What each payload gives back ----

TEST(ParsePayloadTest, ReadsTheServerPayloadWithSiteAndGuestDate) {
    // The texts hold "#", an inner blank, a euro sign, an astral emoji and a port with a leading
    // blank. All must be read back unchanged. The coordinates stay text in their comma form, and
    // the comma becomes DecimalSeparator.
    const std::u16string text = Scrambled(u"ftp.verein.de;pilot # 1;gEh€im 😀; 2222;/logs;"
                                          u"05.03.2026;T;Flugplatz Nord;Hauptstraße 1;12345;"
                                          u"Musterstadt;52,500000;-7,250000");
    const TPayloadLesung lesung = ParsePayload(text);
    ASSERT_TRUE(lesung.Payload) << Shown(lesung.Message);
    const TGelesenerPayload& p = *lesung.Payload;
    EXPECT_EQ(p.Art, TPayloadArt::paFtp);
    ExpectSameFtp(p.Ftp, TFtpFelder{u"ftp.verein.de", u"pilot # 1", u"gEh€im 😀", u" 2222", u"/logs",
                                    true, true});
    ExpectSameGelaende(p.Gelaende, TGelaendeFelder{u"Flugplatz Nord", u"Hauptstraße 1", u"12345",
                                                   u"Musterstadt", u"52,500000", u"-7,250000"});
    EXPECT_TRUE(p.GelaendeVorhanden);
    ASSERT_TRUE(p.GastDatum);
    EXPECT_EQ(p.GastDatum->Tag, 5);
    EXPECT_EQ(p.GastDatum->Monat, 3);
    EXPECT_EQ(p.GastDatum->Jahr, 2026);
    EXPECT_EQ(p.DecimalSeparator, u',');
    EXPECT_EQ(BuildAgain(p), text);
}

TEST(ParsePayloadTest, ReadsTheServerPayloadWithoutSite) {
    // Eleven fields: an empty name followed by three empty fields marks a payload without site.
    // "0" gives no guest date.
    const std::u16string text = Scrambled(u"s;u;p;22;/;0;F;;;;");
    const TPayloadLesung lesung = ParsePayload(text);
    ASSERT_TRUE(lesung.Payload) << Shown(lesung.Message);
    const TGelesenerPayload& p = *lesung.Payload;
    ExpectSameFtp(p.Ftp, TFtpFelder{u"s", u"u", u"p", u"22", u"/", false, false});
    EXPECT_FALSE(p.GelaendeVorhanden);
    EXPECT_FALSE(p.GastDatum);
    EXPECT_EQ(p.Gelaende.Ortsbezeichnung, u"");
    EXPECT_EQ(BuildAgain(p), text);
}

TEST(ParsePayloadTest, ReadsTheSitePayloadWithEitherMark) {
    for (const char16_t mark : {u'.', u',', u'\u066B'}) {
        // With "." as the mark the text is used unchanged. The other two marks are swapped in,
        // including U+066B, which the reader must also take as a decimal mark.
        std::u16string text = u"Gelaende#Platz #2;;;Ort;0.000000;180.123456";
        for (char16_t& c : text)
            if (c == u'.')
                c = mark;
        SCOPED_TRACE(Shown(text));
        const TPayloadLesung lesung = ParsePayload(text);
        ASSERT_TRUE(lesung.Payload) << Shown(lesung.Message);
        EXPECT_EQ(lesung.Payload->Art, TPayloadArt::paGelaende);
        EXPECT_EQ(lesung.Payload->DecimalSeparator, mark);
        EXPECT_EQ(lesung.Payload->Gelaende.Ortsbezeichnung, u"Platz #2");
        EXPECT_EQ(lesung.Payload->Gelaende.OrtOrt, u"Ort");
        EXPECT_EQ(StrToKoordinate(lesung.Payload->Gelaende.Longitude, mark), 180.123456);
        EXPECT_EQ(BuildAgain(*lesung.Payload), text);
    }
}

TEST(ParsePayloadTest, ReadsModelAndTimerPayloads) {
    // "M0,3" gives bits 0b1001, "E1" gives 0b10 and "N1" sets the training proof. The empty S
    // field leaves the pilot empty.
    const TPayloadLesung modell = ParsePayload(u"Modell#M0,3;E1;G2;F0;K7;S;BCub;N1;");
    ASSERT_TRUE(modell.Payload) << Shown(modell.Message);
    TModellFelder expected;
    expected.ModellTypen = TFlugModellTypen(0b1001);
    expected.MotorTypen = TModellMotorTypen(0b10);
    expected.Gewichtsklasse = 2;
    expected.Frequenz = 0;
    expected.Kanal = u"7";
    expected.ModellBezeichnung = u"Cub";
    expected.SchulungsnachweisVorhanden = true;
    ExpectSameModell(modell.Payload->Modell, expected);

    const TPayloadLesung timer =
        ParsePayload(u"Timer#M0,1,2,3,4,5,6,7;E0,1,2,3,4;G4;F7;K;SJörg 𝄞;B#1;N0;");
    ASSERT_TRUE(timer.Payload) << Shown(timer.Message);
    EXPECT_TRUE(timer.Payload->Modell.Einzelflugerfassung);
    EXPECT_EQ(timer.Payload->Modell.ModellTypen.Bits(), 0xFF);
    EXPECT_EQ(timer.Payload->Modell.MotorTypen.Bits(), 0x1F);
    EXPECT_EQ(timer.Payload->Modell.Pilotenname, u"Jörg 𝄞");
    EXPECT_EQ(timer.Payload->Modell.ModellBezeichnung, u"#1");
}

// ---- Texts at the limits of what the builders write ----

TEST(ParsePayloadTest, ReadsEachFieldAtItsLimit) {
    // The leap day of 2000 (divisible by 400) and 2024 are valid, as are 30 April and the
    // four-digit years 0001 and 9999. Server fields made of a single blank are accepted because
    // the builder carries them untrimmed. Model texts may hold inner blanks and control
    // characters, but not at their ends.
    const struct {
        const char* Kind;
        std::u16string Text;
    } cases[] = {
        {"29 February of a 400-year", Scrambled(u"s;u;p;22;/;29.02.2000;F;;;;")},
        {"29 February of a leap year", Scrambled(u"s;u;p;22;/;29.02.2024;F;;;;")},
        {"30th of a 30-day month", Scrambled(u"s;u;p;22;/;30.04.2026;F;;;;")},
        {"first day of the year 1", Scrambled(u"s;u;p;22;/;01.01.0001;T;;;;")},
        {"last day of the year 9999", Scrambled(u"s;u;p;22;/;31.12.9999;T;;;;")},
        {"server fields of one blank", Scrambled(u" ; ; ; ; ;0;T;;;;")},
        {"server with site", Scrambled(u"s;u;p;22;/;0;T;Platz;;;;0.000000;0.000000")},
        {"first ordinals", u"Modell#M0;E0;G0;F0;K;S;B;N0;"},
        {"last ordinals", u"Timer#M0,1,2,3,4,5,6,7;E0,1,2,3,4;G4;F7;K;S;B;N1;"},
        {"inner blanks and control characters", u"Modell#M7;E4;G1;F3;K1\t2;SA B;Bx\x01y;N0;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Kind) + ": " + Shown(c.Text));
        const TPayloadLesung lesung = ParsePayload(c.Text);
        ASSERT_TRUE(lesung.Payload) << Shown(lesung.Message);
        EXPECT_EQ(lesung.Message, u"");
        // A lossless read means the rebuilt text equals the input.
        EXPECT_EQ(BuildAgain(*lesung.Payload), c.Text);
    }
}

// ---- Refusals: one row per kind of bad payload ----

struct RefusalCase {
    const char* Kind;
    std::u16string Text;
    std::u16string Message;
};

TEST(ParsePayloadTest, RefusesEverythingThatIsNotOneOfOurPayloads) {
    // Every "not ours" message shares this prefix and ends with a reason of its own.
    const std::u16string fremd = u"Das ist kein Code von KVEX QR-Rozazivazudur: er ";
    // Key rules pinned here. Tags are case-sensitive. A server payload has 13 fields, or 11
    // without site. The guest field is "0" or a real date DD.MM.YYYY with year 0001 or later; 2100
    // is no leap year. The mode is T or F. A site payload has 6 fields, untrimmed texts are
    // refused, and coordinates must be printed exactly as the builder would print them, with one
    // mark and no leading zero or "-0.000000". Model lists must be ascending without repeats,
    // numbers need digits without a leading zero, and ordinals must be in range. Each refusal
    // names the first fault found.
    const RefusalCase cases[] = {
        {"empty", u"", u"Der QR-Code enthält keinen Text."},
        {"unpaired surrogate", u"Modell#M1;E1;G2;F0;K\xD800;S;B;N0;",
         u"Der QR-Code enthält ungültige Zeichen."},
        {"web address", u"https://example.org/", fremd + u"enthält eine Internetadresse."},
        {"Wi-Fi code", u"WIFI:S:Verein;T:WPA;P:geheim;;", fremd + u"enthält WLAN-Zugangsdaten."},
        {"contact card", u"BEGIN:VCARD\nVERSION:3.0", fremd + u"enthält eine Visitenkarte."},
        {"unknown tag", u"modell#M1;E1;G2;F0;K;S;B;N0;",
         fremd + u"beginnt nicht mit \"KTX_FtpQR#\", \"Gelaende#\", \"Modell#\" oder \"Timer#\"."},
        {"server: fields missing", Scrambled(u"s;u;p;22;/;0;F;Platz;Weg;1"),
         u"Der Server-Code ist abgeschnitten oder zu lang: 10 statt 13 Felder (ohne Gelände 11)."},
        {"server: tag only", u"KTX_FtpQR#",
         u"Der Server-Code ist abgeschnitten oder zu lang: 1 statt 13 Felder (ohne Gelände 11)."},
        {"server: unscrambled", u"KTX_FtpQR#s;u;p;22;/;0;F;;;;",
         u"Der Server-Code ist abgeschnitten oder zu lang: 1 statt 13 Felder (ohne Gelände 11)."},
        {"server: one field over the site-less count", Scrambled(u"s;u;p;22;/;0;F;;;;;"),
         u"Der Server-Code ist abgeschnitten oder zu lang: 12 statt 13 Felder (ohne Gelände 11)."},
        {"server: one field over the count with site",
         Scrambled(u"s;u;p;22;/;0;F;Platz;;;;0.000000;0.000000;"),
         u"Der Server-Code ist abgeschnitten oder zu lang: 14 statt 13 Felder (ohne Gelände 11)."},
        {"server: empty server", Scrambled(u";u;p;22;/;0;F;;;;"),
         u"Im Server-Code ist das Feld \"SFTP Server\" leer."},
        {"server: empty user", Scrambled(u"s;;p;22;/;0;F;;;;"),
         u"Im Server-Code ist das Feld \"SFTP Benutzer\" leer."},
        {"server: empty field", Scrambled(u"s;u;;22;/;0;F;;;;"),
         u"Im Server-Code ist das Feld \"SFTP Passwort\" leer."},
        {"server: empty port", Scrambled(u"s;u;p;;/;0;F;;;;"),
         u"Im Server-Code ist das Feld \"SFTP Port\" leer."},
        {"server: empty directory", Scrambled(u"s;u;p;22;;0;F;;;;"),
         u"Im Server-Code ist das Feld \"SFTP Verzeichnis\" leer."},
        {"server: guest field", Scrambled(u"s;u;p;22;/;1;F;;;;"),
         u"Das Feld des Gastzugangs \"1\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: no such day", Scrambled(u"s;u;p;22;/;29.02.2026;F;;;;"),
         u"Das Feld des Gastzugangs \"29.02.2026\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: 29 February of a century year", Scrambled(u"s;u;p;22;/;29.02.2100;F;;;;"),
         u"Das Feld des Gastzugangs \"29.02.2100\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: 31st of a 30-day month", Scrambled(u"s;u;p;22;/;31.04.2026;F;;;;"),
         u"Das Feld des Gastzugangs \"31.04.2026\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: 32nd of a 31-day month", Scrambled(u"s;u;p;22;/;32.12.2026;F;;;;"),
         u"Das Feld des Gastzugangs \"32.12.2026\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: day 00", Scrambled(u"s;u;p;22;/;00.03.2026;F;;;;"),
         u"Das Feld des Gastzugangs \"00.03.2026\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: month 00", Scrambled(u"s;u;p;22;/;05.00.2026;F;;;;"),
         u"Das Feld des Gastzugangs \"05.00.2026\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: month 13", Scrambled(u"s;u;p;22;/;05.13.2026;F;;;;"),
         u"Das Feld des Gastzugangs \"05.13.2026\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: year 0000", Scrambled(u"s;u;p;22;/;05.03.0000;F;;;;"),
         u"Das Feld des Gastzugangs \"05.03.0000\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: date with a dash first", Scrambled(u"s;u;p;22;/;05-03.2026;F;;;;"),
         u"Das Feld des Gastzugangs \"05-03.2026\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: date with a dash second", Scrambled(u"s;u;p;22;/;05.03-2026;F;;;;"),
         u"Das Feld des Gastzugangs \"05.03-2026\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: one-digit day", Scrambled(u"s;u;p;22;/;5.03.2026;F;;;;"),
         u"Das Feld des Gastzugangs \"5.03.2026\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: letter in the year", Scrambled(u"s;u;p;22;/;05.03.2O26;F;;;;"),
         u"Das Feld des Gastzugangs \"05.03.2O26\" ist weder 0 noch ein Datum TT.MM.JJJJ."},
        {"server: mode", Scrambled(u"s;u;p;22;/;0;S;;;;"),
         u"Der Modus \"S\" ist weder T (FTPS) noch F (SFTP)."},
        {"server: street without name", Scrambled(u"s;u;p;22;/;0;F;;Weg;;"),
         u"Ohne Geländebezeichnung trägt der Server-Code keine weiteren Geländefelder."},
        {"server: name in a site-less code", Scrambled(u"s;u;p;22;/;0;F;Platz;;;"),
         u"Ohne Geländebezeichnung trägt der Server-Code keine weiteren Geländefelder."},
        {"server: post code without name", Scrambled(u"s;u;p;22;/;0;F;;;1;"),
         u"Ohne Geländebezeichnung trägt der Server-Code keine weiteren Geländefelder."},
        {"server: town without name", Scrambled(u"s;u;p;22;/;0;F;;;;Ort"),
         u"Ohne Geländebezeichnung trägt der Server-Code keine weiteren Geländefelder."},
        {"server: blank site name", Scrambled(u"s;u;p;22;/;0;F;;Weg;1;Ort;0.000000;0.000000"),
         u"Im Code fehlt die Geländebezeichnung."},
        {"site: fields missing", u"Gelaende#Platz;Weg;1;Ort;52.500000",
         u"Der Gelände-Code ist abgeschnitten oder zu lang: 5 statt 6 Felder."},
        {"site: field too many", u"Gelaende#Platz;Weg;1;Ort;52.500000;7.000000;",
         u"Der Gelände-Code ist abgeschnitten oder zu lang: 7 statt 6 Felder."},
        {"site: blank name", u"Gelaende#;Weg;1;Ort;52.500000;7.000000",
         u"Im Code fehlt die Geländebezeichnung."},
        {"site: untrimmed name", u"Gelaende# Platz;Weg;1;Ort;52.500000;7.000000",
         u"Das Feld \"Bezeichnung\" beginnt oder endet mit einem Leer- oder Steuerzeichen."},
        {"site: untrimmed text", u"Gelaende#Platz;Weg ;1;Ort;52.500000;7.000000",
         u"Das Feld \"Straße\" beginnt oder endet mit einem Leer- oder Steuerzeichen."},
        {"site: untrimmed post code",
         u"Gelaende#Platz;Weg;\x01"
         u"1;Ort;52.500000;7.000000",
         u"Das Feld \"Plz\" beginnt oder endet mit einem Leer- oder Steuerzeichen."},
        {"site: untrimmed town", u"Gelaende#Platz;Weg;1;Ort\t;52.500000;7.000000",
         u"Das Feld \"Ort\" beginnt oder endet mit einem Leer- oder Steuerzeichen."},
        {"site: text for a number", u"Gelaende#Platz;Weg;1;Ort;Nord;7.000000",
         u"Die Latitude \"Nord\" ist keine Koordinate wie 52.500000."},
        {"site: truncated number", u"Gelaende#Platz;Weg;1;Ort;52.500000;7.00",
         u"Die Longitude \"7.00\" ist keine Koordinate wie 52.500000."},
        {"site: two marks", u"Gelaende#Platz;Weg;1;Ort;52.500000;7,000000",
         u"Latitude und Longitude tragen verschiedene Dezimalzeichen."},
        {"site: number not as written", u"Gelaende#Platz;Weg;1;Ort;052.500000;-0.000000",
         u"Die Koordinaten \"052.500000\" und \"-0.000000\" sind nicht so geschrieben, wie KVEX "
         u"QR-Rozazivazudur sie schreibt."},
        {"model: truncated", u"Modell#M1;E1;G2;F0;K;S;B;N0",
         u"Der Modell-Code ist abgeschnitten: er endet nicht mit \";\"."},
        {"model: fields missing", u"Modell#M1;E1;G2;F0;",
         u"Der Modell-Code ist abgeschnitten oder zu lang: 4 statt 8 Felder."},
        {"model: fields swapped", u"Modell#M1;E1;F0;G2;K;S;B;N0;",
         u"Im Modell-Code steht an Stelle 3 \"F0\", erwartet wird das Feld \"G\"."},
        {"model: no model type", u"Modell#M;E1;G2;F0;K;S;B;N0;",
         u"Im Modell-Code fehlen die Modelltypen."},
        {"model: type out of range", u"Modell#M1,8;E1;G2;F0;K;S;B;N0;",
         u"Im Modell-Code gibt es Modelltyp 8 nicht (erlaubt: 0 bis 7)."},
        {"model: motor out of range", u"Modell#M1;E5;G2;F0;K;S;B;N0;",
         u"Im Modell-Code gibt es Motortyp 5 nicht (erlaubt: 0 bis 4)."},
        {"model: list not ascending", u"Modell#M3,1;E1;G2;F0;K;S;B;N0;",
         u"Im Modell-Code stehen die Modelltypen \"3,1\" nicht aufsteigend und je einmal."},
        {"model: list descending at its end", u"Modell#M1;E0,4,3;G2;F0;K;S;B;N0;",
         u"Im Modell-Code stehen die Motortypen \"0,4,3\" nicht aufsteigend und je einmal."},
        {"model: ordinal repeated", u"Modell#M1,1;E1;G2;F0;K;S;B;N0;",
         u"Im Modell-Code stehen die Modelltypen \"1,1\" nicht aufsteigend und je einmal."},
        {"model: leading zero in a list", u"Modell#M1,03;E1;G2;F0;K;S;B;N0;",
         u"Im Modell-Code ist \"03\" als Modelltyp keine Zahl."},
        {"model: leading zero alone", u"Modell#M1;E1;G02;F0;K;S;B;N0;",
         u"Im Modell-Code ist \"02\" als Gewichtsklasse keine Zahl."},
        {"model: zero written twice", u"Modell#M1;E1;G2;F00;K;S;B;N0;",
         u"Im Modell-Code ist \"00\" als Frequenz keine Zahl."},
        {"model: empty list entry", u"Modell#M1,;E1;G2;F0;K;S;B;N0;",
         u"Im Modell-Code ist \"\" als Modelltyp keine Zahl."},
        {"model: four digits", u"Modell#M1;E1;G1000;F0;K;S;B;N0;",
         u"Im Modell-Code ist \"1000\" als Gewichtsklasse keine Zahl."},
        {"model: text for a number", u"Modell#M1;E1;Gschwer;F0;K;S;B;N0;",
         u"Im Modell-Code ist \"schwer\" als Gewichtsklasse keine Zahl."},
        {"model: weight class one past the last", u"Modell#M1;E1;G5;F0;K;S;B;N0;",
         u"Im Modell-Code gibt es Gewichtsklasse 5 nicht (erlaubt: 0 bis 4)."},
        {"model: weight class out of range", u"Modell#M1;E1;G255;F0;K;S;B;N0;",
         u"Im Modell-Code gibt es Gewichtsklasse 255 nicht (erlaubt: 0 bis 4)."},
        {"model: frequency out of range", u"Modell#M1;E1;G2;F8;K;S;B;N0;",
         u"Im Modell-Code gibt es Frequenz 8 nicht (erlaubt: 0 bis 7)."},
        {"model: untrimmed text", u"Modell#M1;E1;G2;F0;K;S\tErika;B;N0;",
         u"Das Feld \"Pilotenname\" beginnt oder endet mit einem Leer- oder Steuerzeichen."},
        {"model: untrimmed channel", u"Modell#M1;E1;G2;F0;K7 ;S;B;N0;",
         u"Das Feld \"Kanal\" beginnt oder endet mit einem Leer- oder Steuerzeichen."},
        {"model: untrimmed name", u"Modell#M1;E1;G2;F0;K;S;B Cub;N0;",
         u"Das Feld \"Bezeichnung\" beginnt oder endet mit einem Leer- oder Steuerzeichen."},
        {"model: training proof", u"Modell#M1;E1;G2;F0;K;S;B;Nja;",
         u"Der Schulungsnachweis \"ja\" ist weder 0 noch 1."},
        {"model: field too many", u"Modell#M1;E1;G2;F0;K;S;B;N0;X;",
         u"Der Modell-Code ist abgeschnitten oder zu lang: 9 statt 8 Felder."},
    };
    // A refusal must give both no payload and the exact message.
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::string(c.Kind) + ": " + Shown(c.Text));
        const TPayloadLesung lesung = ParsePayload(c.Text);
        EXPECT_FALSE(lesung.Payload);
        EXPECT_EQ(lesung.Message, c.Message) << Shown(lesung.Message);
    }
}

TEST(ParsePayloadTest, ShortensLongFieldsInItsMessage) {
    // The read field is cut to its first 40 characters plus an ellipsis in the message, so 100 "x"
    // show as 40.
    const std::u16string lang(100, u'x');
    const TPayloadLesung lesung = ParsePayload(u"Modell#M1;E1;G2;F0;K;S;B;N" + lang + u";");
    EXPECT_EQ(lesung.Message,
              u"Der Schulungsnachweis \"" + lang.substr(0, 40) + u"…\" ist weder 0 noch 1.");
}

// ---- Seeded random round trip ----

class RandomForm {
  public:
    // Seeding the Mersenne Twister with the loop index makes a failing seed, shown in the trace,
    // reproducible.
    explicit RandomForm(uint32_t seed) : fRandom(seed) {}

    // Umlauts, "#", astral characters, blanks and control characters; never ";".
    std::u16string Text(std::size_t maxLength, bool mayBeBlank = true) {
        static const std::u16string kPieces[] = {
            u"a", u"Z", u"0", u"9", u"ä", u"Ö", u"ß",      u"#",      u" ", u"\t",   u"\x01", u"€",
            u"😀", u"𝄞", u"/", u",", u".", u"-", u"\u00A0", u"\uFFFD", u"ł", u"\x7F", u"_"};
        std::u16string text;
        const std::size_t length = Below(maxLength + 1);
        for (std::size_t i = 0; i < length; ++i)
            text += kPieces[Below(std::size(kPieces))];
        if (!mayBeBlank && text.empty())
            text = u"x";
        return text;
    }

    // One time in three, a fixed awkward text is chosen: empty, unreadable, padded, exponent,
    // signed zero, tiny, huge or a bare mark. Otherwise a value from -400 to 400 is printed by
    // std::to_string, with the dot turned into a comma half the time. Values beyond ±180 are
    // included on purpose.
    std::u16string Koordinate() {
        static const std::u16string kTexts[] = {u"52,5",     u"-7.25", u"",   u"abc",
                                                u" 13.0 ",   u"1e3",   u"-0", u"0.0000004",
                                                u"-180,999", u"1e300", u",5", u"90"};
        if (Below(3) == 0)
            return kTexts[Below(std::size(kTexts))];
        const double value = std::uniform_real_distribution<double>(-400.0, 400.0)(fRandom);
        std::u16string text;
        for (const char c : std::to_string(value))
            text += static_cast<char16_t>(c == '.' && Below(2) == 0 ? ',' : c);
        return text;
    }

    bool Flag() { return Below(2) == 1; }
    // Uniform in [0, bound - 1], so bound must be at least 1. Every call here passes 1 or more.
    std::size_t Below(std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(fRandom);
    }

  private:
    std::mt19937 fRandom;
};

TGelaendeFelder RandomGelaende(RandomForm& form) {
    // The order follows the TGelaendeFelder aggregate: name, street, post code, town, latitude,
    // longitude.
    return {form.Text(12), form.Text(12),     form.Text(6),
            form.Text(12), form.Koordinate(), form.Koordinate()};
}

// Removes units up to U+0020 (blanks and C0 controls) from both ends. U+007F and U+00A0 are kept.
// The random forms check that this is the trimming the builders apply.
std::u16string Trimmed(std::u16string text) {
    while (!text.empty() && text.back() <= u' ')
        text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && text[first] <= u' ')
        ++first;
    return text.substr(first);
}

// The site record as the payload carries it: texts trimmed, coordinates as numbers.
void ExpectGelaendeCarried(const TGelaendeFelder& read, const TGelaendeFelder& typed,
                           char16_t mark) {
    EXPECT_EQ(read.Ortsbezeichnung, Trimmed(typed.Ortsbezeichnung));
    EXPECT_EQ(read.OrtStrasse, Trimmed(typed.OrtStrasse));
    EXPECT_EQ(read.OrtPlz, Trimmed(typed.OrtPlz));
    EXPECT_EQ(read.OrtOrt, Trimmed(typed.OrtOrt));
    for (const auto& [got, want] :
         {std::pair(read.Latitude, typed.Latitude), std::pair(read.Longitude, typed.Longitude)}) {
        const double value = StrToKoordinate(Trimmed(want), mark);
        // A tolerance of 5e-7 covers rounding to six decimals (half of 1e-6). The relative 1e-15
        // term covers huge values such as 1e300, whose printed form cannot match the double
        // exactly.
        EXPECT_NEAR(StrToKoordinate(got, mark), value, 5e-7 + std::abs(value) * 1e-15)
            << Shown(got) << " from " << Shown(want);
    }
}

// The counts are printed at the end to show how many seeds reached each branch, so a generator
// change that skips a branch is visible.
struct RoundTripCounts {
    int Ftp = 0, FtpOhneGelaende = 0, Gelaende = 0, Modell = 0, Refused = 0;
};

TEST(ParsePayloadRandomRoundTrip, BuildThenParseGivesTheFormAndParseThenBuildTheText) {
    RoundTripCounts counts;
    for (uint32_t seed = 1; seed <= 4000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomForm form(seed);
        // Only "." or "," is drawn, so both spellings of every coordinate are exercised.
        const char16_t mark = form.Flag() ? u'.' : u',';
        const TGelaendeFelder gelaende = RandomGelaende(form);

        // Server fields are non-empty and never hold ";", so the server payload is expected never
        // to be refused; the assert below relies on this.
        const TFtpFelder ftp{form.Text(10, false), form.Text(10, false), form.Text(10, false),
                             form.Text(5, false),  form.Text(10, false), form.Flag(),
                             form.Flag()};
        // The day is at most 28, so every drawn month and year gives a valid date, including year
        // 1 and year 9999.
        const TDatum heute{static_cast<int32_t>(1 + form.Below(9999)),
                           static_cast<int32_t>(1 + form.Below(12)),
                           static_cast<int32_t>(1 + form.Below(28))};
        const TPayloadResult server = MakeFtpQrText(ftp, gelaende, heute, mark);
        ASSERT_FALSE(server.Text.empty()) << Shown(server.Message);
        const TPayloadLesung serverRead = ParsePayload(server.Text);
        ASSERT_TRUE(serverRead.Payload) << Shown(server.Text) << Shown(serverRead.Message);
        ExpectSameFtp(serverRead.Payload->Ftp, ftp);
        // The guest date must appear exactly when guest access was set, and then equal the drawn
        // date.
        EXPECT_EQ(serverRead.Payload->GastDatum.has_value(), ftp.FtpGastZugang);
        if (serverRead.Payload->GastDatum) {
            EXPECT_EQ(serverRead.Payload->GastDatum->Tag, heute.Tag);
            EXPECT_EQ(serverRead.Payload->GastDatum->Monat, heute.Monat);
            EXPECT_EQ(serverRead.Payload->GastDatum->Jahr, heute.Jahr);
        }
        // The drawn date is passed, not the read one, so this also covers forms without guest
        // access. The separator read back must rebuild the same scrambled text.
        EXPECT_EQ(MakeFtpQrText(serverRead.Payload->Ftp, serverRead.Payload->Gelaende, heute,
                                serverRead.Payload->DecimalSeparator)
                      .Text,
                  server.Text);
        // A name that trims to blank drops the whole site, so the server payload carries none.
        if (Trimmed(gelaende.Ortsbezeichnung).empty()) {
            EXPECT_FALSE(serverRead.Payload->GelaendeVorhanden);
            ++counts.FtpOhneGelaende;
        } else {
            ExpectGelaendeCarried(serverRead.Payload->Gelaende, gelaende, mark);
            ++counts.Ftp;
        }

        const TPayloadResult site = MakeGelaendeQrText(gelaende, mark);
        // Site payloads are refused when the name is blank after trimming; those seeds are only
        // counted.
        if (site.Text.empty()) {
            ++counts.Refused;
        } else {
            const TPayloadLesung siteRead = ParsePayload(site.Text);
            ASSERT_TRUE(siteRead.Payload) << Shown(site.Text) << Shown(siteRead.Message);
            ExpectGelaendeCarried(siteRead.Payload->Gelaende, gelaende, mark);
            EXPECT_EQ(BuildAgain(*siteRead.Payload), site.Text);
            ++counts.Gelaende;
        }

        TModellFelder modell;
        // Below(256) covers all eight model-type bits and Below(32) all five motor bits. Zero in
        // either set is refused by the builder.
        modell.ModellTypen = TFlugModellTypen(static_cast<uint8_t>(form.Below(256)));
        modell.MotorTypen = TModellMotorTypen(static_cast<uint8_t>(form.Below(32)));
        modell.Gewichtsklasse = static_cast<int32_t>(form.Below(5));
        modell.Frequenz = static_cast<int32_t>(form.Below(8));
        modell.Kanal = form.Text(20);
        modell.Pilotenname = form.Text(50);
        modell.ModellBezeichnung = form.Text(30);
        modell.SchulungsnachweisVorhanden = form.Flag();
        modell.Einzelflugerfassung = form.Flag();
        const TPayloadResult model = MakeModellQrText(modell);
        if (model.Text.empty()) {
            ++counts.Refused;
            // A refused model has nothing to parse, so the rest of this seed is skipped.
            continue;
        }
        const TPayloadLesung modelRead = ParsePayload(model.Text);
        ASSERT_TRUE(modelRead.Payload) << Shown(model.Text) << Shown(modelRead.Message);
        // The read record must equal the form with its three texts trimmed. Masks, indices and
        // both flags come back unchanged.
        TModellFelder carried = modell;
        carried.Kanal = Trimmed(modell.Kanal);
        carried.Pilotenname = Trimmed(modell.Pilotenname);
        carried.ModellBezeichnung = Trimmed(modell.ModellBezeichnung);
        ExpectSameModell(modelRead.Payload->Modell, carried);
        EXPECT_EQ(BuildAgain(*modelRead.Payload), model.Text);
        ++counts.Modell;
    }
    std::cout << "Parser round trips: " << counts.Ftp << " server with site, "
              << counts.FtpOhneGelaende << " server without site, " << counts.Gelaende << " site, "
              << counts.Modell << " model; " << counts.Refused
              << " forms refused by the builders\n";
}

} // namespace
