/*
 * Builds the main window and runs it. The constructor creates the menu, the three input pages with
 * the symbol panel and the bottom buttons, then sets the tab order and the signal handlers, and
 * selects the first tab last. Generating reads the current page, builds a payload and hands it to
 * the panel; the panel's SymbolShownChanged signal then enables or disables copying, saving and
 * printing. Reading a code in, from a file, the clipboard or a drop, turns a picture into a
 * payload, applies it to the page of its kind and generates there. Messages, today's date, file
 * choice, saving and printing each go through a settable hook and fall back to the real dialog or
 * clock when it is empty.
 */
#include "Main.h"

#include "Accessibility.h"
#include "FormStyle.h"
#include "KVEXInfoFrm.h"
#include "Konsole.h"
#include "Logos.h"
#include "QrDialogs.h"
#include "QrImport.h"
#include "QrRenderer.h"
#include "QrSammeldruckDlg.h"
#include "QrZbar.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Pixel sizes of the layout: the client area, the fixed width of the input column and the fixed
// height of the button bar.
constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 710;
constexpr int kLeftWidth = 610;
constexpr int kBottomHeight = 39;

// Adds a save or print entry that starts disabled; SetSymbolControlsEnabled switches it together
// with the buttons tied to a shown symbol.
QAction* NewFileAction(const char* name, const QString& text, QKeySequence shortcut, QMenu* menu) {
    auto* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setEnabled(false); // only while a symbol is shown
    return action;
}

} // namespace

// Order matters: SetTabOrder and ConnectHandlers use widgets that CreateControls makes, and
// FormCreate runs last, on a form that is fully wired.
TKVEX_QR_RozazivazudurDlg::TKVEX_QR_RozazivazudurDlg(QWidget* parent) : QMainWindow(parent) {
    // The first save proposes the pictures folder; later ones the folder saved to last.
    fLastSave.Path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // A missing pictures location, or one that does not exist on disk, falls back to the home
    // folder.
    if (fLastSave.Path.isEmpty() || !QDir(fLastSave.Path).exists()) {
        fLastSave.Path = QDir::homePath();
    }
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    FormCreate();
}

TKVEX_QR_RozazivazudurDlg::~TKVEX_QR_RozazivazudurDlg() = default;

// Each setter replaces its hook; an empty function restores the default, because every use checks
// the function before calling it.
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

// Static, so it needs no window; mnuInfoClick passes it to the licence dialog.
QString TKVEX_QR_RozazivazudurDlg::SupportMail() {
    return QStringLiteral("support@torvix-vereinssoftware.example");
}

// --- Building the form ---------------------------------------------------------------------

void TKVEX_QR_RozazivazudurDlg::CreateControls() {
    // Child widgets inherit this 14-pixel font unless they set their own.
    setWindowTitle(KvexAppName());
    setWindowIcon(QIcon(MakeKvexLogo(64)));
    QFont windowFont = font();
    windowFont.setPixelSize(14);
    setFont(windowFont);
    CreateMenu();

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

    // The pages are made without a parent, and addTab below reparents them into the tab widget.
    // The site page gets the server page's site box, so both tabs edit the same fields.
    fFtpPage = new TFtpPage;
    fModellPage = new TModellPage;
    fGelaendePage = new TGelaendePage(fFtpPage->GelaendeBox());
    // The tabs appear in this order, so the server tab is index 0; each title comes from the
    // page's kind through QrArtInfo.
    for (TFormPage* page :
         std::initializer_list<TFormPage*>{fFtpPage, fModellPage, fGelaendePage}) {
        TabControl1->addTab(page, QString::fromUtf8(QrArtInfo(page->Art()).TabTitle));
    }
    tsFTPDaten = fFtpPage;
    tsModelldaten = fModellPage;
    tsGelaendeDaten = fGelaendePage;
    // Copies the pages' control pointers into the window's own control bases, so names such as
    // edPilotenname and rbSFTPMode reach the pages' widgets. This must come after the pages exist
    // and before ConnectHandlers uses those names.
    static_cast<TGelaendeControls&>(*this) = *fFtpPage->GelaendeBox();
    static_cast<TFtpControls&>(*this) = *fFtpPage;
    static_cast<TModellControls&>(*this) = *fModellPage;

    fPanel = new TQrSymbolPanel(client);
    static_cast<TQrPanelControls&>(*this) = *fPanel;

    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->addWidget(pLeft);
    upper->addWidget(fPanel, 1);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    clientLayout->addLayout(upper, 1);
    clientLayout->addWidget(CreateBottomBar());

    // The height adds the menu bar's preferred height so that the client area itself gets
    // kClientHeight: for example, 710 plus a 24-pixel bar gives 734.
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
}

