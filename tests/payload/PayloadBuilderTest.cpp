/*
 * Checks the payload builders against fixed expected texts. StrToKoordinate turns typed coordinate
 * text into a double. MakeGelaendeText writes the site fields with trimmed texts and six-decimal
 * coordinates in the caller's separator. MakeGelaendeQrText, MakeFtpQrText and MakeModellQrText
 * wrap records into tagged payloads, and the server payload is scrambled after its tag by
 * ScrambleQrText with PayloadScrambleKey. Each builder returns a TPayloadResult: on success Text
 * holds the payload and Message is empty, and on refusal Text is empty and Message gives the
 * reason. The refusal tests fix the order of the checks: completeness first, then the first
 * semicolon in payload order.
 */
#include "PayloadBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A key of 0 leaves text unchanged (see the scrambling test), which would make the "scrambled
// differs from plain" check fail. Keys above 31 would only be cut to their five low bits, so the
// tests need the key to be 1 to 31.
static_assert(PayloadScrambleKey >= 1 && PayloadScrambleKey <= 31);

// SCOPED_TRACE and failure messages take narrow strings, so UTF-16 text goes through gtest's
// printer, which renders it readably.
std::string Shown(const std::u16string& text) {
    return testing::PrintToString(text);
}

// Expected semicolon refusals are built through the same message function the builder uses, so a
// case table only names the field label. The wording itself is pinned once in PayloadMessageTest.
std::u16string Refusal(const char16_t* label) {
    return MsgZeichenNichtErlaubt(label);
}

// A refusal must give no partial payload, so both the empty Text and the exact message are
// required.
void ExpectRefused(const TPayloadResult& result, std::u16string_view message) {
    EXPECT_EQ(result.Text, u"");
    EXPECT_EQ(result.Message, message);
}

// ---- Coordinates ----

struct KoordinateCase {
    std::u16string Text;
    char16_t Separator;
    // Compared with EXPECT_DOUBLE_EQ, which allows a few ULPs, so a value such as 0.015 read from
    // "1,5E-2" need not be bit-exact.
    double Expected;
};

// Both "." and "," read as the decimal mark whatever the separator, and so does the separator
// itself. A bare leading or trailing mark is allowed (".5" is 0.5, "5." is 5). Exponents take
// either case and a sign. Underflow such as "1e-999" comes out as 0. Overflow, inf and nan, a
// second mark, inner blanks, hex notation and non-ASCII digits all give 0 as well.
TEST(StrToKoordinateTest, ReadsEitherMarkAndGivesZeroForAnythingElse) {
    const KoordinateCase cases[] = {
        {u"52,5", u'.', 52.5},
        {u"52.5", u'.', 52.5},
        {u"52,5", u',', 52.5},
        {u"52.5", u',', 52.5},
        {u"-7.25", u'.', -7.25},
        {u"+7,25", u',', 7.25},
        {u".5", u'.', 0.5},
        {u"5.", u',', 5.0},
        {u"-,5", u'.', -0.5},
        {u"13", u'.', 13.0},
        {u"1e3", u'.', 1000.0},
        {u"1,5E-2", u'.', 0.015},
        {u"2E+1", u',', 20.0},
        {u"1e-999", u'.', 0.0},
        {u"0e99999999999", u'.', 0.0},
        {u"52\u066B5", u'\u066B', 52.5},
        {u"52.5", u'\u066B', 52.5},
        {u"52,5", u'\u066B', 52.5},
        // Unreadable, out of range or not finite: 0.
        {u"", u'.', 0.0},
        {u"abc", u'.', 0.0},
        {u"52.5x", u'.', 0.0},
        {u"52.5.1", u'.', 0.0},
        {u"52,5.1", u',', 0.0},
        {u"1.000,5", u'.', 0.0},
        {u"1 000", u'.', 0.0},
        {u"-", u'.', 0.0},
        {u".", u',', 0.0},
        {u"+-1", u'.', 0.0},
        {u"e5", u'.', 0.0},
        {u"1e", u'.', 0.0},
        {u"1e+", u'.', 0.0},
        {u"1e5.0", u'.', 0.0},
        {u"0x1p3", u'.', 0.0},
        {u"inf", u'.', 0.0},
        {u"-inf", u'.', 0.0},
        {u"Infinity", u'.', 0.0},
        {u"nan", u',', 0.0},
        {u"NaN", u'.', 0.0},
        {u"1e999", u'.', 0.0},
        {u"-1e999", u',', 0.0},
        {u"٥٢", u'.', 0.0},
    };
    for (const KoordinateCase& c : cases) {
        // Each row is tagged with both its text and its separator, because the same text appears
        // with several separators.
        SCOPED_TRACE(Shown(c.Text) + " separator " + Shown(std::u16string(1, c.Separator)));
        EXPECT_DOUBLE_EQ(StrToKoordinate(c.Text, c.Separator), c.Expected);
    }
}

