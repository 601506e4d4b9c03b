// The damage a German LibreOffice Calc really does to a member list: the table is opened as
// a German user opens it (numbers recognised, "." a thousands separator) and saved back as
// Windows-1252 CSV, then read. Skipped where LibreOffice is not installed.

#include "Tabelle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool HatLibreOffice() {
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// Opens csv (UTF-8, ";") in LibreOffice with German number recognition and returns the CSV it
// saves, ";"-separated, quoted text, in Windows-1252.
std::string DurchLibreOffice(const std::string& csv) {
    const fs::path ordner =
        fs::temp_directory_path() / ("kvex-tabelle-lo-" + std::to_string(::getpid()));
    fs::remove_all(ordner);
    fs::create_directories(ordner / "aus");
    {
        std::ofstream ein(ordner / "mitglieder.csv", std::ios::binary);
        ein << csv;
    }
    // Import: ";", quote '"', UTF-8 (76), from line 1, default columns, language German (1031).
    // Export: ";", quote '"', Windows-1252 (1), from line 1.
    const std::string befehl =
        "cd '" + ordner.string() + "' && timeout 300 soffice -env:UserInstallation=file://" +
        ordner.string() +
        "/profil --headless --infilter='CSV:59,34,76,1,,1031' --convert-to "
        "'csv:Text - txt - csv (StarCalc):59,34,1,1' --outdir aus mitglieder.csv >/dev/null 2>&1";
    const int status = std::system(befehl.c_str());
    std::ifstream aus(ordner / "aus" / "mitglieder.csv", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(aus)), std::istreambuf_iterator<char>());
    fs::remove_all(ordner);
    EXPECT_EQ(status, 0);
    return bytes;
}

TEST(TabelleLibreOfficeTest, NamesWhatAGermanCalcDidToAServerTableSavedBack) {
    if (!HatLibreOffice())
        GTEST_SKIP() << "soffice fehlt";
    const std::string bytes = DurchLibreOffice(
        "sep=;\r\n"
        "Modus;Server;Benutzer;Passwort;Port;Bezeichnung;Plz;Ort;Latitude;Longitude\r\n"
        "SFTP;h.de;u;0815;21;Flugfeld Süd;01067;Dresden;52.123;9.165\r\n"
        "SFTP;h.de;u;=geheim;22;Flugfeld Δelta;01796;Pirna;51,5;13,9\r\n"
        "SFTP;h.de;u;100000000000000000;22;Platz;12345;Ort;1.234,5;10\r\n"
        "FTPS;h.de;u;Geheim-7;21;Hangwiese;98634;Kaltenwestheim;50,6;10,1\r\n");
    ASSERT_FALSE(bytes.empty());
    const TTabelle tabelle = LeseTabelle(bytes, TDatum{2026, 5, 17}, u',');
    ASSERT_TRUE(tabelle.Lesbar);
    EXPECT_TRUE(tabelle.SepZeile); // written back quoted: "sep=;"
    EXPECT_EQ(tabelle.Kodierung, TTabellenKodierung::Windows1252);
    EXPECT_EQ(tabelle.Art, TPayloadArt::paFtp);
    EXPECT_EQ(tabelle.Datenzeilen, 4);
    // 0815 → 815, 01067 → 1067, 52.123 → 52123, =geheim → #NAME?, Δ → ?, a long number →
    // 1E+017, 1.234,5 → 1234.5.
    using TBefund = std::tuple<int32_t, std::u16string, bool>; // row, column, hint
    const std::vector<TBefund> erwartet = {
        {2, u"Latitude", false}, {2, u"Longitude", false}, {2, u"Passwort", true},
        {2, u"Plz", true},       {3, u"Passwort", false},  {3, u"Bezeichnung", true},
        {3, u"Plz", true},       {4, u"Passwort", false},  {4, u"Latitude", false},
    };
    std::vector<TBefund> befunde;
    for (const TTabellenProblem& problem : tabelle.Probleme) {
        befunde.emplace_back(problem.Zeile, problem.Spalte, problem.Hinweis);
        const std::u16string zeile = u"Zeile " + std::u16string(1, u'0' + problem.Zeile) +
                                     u" (in LibreOffice " +
                                     std::u16string(1, u'1' + problem.Zeile) + u")";
        EXPECT_TRUE(problem.Text.starts_with(zeile)) << testing::PrintToString(problem.Text);
        for (const std::u16string_view passwort : {u"815", u"geheim", u"1E+017", u"NAME"})
            EXPECT_EQ(problem.Text.find(passwort), std::u16string::npos);
    }
    EXPECT_EQ(befunde, erwartet);
    ASSERT_EQ(tabelle.Zeilen.size(), 1u);
    EXPECT_EQ(tabelle.Zeilen[0].Zeile, 5);
}

} // namespace
