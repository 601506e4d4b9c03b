/*
 * Supports the GUI tests with helpers of three sorts: checks on pictures, input that imitates a
 * user through QTest, and the building of test data. For the picture checks, a greyscale copy is
 * padded with white and handed to qrtest::DecodeQr, and pixels are tested for pure white or pure
 * black and white. For input, FillForm reads "name=value" lines and acts on each widget according
 * to its type, using TypeInto and ClickCheckIndicator; the latter finds its target through
 * CheckIndicatorCentre. RenderPdf and RenderPdfPages both run pdftoppm through RunTool and then
 * load the PGM files it writes, while PayloadBytes and PngHeaderOnly build byte strings for
 * comparison or input.
 */
#include "AppTestSupport.h"

#include "QrDecode.h"
#include "QrRenderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// Computes the CRC-32 that PNG chunks carry and returns it as four big-endian bytes, the order in
// which a chunk stores it.
QByteArray Crc32Be(const QByteArray& data) {
    // The register starts with all bits set and is inverted again at the end, as the standard
    // CRC-32 requires; without either step every checksum would come out wrong.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // Runs without a branch: 0u - (crc & 1u) is all ones when the bit shifted out is 1 and
            // zero otherwise, so the reflected polynomial is XORed in only on a 1 bit.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xFFFFFFFFu;
    const char be[4] = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16),
                        static_cast<char>(crc >> 8), static_cast<char>(crc)};
    return QByteArray(be, 4);
}

} // namespace

namespace apptest {

std::optional<std::string> DecodePicture(const QImage& picture) {
    if (picture.isNull()) {
        return std::nullopt;
    }
    // Converting to Grayscale8 gives one byte per pixel, which lets each scan line be copied with
    // memcpy below, whatever format the picture had.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The picture carries a quiet zone of two modules; a quarter of its side is well over
    // four more modules for every symbol size.
    const int border = std::max(16, grey.width() / 4);
    // Example: a 400-pixel picture gets a border of 100 on each side and becomes 600×600. A
    // 40-pixel picture gets the minimum border of 16 and becomes 72×72.
    qrtest::GreyImage image;
    image.Width = grey.width() + 2 * border;
    image.Height = grey.height() + 2 * border;
    // Every pixel starts at 255 (white), so only the copied picture is dark.
    image.Pixels.assign(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height), 255);
    // Copies row by row because a QImage scan line can be padded past its width; each row lands at
    // offset (y + border) * Width + border.
    for (int y = 0; y < grey.height(); ++y) {
        std::memcpy(image.Pixels.data() + static_cast<size_t>(y + border) * image.Width + border,
                    grey.constScanLine(y), static_cast<size_t>(grey.width()));
    }
    return qrtest::DecodeQr(image);
}

std::string PayloadBytes(const QString& payload) {
    // An empty payload passes all_of and yields an empty string. "Grüße" stays in ISO-8859-1
    // because every code unit is at most 0xFF, while "€" (U+20AC) switches the whole payload to
    // UTF-8.
    const bool latin1 =
        std::all_of(payload.begin(), payload.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const QByteArray bytes = latin1 ? payload.toLatin1() : payload.toUtf8();
    return bytes.toStdString();
}

bool IsAllWhite(const QImage& picture) {
    // The ARGB32 copy makes every pixel one QRgb, so the test is the same for any source format.
    // An empty image has no rows and counts as all white.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        if (!std::all_of(line, line + argb.width(), [](QRgb p) { return p == 0xFFFFFFFFu; })) {
            return false;
        }
    }
    return true;
}

bool IsBlackAndWhite(const QImage& picture) {
    // Only 0xFFFFFFFF (opaque white) and 0xFF000000 (opaque black) pass; any grey, colour or
    // transparency fails, and an empty image passes.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        if (!std::all_of(line, line + argb.width(),
                         [](QRgb p) { return p == 0xFFFFFFFFu || p == 0xFF000000u; })) {
            return false;
        }
    }
    return true;
}

// Asks the list's style where it would draw the check box, by rebuilding the option a delegate
// paints an entry with: its rectangle, text, font and check state.
QPoint CheckIndicatorCentre(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    // Scrolls first so visualItemRect gives the entry's place inside the visible viewport, where
    // the click is sent.
    list->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.checkState = item->checkState();
    return list->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list)
        .center();
}

void ClickCheckIndicator(QListWidget* list, int row) {
    // The click goes to the viewport because the rectangle is in viewport coordinates; it toggles
    // the entry's check state, so clicking a ticked entry unticks it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      CheckIndicatorCentre(list, row));
}

