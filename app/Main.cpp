#include "Main.h"

#include "Accessibility.h"
#include "KVEXInfoFrm.h"
#include "Logos.h"
#include "QrDialogs.h"
#include "QrDragSource.h"
#include "QrImport.h"
#include "QrRenderer.h"
#include "QrZbar.h"
#include "TorvixConst.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

const QColor kMoccasin(0xff, 0xe4, 0xb5);

constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 710;
constexpr int kLeftWidth = 610;
constexpr int kBottomHeight = 39;
constexpr int kPayloadLabelHeight = 48;
constexpr int kTitleBandHeight = 33;
constexpr int kGridRowHeight = 40;
constexpr int kGridLabelWidth = 150;
constexpr int kListEntryHeight = 20;
constexpr int kLogoSide = 29;

const QString kAppName = QStringLiteral("KVEX QR-Rozazivazudur");
const QString kDatenZuLang = QStringLiteral("Die Daten sind zu lang für einen QR Code!");

QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}
std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* NewFieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    return label;
}

// A moccasin band with a centred caption and, when logo is given, a small logo at its left.
QFrame* NewTitleBand(QLabel* caption, QLabel* logo, QWidget* parent) {
    auto* band = new QFrame(parent);
    band->setFixedHeight(kTitleBandHeight);
    SetBackground(band, kMoccasin);
    caption->setParent(band);
    caption->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(2, 2, 2, 2);
    if (logo != nullptr) {
        logo->setParent(band);
        logo->setFixedSize(kLogoSide, kLogoSide);
        logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(logo);
    }
    layout->addWidget(caption, 1);
    if (logo != nullptr) {
        layout->addSpacing(kLogoSide); // keeps the caption centred in the band
    }
    return band;
}

// A grid of blue labels 150 wide and fields taking the rest, rows 40 high.
void AddGridRow(QGridLayout* grid, const QString& labelText, QWidget* field) {
    const int row = grid->rowCount();
    auto* label = NewFieldLabel(labelText, field->parentWidget());
    label->setFixedWidth(kGridLabelWidth);
    TieLabelToField(label, field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    grid->setRowMinimumHeight(row, kGridRowHeight);
}

QGridLayout* NewFieldGrid() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(1, 1);
    return grid;
}

QVBoxLayout* NewBoxLayout(QWidget* box) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    return layout;
}

QListWidget* NewCheckList(const char* name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setUniformItemSizes(true);
    return list;
}

// One checkable entry, ticked only through its check box: the item view toggles a check state
// on a click into the indicator, never on a click on the text.
void AddCheckEntry(QListWidget* list, const std::u16string& text) {
    auto* item = new QListWidgetItem(ToQString(text), list);
    item->setFlags(Qt::ItemIsEnabled |
                   Qt::ItemIsUserCheckable); // a click on the text selects nothing
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, kListEntryHeight));
}

// Suspends a widget's repaints while it is refilled, and resumes them however the refill ends.
class UpdatesSuspended {
  public:
    explicit UpdatesSuspended(QWidget* widget) : fWidget(widget) {
        fWidget->setUpdatesEnabled(false);
    }
    ~UpdatesSuspended() { fWidget->setUpdatesEnabled(true); }
    UpdatesSuspended(const UpdatesSuspended&) = delete;
    UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

  private:
    QWidget* fWidget;
};

char16_t SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? u'.' : point.at(0).unicode();
}

TDatum DatumOf(const QDate& date) {
    return TDatum{date.year(), date.month(), date.day()};
}

QAction* NewFileAction(const char* name, const QString& text, QKeySequence shortcut, QMenu* menu) {
    auto* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setEnabled(false); // only while a symbol is shown
    return action;
}

QString MessageOf(const TPayloadResult& result, std::u16string_view fallback) {
    return ToQString(result.Message.empty() ? std::u16string(fallback) : result.Message);
}

} // namespace

TKVEX_QR_RozazivazudurDlg::TKVEX_QR_RozazivazudurDlg(QWidget* parent) : QMainWindow(parent) {
    // The first save proposes the pictures folder; later ones the folder saved to last.
    fLastSave.Path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (fLastSave.Path.isEmpty() || !QDir(fLastSave.Path).exists()) {
        fLastSave.Path = QDir::homePath();
    }
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    FormCreate();
    // The picture follows the image control, whose size follows the window; the payload text
    // follows the QR area.
    ImageBigFtpCode->installEventFilter(this);
    gbQRCode->installEventFilter(this);
    fQrTextScroll->installEventFilter(this);
}

TKVEX_QR_RozazivazudurDlg::~TKVEX_QR_RozazivazudurDlg() = default;

void TKVEX_QR_RozazivazudurDlg::SetMessageSink(std::function<void(const QString&)> sink) {
    fMessageSink = std::move(sink);
}

void TKVEX_QR_RozazivazudurDlg::SetTodaySource(std::function<QDate()> today) {
    fTodaySource = std::move(today);
}

void TKVEX_QR_RozazivazudurDlg::SetOpenFileChooser(std::function<QString()> chooser) {
    fOpenFileChooser = std::move(chooser);
}

void TKVEX_QR_RozazivazudurDlg::SetSaveRequester(TSaveRequester requester) {
    fSaveRequester = std::move(requester);
}

void TKVEX_QR_RozazivazudurDlg::SetPrintRequester(TPrintRequester requester) {
    fPrintRequester = std::move(requester);
}

QString TKVEX_QR_RozazivazudurDlg::SupportMail() {
    return QStringLiteral("support@torvix-vereinssoftware.example");
}

// --- Building the form ---------------------------------------------------------------------