// Whatever the system's separator, "." and "," and the separator itself read as the decimal
// mark, and coordinates are written with the separator. U+066B is the Arabic decimal separator
// (e.g. ar_EG), which is neither of the two marks a user types.
class CoordinateMarksTest : public testing::TestWithParam<char16_t> {
  protected:
    // number with its "." replaced by the separator under test.
    std::u16string Local(std::u16string number) const {
        // Every "." is swapped, so with "." as the parameter Local returns its input unchanged,
        // and with "," it gives the German spelling.
        for (char16_t& c : number)
            if (c == u'.')
                c = GetParam();
        return number;
    }
};

// Test names must be alphanumeric, so each separator is named by its code: "." becomes U46, ","
// becomes U44 and U+066B becomes U1643.
INSTANTIATE_TEST_SUITE_P(Separators, CoordinateMarksTest, testing::Values(u'.', u',', u'\u066B'),
                         [](const testing::TestParamInfo<char16_t>& separator) {
                             // Appended, not joined: gcc 12 warns falsely (-Wrestrict) on
                             // "U" + temporary at -O3.
                             std::string name = "U";
                             name += std::to_string(static_cast<int>(separator.param));
                             return name;
                         });

// For the "." parameter, Local(u"50.125") repeats the second entry, which is harmless. With the
// other separators it adds a third spelling that must also read as 50.125.
TEST_P(CoordinateMarksTest, EitherMarkReadsTheSameNumber) {
    const char16_t separator = GetParam();
    for (const std::u16string& text :
         {std::u16string(u"50,125"), std::u16string(u"50.125"), Local(u"50.125")}) {
        SCOPED_TRACE(Shown(text));
        EXPECT_DOUBLE_EQ(StrToKoordinate(text, separator), 50.125);
    }
    EXPECT_DOUBLE_EQ(StrToKoordinate(u"-7,25", separator), -7.25);
    EXPECT_DOUBLE_EQ(StrToKoordinate(u",5", separator), 0.5);
    EXPECT_DOUBLE_EQ(StrToKoordinate(u"5.", separator), 5.0);
    EXPECT_DOUBLE_EQ(StrToKoordinate(u"1,5e2", separator), 150.0);
    // Two marks of any kind are no number.
    for (const char16_t* text : {u"1.000,5", u"1,000.5", u"52,5,1", u"52.5.1"}) {
        SCOPED_TRACE(Shown(text));
        // This includes the thousands-style spellings "1.000,5" and "1,000.5". They are not read
        // as 1000.5, so a typo cannot silently move a coordinate.
        EXPECT_DOUBLE_EQ(StrToKoordinate(text, separator), 0.0);
    }
}

