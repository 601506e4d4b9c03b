#pragma once
// One code, made from a form record without any window: the payload (or the German message why
// there is none), the printable card and the default file name. The window shows it; a file, a
// sheet or a command line paints it.

#include "PayloadParser.h"
#include "QrCard.h"

#include <QDate>
#include <QString>

#include <string>
#include <string_view>

// What one form holds; only the part of Art (and the site, for the server) is read.
struct TQrFormular {
    TPayloadArt Art = TPayloadArt::paFtp;
    TFtpFelder Ftp;
    TGelaendeFelder Gelaende;
    TModellFelder Modell;
};

// What differs by kind of code: one row per TPayloadArt.
struct TQrArtInfo {
    TPayloadArt Art;
    const char* TabTitle;         // "QR FTP mit Gelände"
    const char* Caption;          // "Server FTP QR-Code": the picture's title and the card's
    const char* FallbackFileName; // when the record names nothing: "Server-FTP-QR-Code"
    std::u16string_view Missing;  // the message when the builder refuses without naming a field
};
const TQrArtInfo& QrArtInfo(TPayloadArt art);

// The message when no QR version holds a payload.
QString QrDatenZuLang();

struct TQrBuild {
    TPayloadArt Art = TPayloadArt::paFtp;
    std::u16string Payload; // empty when refused
    QString Message;        // why Payload is empty, in German; empty otherwise
    TQrCard Card;           // caption, payload and facts (never a password)
    QString FileBaseName;   // the default file name without suffix, safe on every system
    QString Subject;        // what the code is about: the server, the model or the site's name

    bool HasSymbol() const { return !Payload.empty(); }
};

// Builds the code of formular with today's date (a guest access) and the decimal separator
// the coordinates are written with. A payload that no QR version holds is refused with
// QrDatenZuLang().
TQrBuild MakeQrBuild(const TQrFormular& formular, const QDate& today, char16_t decimalSeparator);
