#pragma once
// Helpers shared by the GUI tests: scanning a picture with zbar, and driving the form the way a
// user does (typing, ticking check boxes of list entries, clicking tabs).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

class QListWidget;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace apptest {

// The raw bytes of the one QR symbol zbar finds in the picture; a white border wide enough for
// any symbol's quiet zone is added first.
std::optional<std::string> DecodePicture(const QImage& picture);

// The bytes a symbol of this payload carries: ISO-8859-1 when every character fits, else UTF-8.
std::string PayloadBytes(const QString& payload);

// True when every pixel is opaque white.
bool IsAllWhite(const QImage& picture);

// True when every pixel is opaque black or opaque white.
bool IsBlackAndWhite(const QImage& picture);

// Centre of the check box of list entry `row`, in viewport coordinates.
QPoint CheckIndicatorCentre(QListWidget* list, int row);

// Clicks the check box of list entry `row`.
void ClickCheckIndicator(QListWidget* list, int row);

// Replaces the edit's text by typing `text` into it.
void TypeInto(QLineEdit* edit, const QString& text);

// Activates tab `index` by clicking its tab.
void ClickTab(QTabWidget* tabs, int index);

// Fills a form from "objectName=value" lines: an edit gets the value typed; a list gets the
// comma-separated entries ticked; a combo box gets the item index; a check box is clicked when
// the value is 1; a radio button is clicked.
void FillForm(QWidget* form, const QStringList& assignments);

// Runs an installed tool; fails the test when it is missing or fails.
bool RunTool(const QString& program, const QStringList& arguments);

// Page 1 of a PDF file as grey pixels at dpi, rendered by poppler's pdftoppm.
QImage RenderPdf(const QString& pdf, int dpi);

// Every page of a PDF's bytes as grey pixels at dpi, rendered by pdftoppm in folder (a folder
// of its own: its earlier pages would be taken too); empty when it cannot be rendered.
QList<QImage> RenderPdfPages(const QByteArray& pdf, const QString& folder, int dpi);

// The window's own picture of a text, side × side pixels; a null image when the text has no
// symbol.
QImage PictureOf(const QString& text, int side = 400);

// A PNG whose header claims width × height pixels (8-bit RGB unless told otherwise), followed
// by a few bytes of image data: cheap to make, and no reader gets past its first row.
QByteArray PngHeaderOnly(uint32_t width, uint32_t height, char bitDepth = 8, char colourType = 2);

} // namespace apptest

// Sets path to LibreOffice Calc's program, or leaves the test function: a skip where it is not
// installed, a failure under CI=true, whose scripts install it (libreoffice-calc-nogui).
#define KVEX_SOFFICE_OR_SKIP(path)                                                                 \
    do {                                                                                           \
        path = QStandardPaths::findExecutable(QStringLiteral("soffice"));                          \
        if (path.isEmpty()) {                                                                      \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                QFAIL("soffice is missing (scripts/deps.sh installs libreoffice-calc-nogui)");     \
            QSKIP("soffice (LibreOffice Calc) is not installed");                                  \
        }                                                                                          \
    } while (false)