void TypeInto(QLineEdit* edit, const QString& text) {
    // Selecting everything and pressing Delete empties the field through key events, so the text
    // is replaced and not appended to.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // ASCII characters go as ordinary key clicks. Others, such as the "ß" of "Straße", are
        // sent as a key event with Qt::Key_unknown that carries the character as its text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void ClickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    // tabRect gives coordinates in the tab bar, so the click goes to the bar itself.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

void FillForm(QWidget* form, const QStringList& assignments) {
    for (const QString& assignment : assignments) {
        // A line without '=' names the widget with an empty value; only the first '=' splits, so
        // "edOrtStrasse=A=B" types "A=B".
        const qsizetype split = assignment.indexOf(QLatin1Char('='));
        const QString name = split < 0 ? assignment : assignment.left(split);
        const QString value = split < 0 ? QString() : assignment.mid(split + 1);
        QWidget* widget = form->findChild<QWidget*>(name);
        // Records a failure and returns from FillForm when no child widget has that object name;
        // the remaining lines are left unfilled.
        QVERIFY2(widget != nullptr, qPrintable(name));
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            TypeInto(edit, value);
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            // "0,2" clicks the check indicators of rows 0 and 2; empty parts are skipped, so an
            // empty value clicks nothing.
            for (const QString& row : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                ClickCheckIndicator(list, row.toInt());
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // The value is an index and is set directly, with no click; text that is not a number
            // becomes index 0.
            combo->setCurrentIndex(value.toInt());
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            // Clicks half the height in from the top-left corner, inside the square area at the
            // left where the button's indicator sits.
            QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier,
                              QPoint(radio->height() / 2, radio->height() / 2));
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            // Only "1" clicks; any other value leaves the check box as it is and does not untick
            // it.
            if (value == QLatin1String("1")) {
                QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(check->height() / 2, check->height() / 2));
            }
        } else {
            QFAIL(qPrintable(QStringLiteral("cannot fill ") + name));
        }
    }
}

// Runs an installed tool; fails the test when it is missing or fails.
bool RunTool(const QString& program, const QStringList& arguments) {
    // Searches the executable path, so a tool that is not installed gives an empty path.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        qWarning("%s is missing: scripts/deps.sh installs it", qPrintable(program));
        return false;
    }
    QProcess process;
    process.start(path, arguments);
    // Waits up to 120 seconds. A tool that cannot start, times out or exits with a non-zero code
    // all return false, with its error output as the warning.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Page 1 of a PDF as grey pixels at dpi, rendered by poppler.
QImage RenderPdf(const QString& pdf, int dpi) {
    // The output is written next to the PDF. With -singlefile, pdftoppm writes one file with no
    // page number, and -gray gives it the .pgm extension loaded below.
    const QString prefix = pdf + QStringLiteral("-page");
    if (!RunTool(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                  QStringLiteral("-singlefile"), pdf, prefix})) {
        // A failed run returns a null QImage.
        return {};
    }
    return QImage(prefix + QStringLiteral(".pgm"));
}

QList<QImage> RenderPdfPages(const QByteArray& pdf, const QString& folder, int dpi) {
    const QDir dir(folder);
    QFile file(dir.filePath(QStringLiteral("seiten.pdf")));
    // A short write counts as a failure, just as a failed open does, and returns an empty list.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return {};
    }
    file.close();
    if (!RunTool(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                  file.fileName(), dir.filePath(QStringLiteral("seite"))})) {
        return {};
    }
    QList<QImage> pages;
    for (const QString& name :
         dir.entryList({QStringLiteral("seite*.pgm")}, QDir::Files, QDir::Name)) {
        pages << QImage(dir.filePath(name));
    }
    return pages;
}

QImage PictureOf(const QString& text, int side) {
    bool hasSymbol = false;
    // DrawQrCode takes UTF-16 text and reports through hasSymbol whether it drew a symbol; when it
    // did not, the picture is replaced by a null image.
    QImage picture = DrawQrCode(QSizeF(side, side), text.toStdU16String(), &hasSymbol);
    return hasSymbol ? picture : QImage();
}

QByteArray PngHeaderOnly(uint32_t width, uint32_t height, char bitDepth, char colourType) {
    // The IHDR data after its four type bytes is 13 bytes long: width and height of 4 bytes each,
    // bit depth, colour type, then three zero bytes. This matches the length field written below.
    QByteArray ihdr("IHDR");
    for (const uint32_t value : {width, height}) {
        // Writes each value with its most significant byte first, the byte order PNG uses.
        for (int shift = 24; shift >= 0; shift -= 8) {
            ihdr += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    ihdr += bitDepth;
    ihdr += colourType;
    ihdr += QByteArray("\x00\x00\x00", 3); // no interlace
    // Starts with the fixed eight-byte PNG signature.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // Each chunk is written as a length, then its type and data, then the CRC. The CRC covers type
    // and data but not the length, which is why Crc32Be receives ihdr with its "IHDR" tag.
    png += QByteArray("\x00\x00\x00\x0d", 4) + ihdr + Crc32Be(ihdr);
    const QByteArray idat("IDAT\x78\x9c\x00\x00\x00\xff\xff", 11);
    // The IDAT array holds 11 bytes, 4 of them the type, so its length field is 7.
    png += QByteArray("\x00\x00\x00\x07", 4) + idat + Crc32Be(idat);
    return png;
}

} // namespace apptest