TEST_P(CoordinateMarksTest, PayloadsCarryTheSystemsSeparator) {
    const char16_t separator = GetParam();
    // The latitude uses a comma and the longitude a dot, so both marks must pass through to the
    // separator in the output. "50,125" becomes "50.125000" before Local swaps the mark.
    TGelaendeFelder gelaende{u"Wiesenplatz", u"", u"99871", u"", u"50,125", u"-7.25"};
    EXPECT_EQ(MakeGelaendeQrText(gelaende, separator).Text,
              u"Gelaende#Wiesenplatz;;99871;;" + Local(u"50.125000;-7.250000"));
    // An unreadable latitude is not refused. It is written as 0.000000.
    gelaende.Latitude = u"x";
    gelaende.Longitude = Local(u"8.5");
    EXPECT_EQ(MakeGelaendeText(gelaende, separator),
              u"Wiesenplatz;;99871;;" + Local(u"0.000000;8.500000"));

    const TFtpFelder ftp{u"s", u"u", u"p", u"22", u"/", false, false};
    // The date has no effect here because FtpGastZugang is false, so the guest field is written as
    // "0".
    const std::u16string payload = MakeFtpQrText(ftp, gelaende, {2026, 3, 5}, separator).Text;
    ASSERT_TRUE(payload.starts_with(u"KTX_FtpQR#"));
    // Scrambling is its own inverse (an XOR on each code unit), so scrambling the part after the
    // 10-character tag again gives back the plain text. Guest false gives "0" and FtpsMode false
    // gives "F".
    EXPECT_EQ(ScrambleQrText(payload.substr(10), PayloadScrambleKey),
              u"s;u;p;22;/;0;F;Wiesenplatz;;99871;;" + Local(u"0.000000;8.500000"));
}

struct SiteTextCase {
    std::u16string Latitude, Longitude;
    char16_t Separator;
    std::u16string ExpectedCoordinates;
};

// Coordinates are trimmed, read with either mark and printed with six decimals, rounded:
// 12.3456789 becomes 12.345679 and -0.0000006 becomes -0.000001. Unreadable or non-finite input
// becomes zero. A result that rounds to zero is printed without a minus sign, so "-0.0000004"
// gives 0.000000.
TEST(MakeGelaendeTextTest, WritesCoordinatesWithTheCallersSeparator) {
    const SiteTextCase cases[] = {
        {u"52,5", u"-7.25", u'.', u"52.500000;-7.250000"},
        {u"52.5", u"-7,25", u',', u"52,500000;-7,250000"},
        {u" 5 ", u"\t180\t", u'.', u"5.000000;180.000000"},
        {u"12.3456789", u"-0.0000006", u'.', u"12.345679;-0.000001"},
        {u"", u"abc", u',', u"0,000000;0,000000"},
        {u"inf", u"1e999", u'.', u"0.000000;0.000000"},
        {u"nan", u"-nan", u',', u"0,000000;0,000000"},
        // Zero never carries a sign, however it came about.
        {u"-0", u"-0.0000004", u'.', u"0.000000;0.000000"},
    };
    for (const SiteTextCase& c : cases) {
        SCOPED_TRACE(Shown(c.Latitude) + " " + Shown(c.Longitude));
        const TGelaendeFelder gelaende{u"Platz", u"Weg 1",   u"12345",
                                       u"Dorf",  c.Latitude, c.Longitude};
        EXPECT_EQ(MakeGelaendeText(gelaende, c.Separator),
                  u"Platz;Weg 1;12345;Dorf;" + c.ExpectedCoordinates);
    }
}

// Texts lose leading and trailing blanks and control characters. When the name is blank after
// trimming, the whole site text collapses to ";;;", four empty fields with no coordinates, even
// though street, town and coordinates were filled.
TEST(MakeGelaendeTextTest, TrimsTextsAndShortensToThreeSeparatorsWithoutName) {
    const TGelaendeFelder gelaende{
        u"  Flugplatz Nord\t", u" Hauptstraße 1 ", u"\n12345", u"Musterstadt ", u"52.5", u"7"};
    EXPECT_EQ(MakeGelaendeText(gelaende, u'.'),
              u"Flugplatz Nord;Hauptstraße 1;12345;Musterstadt;52.500000;7.000000");

    const TGelaendeFelder ohneName{u" \t ", u"Weg", u"1", u"Ort", u"1", u"2"};
    EXPECT_EQ(MakeGelaendeText(ohneName, u'.'), u";;;");
}

// ---- Site payload ----

TGelaendeFelder Platz() {
    // The "#" in the name checks that the tag character is allowed inside a field. The two
    // coordinates use different marks on purpose.
    return {u"Flugplatz #1", u"Hauptstraße 1", u"12345", u"Musterstadt", u"52,5", u"-7.25"};
}