void TKVEX_QR_RozazivazudurDlg::CreateMenu() {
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
    // Batch printing stays enabled at all times, because it works from a table and not from a
    // shown symbol.
    mnuSammeldruck = mnuDatei->addAction(QStringLiteral("Sammeldruck aus &Tabelle…"));
    mnuSammeldruck->setObjectName(QStringLiteral("mnuSammeldruck"));
    // Info sits directly on the menu bar, so a single click triggers it without opening a menu.
    mnuInfo = new QAction(QStringLiteral("&Info"), this);
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
    MainMenu1->addAction(mnuInfo);
}

QWidget* TKVEX_QR_RozazivazudurDlg::CreateBottomBar() {
    // Parents to the central widget, which CreateControls sets before calling this.
    pBottom = new QWidget(centralWidget());
    pBottom->setObjectName(QStringLiteral("pBottom"));
    pBottom->setFixedHeight(kBottomHeight);
    btGenerateQRCode = new QPushButton(QStringLiteral("&Generiere QR Code"), pBottom);
    btGenerateQRCode->setObjectName(QStringLiteral("btGenerateQRCode"));
    btCopyQR = new QPushButton(QStringLiteral("&Kopiere QR Grafik"), pBottom);
    btCopyQR->setObjectName(QStringLiteral("btCopyQR"));
    // The copy and save buttons start disabled, like the file actions; SetSymbolControlsEnabled
    // switches all of them together.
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
    // SetTabOrder reads this layout's widgets, so this list also fixes the buttons' tab order; the
    // stretch after them keeps the buttons to the left.
    for (QPushButton* button : {btGenerateQRCode, btCopyQR, btCopyQRText, btSaveQR}) {
        button->setMinimumWidth(190);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return pBottom;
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
    connect(mnuSammeldruck, &QAction::triggered, this,
            &TKVEX_QR_RozazivazudurDlg::mnuSammeldruckClick);
    // A resized picture area is redrawn at its new size.
    connect(fPanel, &TQrSymbolPanel::PictureResized, this, &TKVEX_QR_RozazivazudurDlg::FormResize);
    connect(fPanel, &TQrSymbolPanel::SymbolShownChanged, this,
            &TKVEX_QR_RozazivazudurDlg::SetSymbolControlsEnabled);
    connect(edLatitude, &QLineEdit::editingFinished, this,
            &TKVEX_QR_RozazivazudurDlg::edLatitudeExit);
    connect(edLongitude, &QLineEdit::editingFinished, this,
            &TKVEX_QR_RozazivazudurDlg::edLongitudeExit);

    // Return moves on to the next field everywhere but in the pilot's name, where it generates,
    // as Strg+G does anywhere in the window.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // findChildren reaches the line edits of every page, hidden tabs included, because the
        // pages are already descendants of the window.
        if (edit != edPilotenname) {
            connect(edit, &QLineEdit::returnPressed, this,
                    &TKVEX_QR_RozazivazudurDlg::EditReturnPressed);
        }
    }
    // Return in the name field clicks the button, so generating runs through the same clicked
    // signal as a mouse click.
    connect(edPilotenname, &QLineEdit::returnPressed, btGenerateQRCode, &QPushButton::click);
    auto* generate = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    generate->setObjectName(QStringLiteral("scGenerateQRCode"));
    connect(generate, &QShortcut::activated, btGenerateQRCode, &QPushButton::click);
    AddTabTurnKeys(TabControl1);
    // The tooltip reads the key back from the shortcut in the platform's notation, so the tooltip
    // and the shortcut always match.
    btGenerateQRCode->setToolTip(QStringLiteral("Generiere QR Code (%1)")
                                     .arg(generate->key().toString(QKeySequence::NativeText)));
}

