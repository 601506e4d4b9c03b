/*
 * A modal licence dialog with a title band, a banner image, a version line, a read-only licence
 * memo and a privacy button. Execute writes the version, replaces the name and address
 * placeholders in the memo, and then blocks in exec. Because the replacement changes the memo text
 * itself, a second Execute on the same dialog finds no placeholders left. ClassExecute creates a
 * parentless dialog, runs it once, and deletes it on return.
 */
#include "KVEXInfoFrm.h"

#include "FormStyle.h"
#include "KVEX_Funktionen.h"
#include "Logos.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>

namespace {

// Background colour of the privacy button.
const QColor kLightYellow(0xff, 0xff, 0xe0);

// Lines 1 to 11 of the memo; the placeholders are filled in by Execute.
const QStringList kLizenzText = {
    QStringLiteral("Torvix Vereinssoftware GbR"),
    QStringLiteral("Am Windenstart 7"),
    QStringLiteral("99871 Wolkenbrunn"),
    QString(),
    QStringLiteral("E-Mail: %SUPPORTMAIL%"),
    QString(),
    QStringLiteral("© 2026 Torvix Vereinssoftware GbR, Wolkenbrunn. Alle Rechte vorbehalten."),
    QStringLiteral("Die App \"%APPNAME%\" wird Modellflugvereinen und ihren Mitgliedern "
                   "kostenlos zur Verfügung gestellt."),
    QStringLiteral("Sie darf frei genutzt und unverändert weitergegeben werden; ein Verkauf "
                   "oder eine Weitergabe gegen Entgelt ist nicht gestattet."),
    QStringLiteral("Die Nutzung erfolgt auf eigene Verantwortung. Für Schäden, die aus der "
                   "Nutzung entstehen, wird keine Haftung übernommen, soweit gesetzlich zulässig."),
    QStringLiteral("Ein Anspruch auf Pflege, Weiterentwicklung oder Unterstützung besteht nicht."),
};

} // namespace

TKVEXLizenzInfoDlg::TKVEXLizenzInfoDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("KVEX Lizenzinfo"));
    // The starting size; the layout below decides how the parts share it.
    resize(640, 480);

    Rectangle8 = new QFrame(this);
    Rectangle8->setObjectName(QStringLiteral("Rectangle8"));
    Rectangle8->setFixedHeight(FormTitleBandHeight);
    SetBackground(Rectangle8, FormBandColour);
    Label21 = new QLabel(QStringLiteral("Lizenzinformationen"), Rectangle8);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->setAlignment(Qt::AlignCenter);
    auto* bandLayout = new QVBoxLayout(Rectangle8);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(Label21);

    imageKVEX = new QLabel(this);
    imageKVEX->setObjectName(QStringLiteral("imageKVEX"));
    // The banner row has a fixed height, and its pixmap is drawn for a width of 634 pixels.
    imageKVEX->setFixedHeight(96);
    imageKVEX->setAlignment(Qt::AlignCenter);
    imageKVEX->setPixmap(MakeTorvixBanner(QSize(634, 96)));
    // Ignoring the horizontal size hint keeps the wide pixmap from setting the dialog's minimum
    // width.
    imageKVEX->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    imageKVEX->setAttribute(Qt::WA_TransparentForMouseEvents);

    lbAppVersion = new QLabel(QStringLiteral("App-Version:"), this);
    lbAppVersion->setObjectName(QStringLiteral("lbAppVersion"));
    lbAppVersion->setAlignment(Qt::AlignCenter);
    lbAppVersion->setFixedHeight(23);
    QPalette blue = lbAppVersion->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lbAppVersion->setPalette(blue);

    memLizenzInfo = new QPlainTextEdit(this);
    memLizenzInfo->setObjectName(QStringLiteral("memLizenzInfo"));
    memLizenzInfo->setReadOnly(true);
    // Lines wrap at the memo's width, so the long licence lines need no manual breaks.
    memLizenzInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Read-only, but the support address and the rest can be selected and copied.
    memLizenzInfo->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
    QFont memoFont = memLizenzInfo->font();
    memoFont.setPixelSize(11);
    memLizenzInfo->setFont(memoFont);
    // The empty entries become blank lines between the blocks.
    memLizenzInfo->setPlainText(kLizenzText.join(QLatin1Char('\n')));

    btLinkDatenschutz = new QPushButton(QStringLiteral("Datenschutzerklärung"), this);
    btLinkDatenschutz->setObjectName(QStringLiteral("btLinkDatenschutz"));
    btLinkDatenschutz->setFixedHeight(25);
    // Without this, a push button in a dialog would act as the default and fire on Enter.
    btLinkDatenschutz->setAutoDefault(false);
    QPalette yellow = btLinkDatenschutz->palette();
    yellow.setColor(QPalette::Button, kLightYellow);
    btLinkDatenschutz->setPalette(yellow);
    connect(btLinkDatenschutz, &QPushButton::clicked, this,
            &TKVEXLizenzInfoDlg::btLinkDatenschutzClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Rectangle8);
    auto* bannerLayout = new QVBoxLayout;
    bannerLayout->setContentsMargins(3, 3, 3, 3);
    bannerLayout->addWidget(imageKVEX);
    layout->addLayout(bannerLayout);
    layout->addWidget(lbAppVersion);
    // The memo gets all height the fixed-size rows leave.
    layout->addWidget(memLizenzInfo, 1);
    auto* buttonLayout = new QVBoxLayout;
    buttonLayout->setContentsMargins(5, 5, 5, 5);
    buttonLayout->addWidget(btLinkDatenschutz);
    layout->addLayout(buttonLayout);
}

TKVEXLizenzInfoDlg::~TKVEXLizenzInfoDlg() = default;

int TKVEXLizenzInfoDlg::Execute(const QString& appName, const QString& supportMail) {
    lbAppVersion->setText(QStringLiteral("App-") + GetVersionText());
    QString text = memLizenzInfo->toPlainText();
    // QString::replace changes every occurrence, not just the first.
    text.replace(QStringLiteral("%APPNAME%"), appName);
    text.replace(QStringLiteral("%SUPPORTMAIL%"), supportMail);
    memLizenzInfo->setPlainText(text);
    // Blocks until the dialog closes and returns its result code.
    return exec();
}

void TKVEXLizenzInfoDlg::ClassExecute(const QString& appName, const QString& supportMail) {
    // Owned only by the pointer, so the dialog is destroyed when the call returns; the result code
    // is dropped.
    const auto dialog = std::make_unique<TKVEXLizenzInfoDlg>();
    dialog->Execute(appName, supportMail);
}

void TKVEXLizenzInfoDlg::SetDatenschutzVisible(bool visible) {
    // The flag is stored, and the button's visibility follows it at once.
    fDatenschutzVisible = visible;
    btLinkDatenschutz->setVisible(visible);
}

// Static: the button uses a fixed address.
QString TKVEXLizenzInfoDlg::DatenschutzUrl() {
    return QStringLiteral("https://www.torvix-vereinssoftware.example/datenschutz-torvix-app/");
}

void TKVEXLizenzInfoDlg::btLinkDatenschutzClick() {
    OpenUrl(DatenschutzUrl(), false);
}