void TKVEX_QR_RozazivazudurDlg::CreateControls() {
    setWindowTitle(kAppName);
    setWindowIcon(QIcon(MakeKvexLogo(64)));
    QFont windowFont = font();
    windowFont.setPixelSize(14);
    setFont(windowFont);

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Opening, saving and printing a symbol gather here; "Info" stays the last entry.
    mnuDatei = MainMenu1->addMenu(QStringLiteral("&Datei"));
    mnuDatei->setObjectName(QStringLiteral("mnuDatei"));
    mnuQrOeffnen = mnuDatei->addAction(QStringLiteral("QR-Code ö&ffnen…"));
    mnuQrOeffnen->setObjectName(QStringLiteral("mnuQrOeffnen"));
    mnuQrOeffnen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuQrAusZwischenablage = mnuDatei->addAction(QStringLiteral("QR-Code aus &Zwischenablage"));
    mnuQrAusZwischenablage->setObjectName(QStringLiteral("mnuQrAusZwischenablage"));
    mnuQrAusZwischenablage->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // A build without the zbar reader offers no way in.
    mnuQrOeffnen->setVisible(QrReaderAvailable());
    mnuQrAusZwischenablage->setVisible(QrReaderAvailable());
    setAcceptDrops(QrReaderAvailable());
    mnuDatei->addSeparator(); // reading a symbol in above, getting it out below
    mnuSpeichernUnter = NewFileAction("mnuSpeichernUnter", QStringLiteral("&Speichern unter…"),
                                      QKeySequence(Qt::CTRL | Qt::Key_S), mnuDatei);
    mnuDrucken = NewFileAction("mnuDrucken", QStringLiteral("&Drucken…"),
                               QKeySequence(Qt::CTRL | Qt::Key_P), mnuDatei);
    mnuInfo = new QAction(QStringLiteral("&Info"), this);
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
    MainMenu1->addAction(mnuInfo);

    auto* client = new QWidget(this);
    client->setMinimumHeight(kClientHeight);
    setCentralWidget(client);

    pLeft = new QWidget(client);
    pLeft->setObjectName(QStringLiteral("pLeft"));
    pLeft->setFixedWidth(kLeftWidth);
    TabControl1 = new QTabWidget(pLeft);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    auto* leftLayout = new QVBoxLayout(pLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(TabControl1);

    tsFTPDaten = new QWidget;
    tsFTPDaten->setObjectName(QStringLiteral("tsFTPDaten"));
    tsModelldaten = new QWidget;
    tsModelldaten->setObjectName(QStringLiteral("tsModelldaten"));
    tsGelaendeDaten = new QWidget;
    tsGelaendeDaten->setObjectName(QStringLiteral("tsGelaendeDaten"));
    TabControl1->addTab(tsFTPDaten, QStringLiteral("QR FTP mit Gelände"));
    TabControl1->addTab(tsModelldaten, QStringLiteral("QR Flugmodelle"));
    TabControl1->addTab(tsGelaendeDaten, QStringLiteral("QR Gelände ohne FTP"));

    fFtpTabLayout = NewBoxLayout(tsFTPDaten);
    fFtpTabLayout->addWidget(CreateGelaendeBox());
    fFtpTabLayout->addWidget(CreateFtpBox());
    fFtpTabLayout->addStretch(1);
    auto* modellTabLayout = NewBoxLayout(tsModelldaten);
    modellTabLayout->addWidget(CreateModellBox());
    modellTabLayout->addStretch(1);
    fGelaendeTabLayout = NewBoxLayout(tsGelaendeDaten);
    fGelaendeTabLayout->addStretch(1);

    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->addWidget(pLeft);
    upper->addWidget(CreateQrArea(), 1);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    clientLayout->addLayout(upper, 1);
    clientLayout->addWidget(CreateBottomBar());

    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
}

QWidget* TKVEX_QR_RozazivazudurDlg::CreateBottomBar() {
    pBottom = new QWidget(centralWidget());
    pBottom->setObjectName(QStringLiteral("pBottom"));
    pBottom->setFixedHeight(kBottomHeight);
    btGenerateQRCode = new QPushButton(QStringLiteral("&Generiere QR Code"), pBottom);
    btGenerateQRCode->setObjectName(QStringLiteral("btGenerateQRCode"));
    btCopyQR = new QPushButton(QStringLiteral("&Kopiere QR Grafik"), pBottom);
    btCopyQR->setObjectName(QStringLiteral("btCopyQR"));
    btCopyQR->setEnabled(false);
    btCopyQRText = new QPushButton(QStringLiteral("Kopiere QR als &Text"), pBottom);
    btCopyQRText->setObjectName(QStringLiteral("btCopyQRText"));
    btCopyQRText->setEnabled(false);
    // Alt+S belongs to a field on every tab; the button takes Alt+C.
    btSaveQR = new QPushButton(QStringLiteral("Spei&chern unter…"), pBottom);
    btSaveQR->setObjectName(QStringLiteral("btSaveQR"));
    btSaveQR->setEnabled(false);

    auto* layout = new QHBoxLayout(pBottom);
    layout->setContentsMargins(4, 4, 4, 4);
    for (QPushButton* button : {btGenerateQRCode, btCopyQR, btCopyQRText, btSaveQR}) {
        button->setMinimumWidth(190);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return pBottom;
}

QGroupBox* TKVEX_QR_RozazivazudurDlg::CreateQrArea() {
    gbQRCode = new QGroupBox(QStringLiteral("QR Code"), centralWidget());
    gbQRCode->setObjectName(QStringLiteral("gbQRCode"));

    lbBigQrCodeCaption = new QLabel(QStringLiteral("Server FTP QR-Code"));
    lbBigQrCodeCaption->setObjectName(QStringLiteral("lbBigQrCodeCaption"));
    KVEXLogo = new QLabel;
    KVEXLogo->setObjectName(QStringLiteral("KVEXLogo"));
    KVEXLogo->setPixmap(MakeKvexLogo(kLogoSide, 0.4));
    KVEXLogo->setAccessibleName(QStringLiteral("KVEX Logo"));
    QFrame* band = NewTitleBand(lbBigQrCodeCaption, KVEXLogo, gbQRCode);

    rctQR = new QFrame(gbQRCode);
    rctQR->setObjectName(QStringLiteral("rctQR"));
    rctQR->setFrameShape(QFrame::NoFrame); // a drawn border would add to the 5-pixel padding
    ImageBigFtpCode = new TQrImageLabel(rctQR);
    ImageBigFtpCode->setObjectName(QStringLiteral("ImageBigFtpCode"));
    // Shown at its natural size from the top left: one picture pixel per screen pixel.
    ImageBigFtpCode->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImageBigFtpCode->setScaledContents(false);
    ImageBigFtpCode->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ImageBigFtpCode->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageBigFtpCode->setAccessibleName(QStringLiteral("QR Code"));
    ImageBigFtpCode->setAccessibleDescription(NoQrPictureDescription());
    auto* frameLayout = new QVBoxLayout(rctQR);
    frameLayout->setContentsMargins(5, 5, 5, 5);
    frameLayout->addWidget(ImageBigFtpCode);

    // The payload text can be selected and copied. Its area is 48 high and grows with longer
    // texts up to a quarter of the QR area; beyond that, and for a word wider than the area, it
    // scrolls, so that no part of the payload is ever cut off.
    lbQRText = new QLabel;
    lbQRText->setObjectName(QStringLiteral("lbQRText"));
    lbQRText->setTextFormat(Qt::PlainText); // a payload is never markup
    lbQRText->setAlignment(Qt::AlignCenter);
    lbQRText->setWordWrap(true);
    lbQRText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fQrTextScroll = new QScrollArea(gbQRCode);
    fQrTextScroll->setObjectName(QStringLiteral("scrQRText"));
    fQrTextScroll->setFrameShape(QFrame::NoFrame);
    fQrTextScroll->setFocusPolicy(Qt::NoFocus);
    fQrTextScroll->setWidget(lbQRText);
    fQrTextScroll->setFixedHeight(kPayloadLabelHeight);

    auto* layout = NewBoxLayout(gbQRCode);
    layout->addWidget(band);
    layout->addWidget(rctQR, 1);
    layout->addWidget(fQrTextScroll);
    return gbQRCode;
}

QLineEdit* TKVEX_QR_RozazivazudurDlg::NewEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(std::numeric_limits<int>::max()); // no limit unless a field sets one
    return edit;
}

QGroupBox* TKVEX_QR_RozazivazudurDlg::CreateGelaendeBox() {
    gbGelaende = new QGroupBox(QStringLiteral("Gelände Einstellungen"), tsFTPDaten);
    gbGelaende->setObjectName(QStringLiteral("gbGelaende"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(MakeKvexLogo(kLogoSide, 0.4));
    Image1->setAccessibleName(QStringLiteral("KVEX Logo"));
    QFrame* band = NewTitleBand(new QLabel(QStringLiteral("Fluggelände")), Image1, gbGelaende);

    edOrtsbezeichnung = NewEdit("edOrtsbezeichnung");
    edOrtStrasse = NewEdit("edOrtStrasse");
    edOrtPlz = NewEdit("edOrtPlz");
    edOrtOrt = NewEdit("edOrtOrt");
    edLatitude = NewEdit("edLatitude");
    edLongitude = NewEdit("edLongitude");

    auto* layout = NewBoxLayout(gbGelaende);
    layout->addWidget(band);
    auto* grid = NewFieldGrid();
    layout->addLayout(grid);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"&Bezeichnung:", edOrtsbezeichnung},
        {"Str&aße:", edOrtStrasse},
        {"&Plz:", edOrtPlz},
        {"&Ort:", edOrtOrt},
        {"&Latitude:", edLatitude},
        {"Lo&ngitude:", edLongitude},
    };
    for (const auto& [text, edit] : rows) {
        edit->setParent(gbGelaende);
        AddGridRow(grid, QString::fromUtf8(text), edit);
    }
    return gbGelaende;
}

QGroupBox* TKVEX_QR_RozazivazudurDlg::CreateFtpBox() {
    gbFTP = new QGroupBox(QStringLiteral("FTP Einstellungen"), tsFTPDaten);
    gbFTP->setObjectName(QStringLiteral("gbFTP"));
    QFrame* band =
        NewTitleBand(new QLabel(QStringLiteral("Server FTP Zugangsdaten")), nullptr, gbFTP);

    gbFTPMode = new QGroupBox(gbFTP);
    gbFTPMode->setObjectName(QStringLiteral("gbFTPMode"));
    rbSFTPMode = new QRadioButton(QStringLiteral("S&FTP"), gbFTPMode);
    rbSFTPMode->setObjectName(QStringLiteral("rbSFTPMode"));
    rbFTPSMode = new QRadioButton(QStringLiteral("FTP&S"), gbFTPMode);
    rbFTPSMode->setObjectName(QStringLiteral("rbFTPSMode"));
    auto* modeGroup = new QButtonGroup(gbFTPMode);
    modeGroup->setObjectName(QStringLiteral("FTPMode"));
    modeGroup->addButton(rbSFTPMode);
    modeGroup->addButton(rbFTPSMode);
    rbSFTPMode->setChecked(true);
    cbFtpGastZugang = new QCheckBox(QStringLiteral("ist FTP Gastzugang für &Heute"), gbFTPMode);
    cbFtpGastZugang->setObjectName(QStringLiteral("cbFtpGastZugang"));
    auto* modeLayout = new QHBoxLayout(gbFTPMode);
    modeLayout->setContentsMargins(6, 2, 6, 2);
    modeLayout->addWidget(rbSFTPMode);
    modeLayout->addWidget(rbFTPSMode);
    modeLayout->addSpacing(20);
    modeLayout->addWidget(cbFtpGastZugang);
    modeLayout->addStretch(1);

    edFtpServer = NewEdit("edFtpServer");
    edFtpBenutzer = NewEdit("edFtpBenutzer");
    edFtpPasswort = NewEdit("edFtpPasswort");
    edFtpPasswort->setEchoMode(QLineEdit::Password);
    edFtpPort = NewEdit("edFtpPort");
    edFtpPort->setText(QStringLiteral("22"));
    edFtpVerzeichnis = NewEdit("edFtpVerzeichnis");
    edFtpVerzeichnis->setText(QStringLiteral("/"));

    auto* layout = NewBoxLayout(gbFTP);
    layout->addWidget(band);
    layout->addWidget(gbFTPMode);
    auto* grid = NewFieldGrid();
    layout->addLayout(grid);
    // The labels say SFTP in both modes.
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"SFTP S&erver:", edFtpServer},           {"SFTP Ben&utzer:", edFtpBenutzer},
        {"SFTP Pass&wort:", edFtpPasswort},       {"SFTP Po&rt:", edFtpPort},
        {"SFTP &Verzeichnis:", edFtpVerzeichnis},
    };
    for (const auto& [text, edit] : rows) {
        edit->setParent(gbFTP);
        AddGridRow(grid, QString::fromUtf8(text), edit);
    }
    return gbFTP;
}