TEST(MakeGelaendeQrTextTest, BuildsTheSitePayload) {
    // With "," as the separator, both the comma latitude and the dot longitude come out with
    // commas.
    const TPayloadResult result = MakeGelaendeQrText(Platz(), u',');
    EXPECT_EQ(result.Text,
              u"Gelaende#Flugplatz #1;Hauptstraße 1;12345;Musterstadt;52,500000;-7,250000");
    EXPECT_EQ(result.Message, u"");
}

struct SiteRefusalCase {
    const char* Label;
    TGelaendeFelder Gelaende;
    std::u16string Message;
};

// A blank name wins over any semicolon elsewhere. After that, fields are checked in payload order
// (name, street, post code, town) and only the first offending one is named. The name " Platz;Nord
// " is still refused after trimming.
TEST(MakeGelaendeQrTextTest, RefusesMissingNameFirstThenTheFirstSemicolon) {
    const SiteRefusalCase cases[] = {
        {"blank name",
         {u"  ", u"Weg", u"1", u"Ort", u"1", u"2"},
         std::u16string(MsgKeineGelaendebezeichnung)},
        {"name missing beats semicolon",
         {u"", u"We;g", u"1", u"Ort", u"1", u"2"},
         std::u16string(MsgKeineGelaendebezeichnung)},
        {"name", {u" Platz;Nord ", u"", u"", u"", u"", u""}, Refusal(u"Bezeichnung")},
        {"street", {u"Platz", u"Weg;1", u"", u"", u"", u""}, Refusal(u"Straße")},
        {"post code", {u"Platz", u"", u";", u"", u"", u""}, Refusal(u"Plz")},
        {"town", {u"Platz", u"", u"", u"Ort;", u"", u""}, Refusal(u"Ort")},
        {"first in payload order", {u"Platz", u"Weg;", u"", u"Ort;", u"", u""}, Refusal(u"Straße")},
    };
    for (const SiteRefusalCase& c : cases) {
        SCOPED_TRACE(c.Label);
        ExpectRefused(MakeGelaendeQrText(c.Gelaende, u'.'), c.Message);
    }
}

// Coordinates are not checked for ";": they are replaced by their number, so "52;5" is just
// unreadable and written as 0.000000.
TEST(MakeGelaendeQrTextTest, SemicolonInACoordinateOnlyMakesItUnreadable) {
    TGelaendeFelder gelaende = Platz();
    gelaende.Latitude = u"52;5";
    EXPECT_EQ(MakeGelaendeQrText(gelaende, u'.').Text,
              u"Gelaende#Flugplatz #1;Hauptstraße 1;12345;Musterstadt;0.000000;-7.250000");
}

// ---- Server payload ----

constexpr std::u16string_view FtpTag = u"KTX_FtpQR#";

TFtpFelder Server() {
    // The password contains "#", the tag character, and must be carried as is inside the scrambled
    // part.
    return {u"ftp.example.de", u"pilot", u"geheim#1", u"21", u"/logs", false, false};
}

// A fixed date keeps the guest-date output fixed. It only shows up in a payload when FtpGastZugang
// is true.
const TDatum Heute{2026, 3, 5};

// The plain text behind a server payload, as the phone sees it after unscrambling.
std::u16string Unscrambled(const std::u16string& payload) {
    // A missing tag is recorded as a failure, and an empty string is returned so that the caller's
    // comparison also fails instead of unscrambling the wrong text.
    EXPECT_TRUE(payload.starts_with(FtpTag)) << Shown(payload);
    if (!payload.starts_with(FtpTag))
        return {};
    return ScrambleQrText(payload.substr(FtpTag.size()), PayloadScrambleKey);
}

