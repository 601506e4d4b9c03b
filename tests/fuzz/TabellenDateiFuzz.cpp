// libFuzzer target: the spreadsheet reader (.xlsx, .ods) on arbitrary bytes. Random changes to a
// zip rarely survive its checksums, so the first byte chooses what the rest is: 0 a whole file;
// 1 to 4 one part of an .xlsx (sheet, shared strings, styles, workbook) packed here beside plain
// other parts; 5 the content.xml of an .ods. Whatever comes in: one problem and no rows when
// refused, a grid within its limits when read, and never a crash.

#include "QrTabellenDatei.h"

#include <QByteArray>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// An abort makes libFuzzer record the input as a crash, so each broken invariant is kept as a
// reproducer.
void Require(bool condition) {
    if (!condition)
        std::abort();
}

// A fixed date keeps each input's result the same from run to run.
const TDatum Heute{2026, 5, 17};

// A zip written into memory.
struct TAusgabe {
    // Pos can move back behind the end of Bytes through Suchen. Schreiben then overwrites bytes
    // already written instead of appending.
    QByteArray Bytes;
    qint64 Pos = 0;
};

// The TAusgabe pointer passed as opaque becomes the stream handle that every other callback
// receives. The file name and mode are ignored.
voidpf ZCALLBACK Oeffnen(voidpf opaque, const void*, int) {
    return opaque;
}
// Reads always return no bytes; the archive is only ever created here, never read.
uLong ZCALLBACK Lesen(voidpf, voidpf, void*, uLong) {
    return 0;
}
// Bytes grows only when a write passes its end. For example, with Pos 10, 12 bytes held and 5
// written, Bytes becomes 15 bytes long, bytes 10 to 14 are replaced, and Pos becomes 15.
uLong ZCALLBACK Schreiben(voidpf, voidpf stream, const void* buf, uLong size) {
    TAusgabe& a = *static_cast<TAusgabe*>(stream);
    const qint64 ende = a.Pos + static_cast<qint64>(size);
    if (ende > a.Bytes.size())
        a.Bytes.resize(ende);
    std::memcpy(a.Bytes.data() + a.Pos, buf, size);
    a.Pos = ende;
    return size;
}
ZPOS64_T ZCALLBACK Position(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(static_cast<TAusgabe*>(stream)->Pos);
}
// The base is the current position, the end, or 0 for any other origin. The offset is added
// without a bounds check, and the seek always reports success.
long ZCALLBACK Suchen(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    TAusgabe& a = *static_cast<TAusgabe*>(stream);
    const qint64 basis = origin == ZLIB_FILEFUNC_SEEK_CUR   ? a.Pos
                         : origin == ZLIB_FILEFUNC_SEEK_END ? a.Bytes.size()
                                                            : 0;
    a.Pos = basis + static_cast<qint64>(offset);
    return 0;
}
// Closing and error queries always report success, so minizip sees a stream that never fails.
int ZCALLBACK Schliessen(voidpf, voidpf) {
    return 0;
}
int ZCALLBACK Fehler(voidpf, voidpf) {
    return 0;
}

// Parts are written into the archive in the order given. The return values of the minizip calls
// are not inspected.
QByteArray Zip(const std::vector<std::pair<const char*, QByteArray>>& teile) {
    TAusgabe ausgabe;
    zlib_filefunc64_def f{Oeffnen, Lesen,      Schreiben, Position,
                          Suchen,  Schliessen, Fehler,    &ausgabe};
    // The empty name only reaches Oeffnen, which ignores it.
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &f);
    for (const auto& [name, daten] : teile) {
        const zip_fileinfo info{};
        // Stored: the reader's inflating is fuzzed through whole files; here its XML.
        zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
        zipWriteInFileInZip(zip, daten.constData(), static_cast<unsigned>(daten.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return ausgabe.Bytes;
}

// The single sheet's r:id "rId1" resolves through Beziehungen to worksheets/sheet1.xml.
const QByteArray Mappe =
    R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Flugmodelle" r:id="rId1"/></sheets></workbook>)";
const QByteArray Beziehungen =
    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/>)"
    R"(<Relationship Id="rId2" Target="sharedStrings.xml" Type="x/sharedStrings"/>)"
    R"(<Relationship Id="rId3" Target="styles.xml" Type="x/styles"/></Relationships>)";
// A1 is shared string 0, "Pilotenname" in Strings. The second cell uses style 1, whose numFmtId 14
// is a built-in date format, so 45366 is read as a date serial.
const QByteArray Blatt =
    R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c s="1"><v>45366</v></c>)"
    R"(</row></sheetData></worksheet>)";