QGroupBox* TKVEX_QR_RozazivazudurDlg::CreateModellBox() {
    gbModell = new QGroupBox(QStringLiteral("Flugmodell"), tsModelldaten);
    gbModell->setObjectName(QStringLiteral("gbModell"));
    QFrame* band = NewTitleBand(new QLabel(QStringLiteral("Modell")), nullptr, gbModell);

    edModellBezeichnung = NewEdit("edModellBezeichnung");
    lbModellTypen = NewCheckList("lbModellTypen", gbModell);
    lbModellMotorTypen = NewCheckList("lbModellMotorTypen", gbModell);
    cbGewichtsklasse = new QComboBox(gbModell);
    cbGewichtsklasse->setObjectName(QStringLiteral("cbGewichtsklasse"));
    cbFrequenz = new QComboBox(gbModell);
    cbFrequenz->setObjectName(QStringLiteral("cbFrequenz"));
    edPilotenname = NewEdit("edPilotenname");
    edPilotenname->setMaxLength(50);
    edKanal = NewEdit("edKanal");
    edKanal->setMaxLength(20);
    cbSchulungsnachweisVorhanden =
        new QCheckBox(QStringLiteral("Pilot hat &Schulungsnachweis"), gbModell);
    cbSchulungsnachweisVorhanden->setObjectName(QStringLiteral("cbSchulungsnachweisVorhanden"));
    cbEinzelflugerfassung = new QCheckBox(QStringLiteral("&Einzelflugerfassung (Timer)"), gbModell);
    cbEinzelflugerfassung->setObjectName(QStringLiteral("cbEinzelflugerfassung"));

    // Two equal columns; each cell is a fixed-height box of its label over its field.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    const auto place = [&](int row, int column, int span, int height, const char* labelText,
                           QWidget* field) {
        auto* cell = new QWidget(gbModell);
        cell->setFixedHeight(height);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 2, 0, 2);
        cellLayout->setSpacing(2);
        if (labelText != nullptr) {
            QLabel* label = NewFieldLabel(QString::fromUtf8(labelText), cell);
            TieLabelToField(label, field);
            cellLayout->addWidget(label);
        }
        field->setParent(cell);
        const bool fills = qobject_cast<QListWidget*>(field) != nullptr;
        cellLayout->addWidget(field, fills ? 1 : 0);
        if (!fills) {
            cellLayout->addStretch(1);
        }
        grid->addWidget(cell, row, column, 1, span);
    };
    place(0, 0, 2, 80, "&Bezeichnung:", edModellBezeichnung);
    place(1, 0, 1, 200, "&Modell Typen:", lbModellTypen);
    place(1, 1, 1, 200, "M&otor Typen:", lbModellMotorTypen);
    place(2, 0, 1, 80, "Ge&wichtsklasse:", cbGewichtsklasse);
    place(2, 1, 1, 80, "&Frequenz:", cbFrequenz);
    place(3, 0, 1, 80, "&Pilotenname:", edPilotenname);
    place(3, 1, 1, 80, "K&anal:", edKanal);
    place(4, 0, 1, 50, nullptr, cbSchulungsnachweisVorhanden);
    place(4, 1, 1, 50, nullptr, cbEinzelflugerfassung);

    auto* layout = NewBoxLayout(gbModell);
    layout->addWidget(band);
    layout->addLayout(grid);
    return gbModell;
}