TEST(MakeFtpQrTextTest, ScramblesEverythingAfterTheTag) {
    const TPayloadResult result = MakeFtpQrText(Server(), Platz(), Heute, u'.');
    // Plain layout of a server payload: server, user, password, port, directory, guest field,
    // mode, then the six site fields, all joined by ";".
    const std::u16string plain =
        u"ftp.example.de;pilot;geheim#1;21;/logs;0;F;"
        u"Flugplatz #1;Hauptstraße 1;12345;Musterstadt;52.500000;-7.250000";
    EXPECT_EQ(result.Message, u"");
    EXPECT_EQ(result.Text, std::u16string(FtpTag) + ScrambleQrText(plain, PayloadScrambleKey));
    // This holds only because the key is nonzero (see the static_assert at the top).
    EXPECT_NE(result.Text.substr(FtpTag.size()), plain);
    EXPECT_EQ(Unscrambled(result.Text), plain);
}

// The phone unscrambles with its own copy of the key, so the transport text is a contract: one
// payload pinned character for character, independent of the constant.
TEST(MakeFtpQrTextTest, ScrambledPayloadIsPinned) {
    // The round-trip tests would still pass if the key, the field order or the number format
    // changed in both builder and reader. This fixed text catches such a change, which the phone's
    // copy of the key would not follow.
    EXPECT_EQ(MakeFtpQrText(Server(), Platz(), Heute, u'.').Text,
              u"KTX_FtpQR#yko1zg~rosz1{z$ovspk$xzwzvr<.$-.$0spxl$/$Y$Ysjxos~ke?<.$"
              u"W~joklkm~\u00C0z?.$.-,+*$Rjlkzmlk~{k$*-1*/////$2(1-*////");
}

// A blank site name drops the street, post code and town, so their semicolons are not refused
// here, unlike in the site payload. FtpsMode true is written as "T".
TEST(MakeFtpQrTextTest, BlankSiteNameLeavesThreeSeparatorsAfterTheMode) {
    TFtpFelder ftp = Server();
    ftp.FtpsMode = true;
    const TGelaendeFelder ohneName{u" ", u"Weg;1", u"1;2", u"Ort;", u"52.5", u"7"};
    const TPayloadResult result = MakeFtpQrText(ftp, ohneName, Heute, u'.');
    EXPECT_EQ(result.Message, u"");
    // The final ";;;" is the collapsed site text; the ";" before it separates it from the mode.
    EXPECT_EQ(Unscrambled(result.Text), u"ftp.example.de;pilot;geheim#1;21;/logs;0;T;;;;");
}

TEST(MakeFtpQrTextTest, GuestAccessCarriesTodaysDate) {
    struct {
        TDatum Datum;
        std::u16string Field;
    } const cases[] = {{{2026, 3, 5}, u"05.03.2026"},
                       {{2026, 12, 31}, u"31.12.2026"},
                       {{987, 1, 9}, u"09.01.0987"}};
    TFtpFelder ftp = Server();
    ftp.FtpGastZugang = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.Field));
        // An empty site record ({}) has a blank name, so it also collapses to ";;;".
        EXPECT_EQ(Unscrambled(MakeFtpQrText(ftp, {}, c.Datum, u'.').Text),
                  u"ftp.example.de;pilot;geheim#1;21;/logs;" + c.Field + u";F;;;;");
    }
}

TEST(MakeFtpQrTextTest, BlankFieldsCountAsFilledAndAreCarriedAsTyped) {
    const TFtpFelder ftp{u" ", u" user ", u"\t", u"abc", u" ", false, true};
    // Server fields are not trimmed: a lone blank or tab counts as filled and is carried
    // unchanged, unlike the site texts.
    EXPECT_EQ(Unscrambled(MakeFtpQrText(ftp, {}, Heute, u'.').Text), u" ; user ;\t;abc; ;0;T;;;;");
}

TEST(MakeFtpQrTextTest, ControlCharactersPassTheScramblingUnchanged) {
    TFtpFelder ftp = Server();
    ftp.FtpPasswort = u"a\x01\tb\x1F";
    const std::u16string transport = MakeFtpQrText(ftp, {}, Heute, u'.').Text.substr(FtpTag.size());
    const std::u16string plain = u"ftp.example.de;pilot;a\x01\tb\x1F;21;/logs;0;F;;;;";
    // The sizes are equal, so scrambling maps each code unit to exactly one code unit.
    ASSERT_EQ(transport.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        // Units up to 31 pass unchanged and every other unit is XORed with the key. This keeps tab
        // and \x01 in the password readable as themselves.
        if (plain[i] <= 31)
            EXPECT_EQ(transport[i], plain[i]);
        else
            EXPECT_EQ(transport[i] ^ plain[i], PayloadScrambleKey);
    }
}

