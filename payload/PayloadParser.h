#pragma once

// Reads a payload text back into the form records it was built from: the inverse of the three
// builders in PayloadBuilder.h.
//
// Only what the builders can produce is accepted: a text passes exactly when building its
// records again (with the guest date and decimal mark it carries) gives the same text, code unit
// for code unit: the records are built again and compared, whatever the field checks find.
// Anything else is refused with a German message naming what is wrong (or, where no field check
// names it, saying that the text is not in the form this tool writes), and no record is handed
// out. Never throws.

#include "PayloadBuilder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TPayloadArt : uint8_t {
    paFtp,      // "KTX_FtpQR#": server access with site
    paGelaende, // "Gelaende#": site alone
    paModell    // "Modell#" or "Timer#" (Einzelflugerfassung)
};

// What a payload carries. Fields the payload does not carry stay at their defaults.
struct TGelesenerPayload {
    TPayloadArt Art = TPayloadArt::paModell;
    TFtpFelder Ftp;           // paFtp: the five fields untrimmed, FtpsMode, FtpGastZugang
    TGelaendeFelder Gelaende; // paFtp, paGelaende: texts trimmed; coordinates as carried
    TModellFelder Modell;     // paModell
    // paFtp: false when the site part is ";;;" (the site name was blank); then only the name
    // is known (empty) and street, post code, town and coordinates are not carried.
    bool GelaendeVorhanden = false;
    // paFtp: the guest field's date; empty when the field is "0" (no guest access).
    std::optional<TDatum> GastDatum;
    // The decimal mark both coordinates carry ("." when the payload has none).
    char16_t DecimalSeparator = u'.';
};

struct TPayloadLesung {
    std::optional<TGelesenerPayload> Payload; // set only when the whole text was read
    std::u16string Message;                   // the German reason when it was not
};

// The scrambling key is PayloadScrambleKey. Coordinates carry "." or "," or another
// non-ASCII mark, the same in both.
TPayloadLesung ParsePayload(std::u16string_view text);