void TKVEX_QR_RozazivazudurDlg::ConnectHandlers() {
    connect(btGenerateQRCode, &QPushButton::clicked, this,
            &TKVEX_QR_RozazivazudurDlg::btGenerateQRCodeClick);
    connect(btCopyQR, &QPushButton::clicked, this, &TKVEX_QR_RozazivazudurDlg::btCopyQRClick);
    connect(btCopyQRText, &QPushButton::clicked, this,
            &TKVEX_QR_RozazivazudurDlg::btCopyQRTextClick);
    // Qt reports an exclusive switch as the loser's toggled(false), then the winner's
    // toggled(true); the handler runs for both.
    connect(rbSFTPMode, &QRadioButton::toggled, this, &TKVEX_QR_RozazivazudurDlg::FTPModeChange);
    connect(rbFTPSMode, &QRadioButton::toggled, this, &TKVEX_QR_RozazivazudurDlg::FTPModeChange);
    connect(TabControl1, &QTabWidget::currentChanged, this,
            &TKVEX_QR_RozazivazudurDlg::TabControl1Change);
    connect(mnuInfo, &QAction::triggered, this, &TKVEX_QR_RozazivazudurDlg::mnuInfoClick);
    connect(mnuQrOeffnen, &QAction::triggered, this, &TKVEX_QR_RozazivazudurDlg::mnuQrOeffnenClick);
    connect(mnuQrAusZwischenablage, &QAction::triggered, this,
            &TKVEX_QR_RozazivazudurDlg::mnuQrAusZwischenablageClick);
    connect(mnuSpeichernUnter, &QAction::triggered, this,
            &TKVEX_QR_RozazivazudurDlg::mnuSpeichernUnterClick);
    connect(btSaveQR, &QPushButton::clicked, this,
            &TKVEX_QR_RozazivazudurDlg::mnuSpeichernUnterClick);
    connect(mnuDrucken, &QAction::triggered, this, &TKVEX_QR_RozazivazudurDlg::mnuDruckenClick);
    fDragSource = new TQrDragSource(rctQR, ImageBigFtpCode, [this]() -> QMimeData* {
        return fSymbolShown ? QrMimeData(fMakeQrText) : nullptr;
    });
    connect(edLatitude, &QLineEdit::editingFinished, this,
            &TKVEX_QR_RozazivazudurDlg::edLatitudeExit);
    connect(edLongitude, &QLineEdit::editingFinished, this,
            &TKVEX_QR_RozazivazudurDlg::edLongitudeExit);

    // Return moves on to the next field everywhere but in the pilot's name, where it generates,
    // as Strg+G does anywhere in the window.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (edit != edPilotenname) {
            connect(edit, &QLineEdit::returnPressed, this,
                    &TKVEX_QR_RozazivazudurDlg::EditReturnPressed);
        }
    }
    connect(edPilotenname, &QLineEdit::returnPressed, btGenerateQRCode, &QPushButton::click);
    AnnounceCheckListChanges(lbModellTypen);
    AnnounceCheckListChanges(lbModellMotorTypen);
    auto* generate = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    generate->setObjectName(QStringLiteral("scGenerateQRCode"));
    connect(generate, &QShortcut::activated, btGenerateQRCode, &QPushButton::click);
    // Qt's tab widget changes the tab on Strg+Tab; Strg+Bild ab/auf do so too, as elsewhere.
    for (const auto& [key, step] :
         {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
        auto* turn = new QShortcut(QKeySequence(Qt::CTRL | key), TabControl1);
        turn->setContext(Qt::WidgetWithChildrenShortcut);
        connect(turn, &QShortcut::activated, this, [this, step = step] {
            const int count = TabControl1->count();
            TabControl1->setCurrentIndex((TabControl1->currentIndex() + step + count) % count);
        });
    }
    btGenerateQRCode->setToolTip(QStringLiteral("Generiere QR Code (%1)")
                                     .arg(generate->key().toString(QKeySequence::NativeText)));
}