// Tab and Return follow the form row by row, left to right, top to bottom, then the buttons.
// Hidden controls are skipped, so every tab walks only its own fields.
void TKVEX_QR_RozazivazudurDlg::SetTabOrder() {
    // The tab bar comes first, so Tab from it enters the current page's fields.
    QList<QWidget*> order = {TabControl1->tabBar()};
    for (const TFormPage* page :
         std::initializer_list<const TFormPage*>{fFtpPage, fModellPage, fGelaendePage}) {
        order << page->TabChain();
    }
    // Only layout items that hold a widget are taken; the trailing stretch holds none.
    const QLayout* bar = pBottom->layout();
    for (int i = 0; i < bar->count(); ++i) {
        if (QWidget* button = bar->itemAt(i)->widget()) {
            order << button;
        }
    }
    // Each call links one widget to the next, giving a single chain from the tab bar to the last
    // button.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// --- Handlers ------------------------------------------------------------------------------

void TKVEX_QR_RozazivazudurDlg::FormCreate() {
    // Starts on the server tab, fills the model lists once and leaves the panel blank.
    TabControl1->setCurrentWidget(tsFTPDaten);
    fModellPage->FillModellListen();
    fPanel->ResetQrImage();
}

void TKVEX_QR_RozazivazudurDlg::FormResize() {
    fPanel->Redraw();
}

// Builds from whichever tab is current; ImportQrPayload relies on this after it switches tabs.
void TKVEX_QR_RozazivazudurDlg::btGenerateQRCodeClick() {
    ShowQrCode(*CurrentPage());
}

void TKVEX_QR_RozazivazudurDlg::btCopyQRClick() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    // A symbol too fine for the 200 × 200 bitmap goes over in whole pixels per module.
    clipboard->setImage(
        QrClipboardImage(QrPicture(), QrModulesOf(MakeQrText(), QrPictureQuietZone)));
}

void TKVEX_QR_RozazivazudurDlg::btCopyQRTextClick() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    // Copies the last built payload, which is empty while no valid payload exists.
    clipboard->setText(QString::fromStdU16String(MakeQrText()));
}

void TKVEX_QR_RozazivazudurDlg::FTPModeChange() {
    // Only the sender counts, not whether it gained or lost the selection.
    fFtpPage->FollowModeWithPort(sender() == rbSFTPMode);
    ShowQrCode(*fFtpPage);
}

void TKVEX_QR_RozazivazudurDlg::TabControl1Change() {
    // The shown symbol belongs to the page being left, so it is cleared before the new page is
    // activated and the caption is set from its kind.
    fPanel->Clear();
    TFormPage* page = CurrentPage();
    // One site box serves both site tabs, so the values typed on one are those of the other.
    page->Activate();
    fPanel->SetCaption(QString::fromUtf8(QrArtInfo(page->Art()).Caption));
}

void TKVEX_QR_RozazivazudurDlg::mnuInfoClick() {
    // The dialog is held by a unique_ptr and is destroyed when the handler returns.
    const auto dialog = std::make_unique<TKVEXLizenzInfoDlg>();
    dialog->SetDatenschutzVisible(false);
    dialog->memLizenzInfo->appendPlainText(QString());
    dialog->memLizenzInfo->appendPlainText(
        QStringLiteral("Es werden keine Daten gespeichert, daher bedarf es keiner "
                       "Datenschutzerklärung!"));
    dialog->Execute(KvexAppName(), SupportMail());
}

void TKVEX_QR_RozazivazudurDlg::mnuQrOeffnenClick() {
    const QString path = fOpenFileChooser
                             ? fOpenFileChooser()
                             : QFileDialog::getOpenFileName(this, QStringLiteral("QR-Code öffnen"),
                                                            QString(), QrPictureFileFilter());
    // An empty path, from a cancelled dialog or from the chooser hook, ends the action without a
    // message.
    if (path.isEmpty()) {
        return;
    }
    ImportQrPicture(LoadQrPicture(path));
}