TEST(MakeFtpQrTextTest, EachEmptyServerFieldRefuses) {
    // Pointers to the five text members, so one loop empties each in turn on a fresh copy. The two
    // flags are not part of the completeness check.
    std::u16string TFtpFelder::*const fields[] = {&TFtpFelder::FtpServer, &TFtpFelder::FtpBenutzer,
                                                  &TFtpFelder::FtpPasswort, &TFtpFelder::FtpPort,
                                                  &TFtpFelder::FtpVerzeichnis};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(i);
        TFtpFelder ftp = Server();
        ftp.*fields[i] = u"";
        ExpectRefused(MakeFtpQrText(ftp, Platz(), Heute, u'.'), MsgFtpFelderFehlen);
    }
}

struct ServerRefusalCase {
    const char* Label;
    TFtpFelder Ftp;
    TGelaendeFelder Gelaende;
    std::u16string Message;
};

TEST(MakeFtpQrTextTest, RefusesTheFirstCarriedFieldWithASemicolon) {
    // Each helper copies the default record and overrides one member, so a row differs from a
    // valid form in exactly that field.
    const auto ftpWith = [](std::u16string TFtpFelder::*field, std::u16string value) {
        TFtpFelder ftp = Server();
        ftp.*field = std::move(value);
        return ftp;
    };
    const auto siteWith = [](std::u16string TGelaendeFelder::*field, std::u16string value) {
        TGelaendeFelder gelaende = Platz();
        gelaende.*field = std::move(value);
        return gelaende;
    };
    TFtpFelder passwordAndPort = ftpWith(&TFtpFelder::FtpPasswort, u"ge;heim");
    passwordAndPort.FtpPort = u"2;1";
    TGelaendeFelder plzAndOrt = siteWith(&TGelaendeFelder::OrtPlz, u"123;45");
    plzAndOrt.OrtOrt = u";";
    TFtpFelder semicolonAndEmpty = ftpWith(&TFtpFelder::FtpServer, u"a;b");
    // This row has both a semicolon and an empty field. It pins that the completeness check runs
    // before the semicolon scan.
    semicolonAndEmpty.FtpVerzeichnis = u"";

    const ServerRefusalCase cases[] = {
        {"server", ftpWith(&TFtpFelder::FtpServer, u"ftp;x"), Platz(), Refusal(u"SFTP Server")},
        {"user", ftpWith(&TFtpFelder::FtpBenutzer, u";"), Platz(), Refusal(u"SFTP Benutzer")},
        {"password", ftpWith(&TFtpFelder::FtpPasswort, u"a;"), Platz(), Refusal(u"SFTP Passwort")},
        {"port", ftpWith(&TFtpFelder::FtpPort, u";21"), Platz(), Refusal(u"SFTP Port")},
        {"directory", ftpWith(&TFtpFelder::FtpVerzeichnis, u"/a;b"), Platz(),
         Refusal(u"SFTP Verzeichnis")},
        {"site name", Server(), siteWith(&TGelaendeFelder::Ortsbezeichnung, u"A;B"),
         Refusal(u"Bezeichnung")},
        {"street", Server(), siteWith(&TGelaendeFelder::OrtStrasse, u"Weg;"), Refusal(u"Straße")},
        {"post code", Server(), siteWith(&TGelaendeFelder::OrtPlz, u";"), Refusal(u"Plz")},
        {"town", Server(), siteWith(&TGelaendeFelder::OrtOrt, u"O;rt"), Refusal(u"Ort")},
        {"password before port", passwordAndPort, Platz(), Refusal(u"SFTP Passwort")},
        {"server field before site", passwordAndPort, plzAndOrt, Refusal(u"SFTP Passwort")},
        {"post code before town", Server(), plzAndOrt, Refusal(u"Plz")},
        {"completeness first", semicolonAndEmpty, plzAndOrt, std::u16string(MsgFtpFelderFehlen)},
    };
    for (const ServerRefusalCase& c : cases) {
        SCOPED_TRACE(c.Label);
        ExpectRefused(MakeFtpQrText(c.Ftp, c.Gelaende, Heute, u'.'), c.Message);
    }
}