// Tab and Return follow the form row by row, left to right, top to bottom, then the buttons.
// Hidden controls are skipped, so every tab walks only its own fields.
void TKVEX_QR_RozazivazudurDlg::SetTabOrder() {
    QList<QWidget*> order = {TabControl1->tabBar(),
                             edOrtsbezeichnung,
                             edOrtStrasse,
                             edOrtPlz,
                             edOrtOrt,
                             edLatitude,
                             edLongitude,
                             rbSFTPMode,
                             rbFTPSMode,
                             cbFtpGastZugang,
                             edFtpServer,
                             edFtpBenutzer,
                             edFtpPasswort,
                             edFtpPort,
                             edFtpVerzeichnis,
                             edModellBezeichnung,
                             lbModellTypen,
                             lbModellMotorTypen,
                             cbGewichtsklasse,
                             cbFrequenz,
                             edPilotenname,
                             edKanal,
                             cbSchulungsnachweisVorhanden,
                             cbEinzelflugerfassung};
    const QLayout* bar = pBottom->layout();
    for (int i = 0; i < bar->count(); ++i) {
        if (QWidget* button = bar->itemAt(i)->widget()) {
            order << button;
        }
    }
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// --- Handlers ------------------------------------------------------------------------------

void TKVEX_QR_RozazivazudurDlg::FormCreate() {
    fMakeQrText.clear();
    lbQRText->clear();
    TabControl1->setCurrentWidget(tsFTPDaten);
    FillModellListen();
    ResetQrImage();
}

void TKVEX_QR_RozazivazudurDlg::FormResize() {
    // A shown symbol is drawn again at the new size rather than left as a white picture that
    // "Kopiere QR Grafik" would still copy.
    if (fSymbolShown && DrawQrCode()) {
        return;
    }
    ResetQrImage();
}

bool TKVEX_QR_RozazivazudurDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ImageBigFtpCode && event->type() == QEvent::Resize) {
        FormResize();
    }
    if ((watched == gbQRCode || watched == fQrTextScroll) && event->type() == QEvent::Resize) {
        FitPayloadText();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TKVEX_QR_RozazivazudurDlg::btGenerateQRCodeClick() {
    QWidget* tab = TabControl1->currentWidget();
    if (tab == tsFTPDaten) {
        BuildFtpQrText();
    } else if (tab == tsModelldaten) {
        BuildModellQrText();
    } else if (tab == tsGelaendeDaten) {
        BuildGelaendeQrText();
    }
}

void TKVEX_QR_RozazivazudurDlg::btCopyQRClick() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    // A symbol too fine for the 200 × 200 bitmap goes over in whole pixels per module.
    clipboard->setImage(QrClipboardImage(fQrPicture, QrModulesOf(fMakeQrText, QrPictureQuietZone)));
}

void TKVEX_QR_RozazivazudurDlg::btCopyQRTextClick() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    clipboard->setText(ToQString(fMakeQrText));
}

void TKVEX_QR_RozazivazudurDlg::FTPModeChange() {
    // Only the sender counts, not whether it gained or lost the selection.
    const QObject* button = sender();
    if (button == rbSFTPMode && edFtpPort->text() == QLatin1String("21")) {
        edFtpPort->setText(QStringLiteral("22"));
    }
    if (button == rbFTPSMode && edFtpPort->text() == QLatin1String("22")) {
        edFtpPort->setText(QStringLiteral("21"));
    }
    BuildFtpQrText();
}

void TKVEX_QR_RozazivazudurDlg::TabControl1Change() {
    ClearQrCode();
    QWidget* tab = TabControl1->currentWidget();
    QVBoxLayout* target = nullptr;
    if (tab == tsFTPDaten) {
        target = fFtpTabLayout;
        lbBigQrCodeCaption->setText(QStringLiteral("Server FTP QR-Code"));
    } else if (tab == tsModelldaten) {
        lbBigQrCodeCaption->setText(QStringLiteral("Modell QR-Code"));
    } else if (tab == tsGelaendeDaten) {
        target = fGelaendeTabLayout;
        lbBigQrCodeCaption->setText(QStringLiteral("Gelände QR-Code"));
    }
    // One site box serves both tabs, so the values typed on one are those of the other.
    if (target != nullptr && gbGelaende->parentWidget() != tab) {
        if (QLayout* previous = gbGelaende->parentWidget()->layout()) {
            previous->removeWidget(gbGelaende);
        }
        target->insertWidget(0, gbGelaende);
        gbGelaende->show();
    }
}