void TKVEX_QR_RozazivazudurDlg::mnuQrAusZwischenablageClick() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // No clipboard and no MIME data are both reported as a clipboard without a picture.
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
    // Anything else, including text that comes with an image or URL, takes the picture route,
    // which shows its own failure message.
    ImportQrPicture(picture);
}

void TKVEX_QR_RozazivazudurDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Our own picture dragged out and let go over the window is not read back in.
    const QMimeData* mime = event->mimeData();
    // Qt delivers a drop only after the enter event is accepted, so only outside drags carrying
    // files or an image reach dropEvent.
    if (event->source() == nullptr && (mime->hasUrls() || mime->hasImage())) {
        event->acceptProposedAction();
    }
}

void TKVEX_QR_RozazivazudurDlg::dropEvent(QDropEvent* event) {
    // The content has already passed dragEnterEvent's filter; content that holds no usable picture
    // ends in ImportQrPicture's message.
    event->acceptProposedAction();
    ImportQrPicture(QrPictureFromMime(*event->mimeData()));
}

void TKVEX_QR_RozazivazudurDlg::ImportQrPicture(const TQrSchritt<QImage>& picture) {
    // Both import routes meet here: a failed reading step shows its message, and a picture goes on
    // to the decoder.
    if (!picture.Wert) {
        ShowMessage(SichtbarerText(picture.Message));
        return;
    }
    ImportQrPayload(ReadQrPicture(*picture.Wert));
}

void TKVEX_QR_RozazivazudurDlg::ImportQrPayload(const TQrSchritt<TGelesenerPayload>& payload) {
    if (!payload.Wert) {
        // The refusal quotes the code's text, which anyone may have written.
        ShowMessage(SichtbarerText(payload.Message));
        return;
    }
    // A kind that no page claims falls back to the server page.
    TFormPage* page = PageOf(payload.Wert->Art);
    // Apply returns empty text when the page has taken the payload; only then is the tab switched,
    // the symbol generated there and the guest-date note, if any, made the message.
    QString message = page->Apply(*payload.Wert);
    if (message.isEmpty()) {
        TabControl1->setCurrentWidget(page);
        btGenerateQRCode->click();
        message = QrGastDatumHinweis(*payload.Wert, Today());
    }
    if (!message.isEmpty()) {
        ShowMessage(message);
    }
}

void TKVEX_QR_RozazivazudurDlg::mnuSpeichernUnterClick() {
    if (!fPanel->SymbolShown()) {
        return;
    }
    // The proposal joins the last folder with the symbol's base name and the last format's suffix:
    // for example, folder /home/u/Bilder, base name Verein and suffix png give
    // /home/u/Bilder/Verein.png.
    const TQrBuild& shown = fPanel->LastBuild();
    TQrSaveRequest proposal = fLastSave;
    proposal.Path =
        QDir(proposal.Path)
            .filePath(shown.FileBaseName + QLatin1Char('.') + QrFileSuffix(proposal.Format));
    const std::optional<TQrSaveRequest> request =
        fSaveRequester ? fSaveRequester(proposal) : AskQrSaveRequest(this, proposal);
    if (!request) {
        return;
    }
    // Replacing an existing file is settled before anything is written. The folder and the choices
    // are remembered even when writing fails, so the next proposal starts there.
    const TQrReplace replace = QrReplaceConfirmed(request->Path);
    fLastSave = *request;
    fLastSave.Path = QFileInfo(request->Path).absolutePath();
    // Empty bytes mean the card could not be encoded in the chosen format, and nothing is written.
    const QByteArray bytes = QrFileBytes(*request, shown.Card);
    const QString failure =
        bytes.isEmpty() ? QStringLiteral("Der QR-Code konnte nicht als Datei aufbereitet werden.")
                        : WriteQrFileAtomically(request->Path, bytes, replace);
    if (!failure.isEmpty()) {
        ShowMessage(failure);
    }
}