const QByteArray Strings = R"(<sst><si><t>Pilotenname</t></si></sst>)";
const QByteArray Stile =
    R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";

// The caller guarantees size of at least 1. For example, a first byte of 7 gives 7 % 6 = 1, so the
// rest replaces the sheet; 0, 6, 12 and so on return the rest unpacked.
QByteArray Datei(const uint8_t* data, size_t size) {
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1,
                          static_cast<qsizetype>(size - 1));
    switch (data[0] % 6) {
    case 1:
        return Zip({{"xl/workbook.xml", Mappe},
                    {"xl/_rels/workbook.xml.rels", Beziehungen},
                    {"xl/worksheets/sheet1.xml", rest},
                    {"xl/sharedStrings.xml", Strings},
                    {"xl/styles.xml", Stile}});
    case 2:
        return Zip({{"xl/workbook.xml", Mappe},
                    {"xl/_rels/workbook.xml.rels", Beziehungen},
                    {"xl/worksheets/sheet1.xml", Blatt},
                    {"xl/sharedStrings.xml", rest},
                    {"xl/styles.xml", Stile}});
    case 3:
        return Zip({{"xl/workbook.xml", Mappe},
                    {"xl/_rels/workbook.xml.rels", Beziehungen},
                    {"xl/worksheets/sheet1.xml", Blatt},
                    {"xl/sharedStrings.xml", Strings},
                    {"xl/styles.xml", rest}});
    case 4:
        // This archive leaves out shared strings and styles even though Beziehungen still lists
        // them.
        return Zip({{"xl/workbook.xml", rest},
                    {"xl/_rels/workbook.xml.rels", Beziehungen},
                    {"xl/worksheets/sheet1.xml", Blatt}});
    case 5:
        // The mimetype entry comes first, as an .ods package places it.
        return Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml", rest}});
    default:
        return rest;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes = Datei(data, size);
    // Only zip input reaches LeseTabellenBlatt; any other bytes still go through LeseTabellenDatei
    // below.
    if (IstZipDatei(bytes)) {
        const TTabellenBlatt blatt = LeseTabellenBlatt(bytes);
        if (blatt.Fehler.empty()) {
            // 1048576 is the row limit checked for a read grid.
            Require(blatt.Zellen.size() <= 1048576);
            int64_t zellen = 0;
            for (const std::vector<std::u16string>& zeile : blatt.Zellen) {
                Require(zeile.size() <= static_cast<std::size_t>(MaxTabellenSpalten));
                // A row never ends in an empty cell, and the grid never ends in an empty row.
                Require(zeile.empty() || !zeile.back().empty());
                zellen += static_cast<int64_t>(zeile.size());
            }
            Require(zellen <= MaxTabellenZellen);
            Require(blatt.Zellen.empty() || !blatt.Zellen.back().empty());
        } else {
            Require(blatt.Zellen.empty());
        }
    }
    // The file reader sees every input, zip or not.
    const TTabelle tabelle = LeseTabellenDatei(bytes, Heute, u',');
    if (!tabelle.Lesbar) {
        Require(tabelle.Probleme.size() == 1);
        Require(tabelle.Zeilen.empty());
        Require(!tabelle.Probleme[0].Text.empty());
    }
    return 0;
}