void TKVEX_QR_RozazivazudurDlg::mnuInfoClick() {
    const auto dialog = std::make_unique<TKVEXLizenzInfoDlg>();
    dialog->SetDatenschutzVisible(false);
    dialog->memLizenzInfo->appendPlainText(QString());
    dialog->memLizenzInfo->appendPlainText(
        QStringLiteral("Es werden keine Daten gespeichert, daher bedarf es keiner "
                       "Datenschutzerklärung!"));
    dialog->Execute(kAppName, SupportMail());
}

void TKVEX_QR_RozazivazudurDlg::mnuQrOeffnenClick() {
    const QString path = fOpenFileChooser
                             ? fOpenFileChooser()
                             : QFileDialog::getOpenFileName(this, QStringLiteral("QR-Code öffnen"),
                                                            QString(), QrPictureFileFilter());
    if (path.isEmpty()) {
        return;
    }
    ImportQrPicture(LoadQrPicture(path));
}

void TKVEX_QR_RozazivazudurDlg::mnuQrAusZwischenablageClick() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (mime == nullptr) {
        ShowMessage(QStringLiteral("Die Zwischenablage enthält kein Bild."));
        return;
    }
    const TQrSchritt<QImage> picture = QrPictureFromMime(*mime);
    // A payload copied as text ("Kopiere QR als Text") is read as its symbol would be.
    if (!picture.Wert && mime->hasText() && !mime->hasUrls() && !mime->hasImage()) {
        ImportQrPayload(ReadQrPayloadText(mime->text().toStdU16String()));
        return;
    }
    ImportQrPicture(picture);
}

void TKVEX_QR_RozazivazudurDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Our own picture dragged out and let go over the window is not read back in.
    const QMimeData* mime = event->mimeData();
    if (event->source() == nullptr && (mime->hasUrls() || mime->hasImage())) {
        event->acceptProposedAction();
    }
}

void TKVEX_QR_RozazivazudurDlg::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    ImportQrPicture(QrPictureFromMime(*event->mimeData()));
}

void TKVEX_QR_RozazivazudurDlg::ImportQrPicture(const TQrSchritt<QImage>& picture) {
    if (!picture.Wert) {
        ShowMessage(picture.Message);
        return;
    }
    ImportQrPayload(ReadQrPicture(*picture.Wert));
}

void TKVEX_QR_RozazivazudurDlg::ImportQrPayload(const TQrSchritt<TGelesenerPayload>& payload) {
    const QString message =
        payload.Wert ? ApplyQrPayload(*this, *payload.Wert, Today()) : payload.Message;
    if (!message.isEmpty()) {
        ShowMessage(message);
    }
}

void TKVEX_QR_RozazivazudurDlg::mnuSpeichernUnterClick() {
    if (!fSymbolShown) {
        return;
    }
    TQrSaveRequest proposal = fLastSave;
    proposal.Path =
        QDir(proposal.Path)
            .filePath(fQrFileBaseName + QLatin1Char('.') + QrFileSuffix(proposal.Format));
    const std::optional<TQrSaveRequest> request =
        fSaveRequester ? fSaveRequester(proposal) : AskQrSaveRequest(this, proposal);
    if (!request) {
        return;
    }
    fLastSave = *request;
    fLastSave.Path = QFileInfo(request->Path).absolutePath();
    const QByteArray bytes = QrFileBytes(*request, fQrCard);
    const QString failure =
        bytes.isEmpty() ? QStringLiteral("Der QR-Code konnte nicht als Datei aufbereitet werden.")
                        : WriteQrFileAtomically(request->Path, bytes);
    if (!failure.isEmpty()) {
        ShowMessage(failure);
    }
}

void TKVEX_QR_RozazivazudurDlg::mnuDruckenClick() {
    if (!fSymbolShown) {
        return;
    }
    TQrCard card = fQrCard;
    card.SymbolMillimetres = fLastSave.SymbolMillimetres;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(card.Caption);
    std::optional<QString> failure;
    if (fPrintRequester) {
        if (fPrintRequester(printer, card)) {
            failure = PrintQrCardTo(printer, card);
        }
    } else {
        failure = ExecQrPrintPreview(this, printer, card);
    }
    fLastSave.SymbolMillimetres = card.SymbolMillimetres;
    if (failure && !failure->isEmpty()) {
        ShowMessage(*failure);
    }
}

void TKVEX_QR_RozazivazudurDlg::edLatitudeExit() {
    // The coordinate is read when the payload is built; leaving the field changes nothing.
}

void TKVEX_QR_RozazivazudurDlg::edLongitudeExit() {}

void TKVEX_QR_RozazivazudurDlg::EditReturnPressed() {
    focusNextChild();
}

// --- Form and picture ----------------------------------------------------------------------

TGelaendeFelder TKVEX_QR_RozazivazudurDlg::ReadGelaendeFelder() const {
    TGelaendeFelder felder;
    felder.Ortsbezeichnung = ToU16(edOrtsbezeichnung->text());
    felder.OrtStrasse = ToU16(edOrtStrasse->text());
    felder.OrtPlz = ToU16(edOrtPlz->text());
    felder.OrtOrt = ToU16(edOrtOrt->text());
    felder.Latitude = ToU16(edLatitude->text());
    felder.Longitude = ToU16(edLongitude->text());
    return felder;
}