void TKVEX_QR_RozazivazudurDlg::mnuDruckenClick() {
    if (!fPanel->SymbolShown()) {
        return;
    }
    // Prints a copy of the shown card at the remembered symbol size; whatever size the dialog
    // leaves in the card is remembered for the next print and save.
    TQrCard card = fPanel->LastBuild().Card;
    card.SymbolMillimetres = fLastSave.SymbolMillimetres;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(card.Caption);
    // No value, for a cancelled test hook, and empty text, for a finished print, both pass
    // silently; only non-empty text is shown.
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

void TKVEX_QR_RozazivazudurDlg::mnuSammeldruckClick() {
    TQrSammeldruckDlg dialog(this);
    // The date comes through Today, so a fixed test date reaches the batch dialog too.
    dialog.SetToday(Today());
    dialog.exec();
}

void TKVEX_QR_RozazivazudurDlg::edLatitudeExit() {
    // The coordinate is read when the payload is built; leaving the field changes nothing.
}

void TKVEX_QR_RozazivazudurDlg::edLongitudeExit() {}

void TKVEX_QR_RozazivazudurDlg::EditReturnPressed() {
    // Moves the focus as Tab does, along the chain that SetTabOrder built.
    focusNextChild();
}

// --- Form and picture ----------------------------------------------------------------------

TFormPage* TKVEX_QR_RozazivazudurDlg::CurrentPage() const {
    // Every tab is one of the three TFormPage objects added in CreateControls, so the cast holds.
    return static_cast<TFormPage*>(TabControl1->currentWidget());
}

TFormPage* TKVEX_QR_RozazivazudurDlg::PageOf(TPayloadArt art) const {
    for (TFormPage* page :
         std::initializer_list<TFormPage*>{fFtpPage, fModellPage, fGelaendePage}) {
        if (page->Art() == art) {
            return page;
        }
    }
    // Reached only when no page has the requested kind.
    return fFtpPage;
}

QDate TKVEX_QR_RozazivazudurDlg::Today() const {
    return fTodaySource ? fTodaySource() : QDate::currentDate();
}

void TKVEX_QR_RozazivazudurDlg::ShowQrCode(const TFormPage& page) {
    // Builds from the page's values, today's date and the system decimal separator. A build the
    // panel cannot show yields its message, or the too-long notice when it has none, and the focus
    // goes to the field that the message names.
    const TQrBuild build = MakeQrBuild(page.Read(), Today(), SystemDecimalSeparator());
    if (fPanel->Show(build)) {
        return;
    }
    const QString message = build.Message.isEmpty() ? QrDatenZuLang() : build.Message;
    ShowMessageAndReturnTo(message, page.FieldAtFault(message));
}

void TKVEX_QR_RozazivazudurDlg::SetSymbolControlsEnabled(bool enabled) {
    for (QWidget* button : {btCopyQR, btCopyQRText, btSaveQR}) {
        button->setEnabled(enabled);
    }
    mnuSpeichernUnter->setEnabled(enabled);
    mnuDrucken->setEnabled(enabled);
}

// After the message the focus goes to the field at fault, else back where it was.
void TKVEX_QR_RozazivazudurDlg::ShowMessageAndReturnTo(const QString& message, QWidget* field) {
    // The target is taken before the box takes the focus; the QPointer becomes null if the widget
    // is deleted while the box is open.
    const QPointer<QWidget> target = field != nullptr ? field : focusWidget();
    ShowMessage(message);
    // Hidden or disabled widgets, such as a field on another tab, are not given focus.
    if (target != nullptr && target->isVisible() && target->isEnabled()) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

void TKVEX_QR_RozazivazudurDlg::ShowMessage(const QString& message) {
    // A set sink replaces the box entirely, so nothing modal opens.
    if (fMessageSink) {
        fMessageSink(message);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, KvexAppName(), message, QMessageBox::Ok, this);
    // Messages quote codes and file names: "<b>" in one is text, not markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