TEST(PayloadMessageTest, NamesTheField) {
    EXPECT_EQ(MsgZeichenNichtErlaubt(u"SFTP Port"),
              u"Das Zeichen \";\" ist im Feld \"SFTP Port\" nicht erlaubt!");
    EXPECT_EQ(MsgFtpFelderFehlen,
              u"Es m\u00FCssen mindestens alle FTP Felder ausgef\u00FCllt werden!");
    EXPECT_EQ(MsgKeineGelaendebezeichnung, u"Keine Gel\u00E4ndebezeichnung gew\u00E4hlt!");
    EXPECT_EQ(MsgKeineModelldaten, u"Keine Modelldaten gew\u00E4hlt!");
}

// ---- Model payload ----

struct ModellCase {
    const char* Label;
    TModellFelder Modell;
    std::u16string Text;
    std::u16string Message;
};

// Bit n of typen or motoren selects ordinal n in the "M" or "E" list. The weight class is set to
// 2, so these payloads read "G2" unless a case changes it.
TModellFelder Modell(uint8_t typen, uint8_t motoren) {
    TModellFelder modell;
    modell.ModellTypen = TFlugModellTypen(typen);
    modell.MotorTypen = TModellMotorTypen(motoren);
    modell.Gewichtsklasse = 2;
    return modell;
}

TModellFelder Modell(uint8_t typen, uint8_t motoren, std::u16string kanal, std::u16string pilot,
                     std::u16string bezeichnung) {
    TModellFelder modell = Modell(typen, motoren);
    modell.Kanal = std::move(kanal);
    modell.Pilotenname = std::move(pilot);
    modell.ModellBezeichnung = std::move(bezeichnung);
    return modell;
}