TFtpFelder TKVEX_QR_RozazivazudurDlg::ReadFtpFelder() const {
    TFtpFelder felder;
    felder.FtpServer = ToU16(edFtpServer->text());
    felder.FtpBenutzer = ToU16(edFtpBenutzer->text());
    felder.FtpPasswort = ToU16(edFtpPasswort->text());
    felder.FtpPort = ToU16(edFtpPort->text());
    felder.FtpVerzeichnis = ToU16(edFtpVerzeichnis->text());
    felder.FtpGastZugang = cbFtpGastZugang->isChecked();
    felder.FtpsMode = rbFTPSMode->isChecked();
    return felder;
}

TModellFelder TKVEX_QR_RozazivazudurDlg::ReadModellFelder() const {
    TModellFelder felder;
    felder.ModellTypen = TFlugModellTypen(CheckedItemsToSet(lbModellTypen));
    felder.MotorTypen = TModellMotorTypen(CheckedItemsToSet(lbModellMotorTypen));
    felder.Gewichtsklasse = cbGewichtsklasse->currentIndex();
    felder.Frequenz = cbFrequenz->currentIndex();
    felder.Kanal = ToU16(edKanal->text());
    felder.Pilotenname = ToU16(edPilotenname->text());
    felder.ModellBezeichnung = ToU16(edModellBezeichnung->text());
    felder.SchulungsnachweisVorhanden = cbSchulungsnachweisVorhanden->isChecked();
    felder.Einzelflugerfassung = cbEinzelflugerfassung->isChecked();
    return felder;
}

void TKVEX_QR_RozazivazudurDlg::FillModellListen() {
    const QSignalBlocker blockMotor(lbModellMotorTypen);
    const QSignalBlocker blockTypen(lbModellTypen);
    const QSignalBlocker blockFrequenz(cbFrequenz);
    const QSignalBlocker blockGewicht(cbGewichtsklasse);
    const UpdatesSuspended suspendMotor(lbModellMotorTypen);
    const UpdatesSuspended suspendTypen(lbModellTypen);
    const UpdatesSuspended suspendFrequenz(cbFrequenz);
    const UpdatesSuspended suspendGewicht(cbGewichtsklasse);

    // Entries stand in ordinal order, so an entry's index is its member's ordinal.
    lbModellMotorTypen->clear();
    for (int i = 0; i < MemberCount<TModellMotorTyp>; ++i) {
        TModellMotorTypen set;
        set.Include(static_cast<TModellMotorTyp>(i));
        AddCheckEntry(lbModellMotorTypen, ModellMotorTypenToText(set, false, false, u", "));
    }
    lbModellTypen->clear();
    for (int i = 0; i < MemberCount<TFlugModellTyp>; ++i) {
        TFlugModellTypen set;
        set.Include(static_cast<TFlugModellTyp>(i));
        AddCheckEntry(lbModellTypen, FlugModellTypenToText(set, false, false, u", "));
    }
    cbFrequenz->clear();
    for (int i = 0; i < MemberCount<TFrequenz>; ++i) {
        TFrequenzen set;
        set.Include(static_cast<TFrequenz>(i));
        cbFrequenz->addItem(ToQString(FrequenzenToText(set, false, false, true)));
    }
    cbFrequenz->setCurrentIndex(static_cast<int>(TFrequenz::f_2400MHz));
    cbGewichtsklasse->clear();
    for (int i = 0; i < MemberCount<TGewichtsKlasse>; ++i) {
        TGewichtsKlassen set;
        set.Include(static_cast<TGewichtsKlasse>(i));
        cbGewichtsklasse->addItem(ToQString(GewichtsKlassenToText(set, false, false)));
    }
    cbGewichtsklasse->setCurrentIndex(static_cast<int>(TGewichtsKlasse::kg_bis_12kg));
}

uint8_t TKVEX_QR_RozazivazudurDlg::CheckedItemsToSet(const QListWidget* list) {
    uint8_t bits = 0;
    for (int k = 0; k < list->count() && k <= 7; ++k) {
        if (list->item(k)->checkState() == Qt::Checked) {
            bits = static_cast<uint8_t>(bits | (1u << k));
        }
    }
    return bits;
}

QDate TKVEX_QR_RozazivazudurDlg::Today() const {
    return fTodaySource ? fTodaySource() : QDate::currentDate();
}

void TKVEX_QR_RozazivazudurDlg::BuildFtpQrText() {
    const TFtpFelder ftp = ReadFtpFelder();
    const TGelaendeFelder gelaende = ReadGelaendeFelder();
    const TPayloadResult result =
        MakeFtpQrText(ftp, gelaende, DatumOf(Today()), SystemDecimalSeparator());
    fMakeQrText = result.Text;
    fQrCard =
        TQrCard{QStringLiteral("Server FTP QR-Code"), fMakeQrText, QrCardFacts(ftp, gelaende)};
    fQrFileBaseName = QrSafeFileBaseName(ToQString(gelaende.Ortsbezeichnung),
                                         QStringLiteral("Server-FTP-QR-Code"));
    ShowQrCode(MessageOf(result, MsgFtpFelderFehlen));
}

void TKVEX_QR_RozazivazudurDlg::BuildModellQrText() {
    const TModellFelder modell = ReadModellFelder();
    const TPayloadResult result = MakeModellQrText(modell);
    fMakeQrText = result.Text;
    fQrCard = TQrCard{QStringLiteral("Modell QR-Code"), fMakeQrText, QrCardFacts(modell)};
    fQrFileBaseName =
        QrSafeFileBaseName(ToQString(modell.ModellBezeichnung), QStringLiteral("Modell-QR-Code"));
    ShowQrCode(MessageOf(result, MsgKeineModelldaten));
}

void TKVEX_QR_RozazivazudurDlg::BuildGelaendeQrText() {
    const TGelaendeFelder gelaende = ReadGelaendeFelder();
    const TPayloadResult result = MakeGelaendeQrText(gelaende, SystemDecimalSeparator());
    fMakeQrText = result.Text;
    fQrCard = TQrCard{QStringLiteral("Gelände QR-Code"), fMakeQrText, QrCardFacts(gelaende)};
    fQrFileBaseName =
        QrSafeFileBaseName(ToQString(gelaende.Ortsbezeichnung), QStringLiteral("Gelände-QR-Code"));
    ShowQrCode(MessageOf(result, MsgKeineGelaendebezeichnung));
}

