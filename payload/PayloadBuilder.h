#pragma once

// The three payloads the phone's log application scans, and their builders.
//
//   server:    "KTX_FtpQR#" + scrambled(server;user;password;port;directory;guest date;mode;
//                                         site part)
//   site:      "Gelaende#" + site part
//   model:     "Modell#" or "Timer#" + "M…;E…;G…;F…;K…;S…;B…;N…;"
//   site part: name;street;post code;town;latitude;longitude, or ";;;" when the name is blank
//
// The phone splits a payload at ";" and nothing escapes it, so a builder refuses a ";" in any
// text field it carries and names the field instead. "#" is carried unchanged.
//
// The builders are pure: the decimal separator and today's date come in as arguments. They
// never throw; on refusal they return the empty text with the German message to show.
// "Trimmed" means every leading and trailing code unit of 32 or below is removed.

#include "TorvixConst.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TGelaendeFelder {
    std::u16string Ortsbezeichnung, OrtStrasse, OrtPlz, OrtOrt, Latitude, Longitude;
};

struct TFtpFelder {
    std::u16string FtpServer, FtpBenutzer, FtpPasswort, FtpPort, FtpVerzeichnis;
    bool FtpGastZugang = false; // a guest access valid for today only
    bool FtpsMode = false;      // false: SFTP
};

struct TModellFelder {
    TFlugModellTypen ModellTypen;
    TModellMotorTypen MotorTypen;
    int32_t Gewichtsklasse = 0; // combo box item index = TGewichtsKlasse ordinal
    int32_t Frequenz = 0;       // combo box item index = TFrequenz ordinal
    std::u16string Kanal, Pilotenname, ModellBezeichnung;
    bool SchulungsnachweisVorhanden = false;
    bool Einzelflugerfassung = false; // tags the payload "Timer#"
};

// The most characters a model's pilot name and channel hold, in the form and wherever a record
// is read from elsewhere. Every other text field takes any length.
inline constexpr int32_t MaxPilotennameZeichen = 50;
inline constexpr int32_t MaxKanalZeichen = 20;

struct TDatum {
    int32_t Jahr = 0;
    int32_t Monat = 0;
    int32_t Tag = 0;
}; // today's local date, passed in

// A builder's outcome: the payload, or the empty text together with the German message to show.
struct TPayloadResult {
    std::u16string Text;
    std::u16string Message;
};

inline constexpr std::u16string_view MsgFtpFelderFehlen =
    u"Es müssen mindestens alle FTP Felder ausgefüllt werden!";
inline constexpr std::u16string_view MsgKeineGelaendebezeichnung =
    u"Keine Geländebezeichnung gewählt!";
inline constexpr std::u16string_view MsgKeineModelldaten = u"Keine Modelldaten gewählt!";

// The refusal of a ";": Das Zeichen ";" ist im Feld "<feldName>" nicht erlaubt!
// feldName is the form label without its colon, e.g. "SFTP Passwort" or "Straße".
std::u16string MsgZeichenNichtErlaubt(std::u16string_view feldName);

// The scrambling key of every server payload; the phone unscrambles with the same key.
inline constexpr int32_t PayloadScrambleKey = 31;

// The coordinate in `text` (already trimmed), or 0 when it is empty or unreadable or does not
// give a finite double (too large, "inf", "nan"). Readable is, and nothing else (no blanks, no
// thousands separators, no hexadecimal):
//   [+|-] digits [mark digits] [(e|E) [+|-] digits]
// with at least one digit before or after the mark. The mark is ".", "," or decimalSeparator
// (which may be neither, e.g. U+066B). Parsing ignores the process locale.
double StrToKoordinate(const std::u16string& text, char16_t decimalSeparator);

// The site part: six fields, or ";;;" when the trimmed name is empty. Coordinates are written
// "%2.6f" with decimalSeparator, e.g. "52,500000" or "-7.250000"; a value that rounds to zero
// is written without sign. Does not check for ";" (the payload builders do).
std::u16string MakeGelaendeText(const TGelaendeFelder& gelaende, char16_t decimalSeparator);

// The server payload. Requires the five server fields to be non-empty as typed (a blank counts);
// they are carried untrimmed. The site name is optional here. Message on refusal:
// MsgFtpFelderFehlen, or MsgZeichenNichtErlaubt naming the first carried field with a ";".
TPayloadResult MakeFtpQrText(const TFtpFelder& ftp, const TGelaendeFelder& gelaende,
                             const TDatum& heute, char16_t decimalSeparator);

// The site payload. Requires a non-blank site name. Message on refusal:
// MsgKeineGelaendebezeichnung, or MsgZeichenNichtErlaubt.
TPayloadResult MakeGelaendeQrText(const TGelaendeFelder& gelaende, char16_t decimalSeparator);

// The model payload. Requires at least one model type and one motor type. Message on refusal:
// MsgKeineModelldaten, or MsgZeichenNichtErlaubt. Gewichtsklasse and Frequenz are written as
// their low eight bits taken unsigned (-1 gives 255).
TPayloadResult MakeModellQrText(const TModellFelder& modell);

// XORs every code unit above 31 with the five lowest bits of key; code units 0 to 31 stay.
// Keeps the length, keeps surrogates surrogates of their kind; applying it twice restores.
std::u16string ScrambleQrText(const std::u16string& text, int32_t key);