std::vector<ModellCase> ModellCases() {
    // 0b1001 sets types 0 and 3, giving "M0,3". 0b10 sets motor 1, giving "E1". The training proof
    // is written as "N1".
    TModellFelder cub = Modell(0b1001, 0b10, u"7", u"", u"Cub");
    cub.SchulungsnachweisVorhanden = true;
    TModellFelder timer = Modell(0b10, 0b10);
    // Single-flight logging switches the tag from "Modell#" to "Timer#" and changes nothing else.
    timer.Einzelflugerfassung = true;
    // 0xFF for the motors still writes only E0 to E4, so only five motor ordinals exist. Channel,
    // pilot and name are trimmed, and the "#" inside the name is kept.
    TModellFelder allTypes = Modell(0xFF, 0xFF, u" 7\t", u"  Max Muster ", u"Cub #2");
    allTypes.Gewichtsklasse = 4;
    allTypes.Frequenz = 7;
    TModellFelder noSelection = Modell(0b1, 0b1);
    // Out-of-range indices are not refused but reduced to their low eight bits: -1 becomes 255 and
    // 259 (256 + 3) becomes 3.
    noSelection.Gewichtsklasse = -1;
    noSelection.Frequenz = 256 + 3;
    TModellFelder everythingButMotors = cub;
    // A cleared motor set is refused even though everything else is set.
    everythingButMotors.MotorTypen = {};

    const std::u16string none = u"";
    const std::u16string keine(MsgKeineModelldaten);
    // The model record is eight fields, each ended by ";": M model types, E motor types, G weight
    // class, F frequency, K channel, S pilot, B name, N training proof (0 or 1).
    return {
        {"example", cub, u"Modell#M0,3;E1;G2;F0;K7;S;BCub;N1;", none},
        {"initial choice", Modell(0b1, 0b1), u"Modell#M0;E0;G2;F0;K;S;B;N0;", none},
        {"single flights", timer, u"Timer#M1;E1;G2;F0;K;S;B;N0;", none},
        {"all types, trimmed texts", allTypes,
         u"Modell#M0,1,2,3,4,5,6,7;E0,1,2,3,4;G4;F7;K7;SMax Muster;BCub #2;N0;", none},
        {"indices as low eight bits", noSelection, u"Modell#M0;E0;G255;F3;K;S;B;N0;", none},

        {"no model type", Modell(0, 0b1), none, keine},
        {"no motor type", everythingButMotors, none, keine},
        {"only bits above the motor types", Modell(0b1, 0b1110'0000), none, keine},
        {"completeness first", Modell(0, 0b1, u";", u";", u";"), none, keine},

        {"channel", Modell(1, 1, u" ; ", u"", u""), none, Refusal(u"Kanal")},
        {"pilot", Modell(1, 1, u"", u"Max;", u""), none, Refusal(u"Pilotenname")},
        {"model name", Modell(1, 1, u"", u"", u";Cub"), none, Refusal(u"Bezeichnung")},
        {"channel first", Modell(1, 1, u"7;", u"Max", u"C;ub"), none, Refusal(u"Kanal")},
        {"pilot before name", Modell(1, 1, u"7", u";", u";"), none, Refusal(u"Pilotenname")},
    };
}

TEST(MakeModellQrTextTest, Cases) {
    for (const ModellCase& c : ModellCases()) {
        SCOPED_TRACE(c.Label);
        const TPayloadResult result = MakeModellQrText(c.Modell);
        EXPECT_EQ(result.Text, c.Text);
        EXPECT_EQ(result.Message, c.Message);
    }
}

// ---- Scrambling ----

TEST(ScrambleQrTextTest, RoundTripsForEveryKeyAndKeepsControlsAndSurrogates) {
    // Controls, the 31/32 border, ASCII, Latin-1, BMP, a surrogate pair, lone surrogates.
    const std::u16string text = {0x00, 0x01, 0x09,   0x1F,   0x20,   u';',   u'#',   u'A',  u'z',
                                 0x7F, 0xE4, 0x20AC, 0xD83D, 0xDE00, 0xD800, 0xDFFF, 0xFFFF};
    // Seventeen units are listed. The check catches a literal that silently lost or merged
    // entries.
    ASSERT_EQ(text.size(), 17u);
    // Key 0 is the identity, the reason the transport key itself must be nonzero.
    EXPECT_EQ(ScrambleQrText(text, 0), text);
    // Each key from 0 to 31 must satisfy the rules checked below.
    for (int32_t key = 0; key <= 31; ++key) {
        SCOPED_TRACE(key);
        const std::u16string scrambled = ScrambleQrText(text, key);
        ASSERT_EQ(scrambled.size(), text.size());
        // XOR with the same key twice restores the text, so the reader unscrambles with the very
        // same function.
        EXPECT_EQ(ScrambleQrText(scrambled, key), text);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t u = text[i];
            const char16_t s = scrambled[i];
            // Units 0 to 31 are passed through. A key below 32 changes only the five low bits, so
            // any unit of 32 or more stays at 32 or more. Scrambled output therefore never turns
            // into a control character, and a control character in it is always an unscrambled
            // one.
            if (u <= 31) {
                EXPECT_EQ(s, u);
            } else {
                EXPECT_EQ(s ^ u, key);
                EXPECT_GT(s, 31);
                // The key never touches bits 10 to 15, so 0xD800 to 0xDFFF stay surrogates of the
                // same kind and a valid pair stays a valid pair.
                EXPECT_EQ(s & 0xFC00, u & 0xFC00); // high and low surrogates keep their kind
            }
        }
    }
    EXPECT_EQ(ScrambleQrText(u"", PayloadScrambleKey), u"");
    // Keys outside 0..31 use their five lowest bits, so the properties above still hold.
    EXPECT_EQ(ScrambleQrText(text, 32 + 5), ScrambleQrText(text, 5));
    // -1 has all five low bits set, so it acts like 31.
    EXPECT_EQ(ScrambleQrText(text, -1), ScrambleQrText(text, 31));
}

} // namespace