void TKVEX_QR_RozazivazudurDlg::ShowQrCode(const QString& message) {
    if (fMakeQrText.empty()) {
        ClearQrCode();
        ShowMessageAndReturnTo(message, FieldAtFault(message));
    } else if (DrawQrCode()) {
        fSymbolShown = true;
        btCopyQR->setEnabled(true);
        btCopyQRText->setEnabled(true);
        ImageBigFtpCode->setAccessibleDescription(
            QrPictureDescription(lbBigQrCodeCaption->text(), QrSubject()));
        SetExportEnabled(true);
    } else {
        // No QR version holds the payload: there is nothing valid to show or copy.
        fMakeQrText.clear();
        ClearQrCode();
        ShowMessageAndReturnTo(kDatenZuLang, nullptr);
    }
    lbQRText->setText(ToQString(fMakeQrText));
    FitPayloadText();
}

// What the symbol is about, as the user named it on the active tab.
QString TKVEX_QR_RozazivazudurDlg::QrSubject() const {
    const QWidget* tab = TabControl1->currentWidget();
    if (tab == tsFTPDaten) {
        return edFtpServer->text();
    }
    if (tab == tsModelldaten) {
        return edModellBezeichnung->text();
    }
    return edOrtsbezeichnung->text();
}

// The field a refusal is about on the active tab, or none.
QWidget* TKVEX_QR_RozazivazudurDlg::FieldAtFault(const QString& message) const {
    QWidget* tab = TabControl1->currentWidget();
    // A refused ";" names its field by the field's label.
    for (QWidget* field : tab->findChildren<QWidget*>()) {
        const QString name = field->accessibleName();
        if (!name.isEmpty() && field->isVisibleTo(tab) &&
            message.contains(QLatin1Char('"') + name + QLatin1Char('"'))) {
            return field;
        }
    }
    const std::u16string text = ToU16(message);
    if (text == MsgFtpFelderFehlen) {
        for (QLineEdit* edit :
             {edFtpServer, edFtpBenutzer, edFtpPasswort, edFtpPort, edFtpVerzeichnis}) {
            if (edit->text().isEmpty()) {
                return edit;
            }
        }
    } else if (text == MsgKeineModelldaten) {
        return CheckedItemsToSet(lbModellTypen) == 0 ? lbModellTypen : lbModellMotorTypen;
    } else if (text == MsgKeineGelaendebezeichnung) {
        return edOrtsbezeichnung;
    }
    return nullptr;
}

// After the message the focus goes to the field at fault, else back where it was.
void TKVEX_QR_RozazivazudurDlg::ShowMessageAndReturnTo(const QString& message, QWidget* field) {
    const QPointer<QWidget> target = field != nullptr ? field : focusWidget();
    ShowMessage(message);
    if (target != nullptr && target->isVisible() && target->isEnabled()) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

// Sizes the payload label to hold every line of its text: lines wrap at the area's width, and a
// word wider than the area widens the label. The area follows the label's height between 48
// pixels and a quarter of the QR area, and scrolls where the label is larger.
void TKVEX_QR_RozazivazudurDlg::FitPayloadText() {
    const int most = std::max(kPayloadLabelHeight, gbQRCode->height() / 4);
    const int barHeight = fQrTextScroll->horizontalScrollBar()->sizeHint().height();
    const int longestWord = lbQRText->minimumSizeHint().width();
    const auto layOut = [&](int areaWidth, int* width, int* height) {
        *width = std::max(areaWidth, longestWord);
        *height = lbQRText->heightForWidth(*width);
        return *height + (*width > areaWidth ? barHeight : 0);
    };
    int width = 0;
    int height = 0;
    int areaHeight = layOut(fQrTextScroll->width(), &width, &height);
    if (areaHeight > most) {
        // The vertical scroll bar takes its width from the lines.
        const int barWidth = fQrTextScroll->verticalScrollBar()->sizeHint().width();
        layOut(fQrTextScroll->width() - barWidth, &width, &height);
    }
    areaHeight = std::clamp(areaHeight, kPayloadLabelHeight, most);
    fQrTextScroll->setFixedHeight(areaHeight);
    const int shown = areaHeight - (width > fQrTextScroll->width() ? barHeight : 0);
    lbQRText->resize(width, std::max(height, shown));
}

void TKVEX_QR_RozazivazudurDlg::ClearQrCode() {
    fSymbolShown = false;
    fQrPicture.fill(Qt::white);
    SetQrPicture(fQrPicture);
    btCopyQR->setEnabled(false);
    btCopyQRText->setEnabled(false);
    SetExportEnabled(false);
    lbQRText->clear();
    ImageBigFtpCode->setAccessibleDescription(NoQrPictureDescription());
    FitPayloadText();
}

void TKVEX_QR_RozazivazudurDlg::ResetQrImage() {
    SetQrPicture(MakeBlankQrPicture(QrPictureSide(ImageBigFtpCode->size())));
}

bool TKVEX_QR_RozazivazudurDlg::DrawQrCode() {
    bool hasSymbol = false;
    const QImage picture = ::DrawQrCode(ImageBigFtpCode->size(), fMakeQrText, &hasSymbol);
    SetQrPicture(picture, hasSymbol ? fMakeQrText : std::u16string());
    return hasSymbol;
}

void TKVEX_QR_RozazivazudurDlg::SetQrPicture(const QImage& picture, const std::u16string& text) {
    fQrPicture = picture;
    ImageBigFtpCode->ShowQrPicture(fQrPicture, text);
}

void TKVEX_QR_RozazivazudurDlg::SetExportEnabled(bool enabled) {
    btSaveQR->setEnabled(enabled);
    mnuSpeichernUnter->setEnabled(enabled);
    mnuDrucken->setEnabled(enabled);
}

void TKVEX_QR_RozazivazudurDlg::ShowMessage(const QString& message) {
    if (fMessageSink) {
        fMessageSink(message);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kAppName, message, QMessageBox::Ok, this);
    box.exec();
}
