#pragma once
// The tool's only window. Three input tabs (server with site, model, site alone) share one site
// group box; "Generiere QR Code" builds the payload of the active tab and shows its QR symbol
// with the payload text underneath, or the builder's message; the copy buttons put the picture
// or the payload on the clipboard while a symbol is shown; "Info" opens the licence dialog.

#include "FormPages.h"
#include "QrBuild.h"
#include "QrCard.h"
#include "QrExport.h"
#include "QrSymbolPanel.h"

#include <QDate>
#include <QImage>
#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;
class QTabWidget;
class QWidget;
class TQrDragSource;
struct TGelesenerPayload;
template <class T> struct TQrSchritt;

// The form's controls, named as their object names, are the pages' and the panel's: the window
// holds the same pointers and never writes those widgets itself.
class TKVEX_QR_RozazivazudurDlg : public QMainWindow,
                                  public TGelaendeControls,
                                  public TFtpControls,
                                  public TModellControls,
                                  public TQrPanelControls {
    Q_OBJECT

  public:
    explicit TKVEX_QR_RozazivazudurDlg(QWidget* parent = nullptr);
    ~TKVEX_QR_RozazivazudurDlg() override;

    // The last payload built; empty while no valid payload exists.
    const std::u16string& MakeQrText() const { return fPanel->LastBuild().Payload; }

    // The picture the image control shows: S × S, white while no symbol is shown.
    const QImage& QrPicture() const { return fPanel->Picture(); }

    // Where the window's modal messages go. Empty (the default): a message box with an OK
    // button. Tests record the messages here instead of clicking them away.
    void SetMessageSink(std::function<void(const QString&)> sink);

    // Where the window reads today's date for a guest access. Empty (the default): the system
    // clock. Tests fix the day here.
    void SetTodaySource(std::function<QDate()> today);

    // Where "QR-Code öffnen…" asks for the picture file. Empty (the default): a file dialog.
    // Tests answer with a path here instead; an empty path means the user cancelled.
    void SetOpenFileChooser(std::function<QString()> chooser);

    // Where "Speichern unter…" asks for the file. Empty (the default): the file dialog. Tests
    // answer with a request, or with nothing for a cancelled dialog.
    using TSaveRequester = std::function<std::optional<TQrSaveRequest>(const TQrSaveRequest&)>;
    void SetSaveRequester(TSaveRequester requester);

    // Where "Drucken…" asks for the printer and the size. Empty (the default): the print
    // preview with Qt's print dialog. Tests set up the printer (a PDF file) and the card's size
    // and return true to print, false for a cancelled dialog.
    using TPrintRequester = std::function<bool(QPrinter&, TQrCard&)>;
    void SetPrintRequester(TPrintRequester requester);

    // Drags the shown symbol out of the picture.
    TQrDragSource* QrDragSource() const { return fPanel->DragSource(); }

    // The support address the licence dialog names.
    static QString SupportMail();

    // The window's own controls, named as their object names.
    QMenuBar* MainMenu1;
    QMenu* mnuDatei;
    QAction* mnuQrOeffnen;
    QAction* mnuQrAusZwischenablage;
    QAction* mnuSpeichernUnter;
    QAction* mnuDrucken;
    QAction* mnuSammeldruck;
    QAction* mnuInfo;

    QWidget* pBottom;
    QPushButton* btGenerateQRCode;
    QPushButton* btCopyQR;
    QPushButton* btCopyQRText;
    QPushButton* btSaveQR;

    QWidget* pLeft;
    QTabWidget* TabControl1;
    QWidget* tsFTPDaten;
    QWidget* tsModelldaten;
    QWidget* tsGelaendeDaten;

  protected:
    // An image file or a picture dropped onto the window is read like an opened one.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Building the form.
    void CreateControls();
    void CreateMenu();
    QWidget* CreateBottomBar();
    void SetTabOrder();
    void ConnectHandlers();

    // Handlers.
    void FormCreate();
    void FormResize();
    void btGenerateQRCodeClick();
    void btCopyQRClick();
    void btCopyQRTextClick();
    void FTPModeChange();
    void TabControl1Change();
    void mnuInfoClick();
    void mnuQrOeffnenClick();
    void mnuQrAusZwischenablageClick();
    void mnuSpeichernUnterClick();
    void mnuDruckenClick();
    void mnuSammeldruckClick();
    void edLatitudeExit();
    void edLongitudeExit();
    void EditReturnPressed();

    TFormPage* CurrentPage() const;
    TFormPage* PageOf(TPayloadArt art) const;
    QDate Today() const;
    // Builds the code of page and shows it, or its message.
    void ShowQrCode(const TFormPage& page);
    void SetSymbolControlsEnabled(bool enabled);
    void ShowMessage(const QString& message);
    void ShowMessageAndReturnTo(const QString& message, QWidget* field);
    void ImportQrPicture(const TQrSchritt<QImage>& picture);
    void ImportQrPayload(const TQrSchritt<TGelesenerPayload>& payload);

    TFtpPage* fFtpPage = nullptr;
    TModellPage* fModellPage = nullptr;
    TGelaendePage* fGelaendePage = nullptr;
    TQrSymbolPanel* fPanel = nullptr;
    std::function<void(const QString&)> fMessageSink;
    std::function<QDate()> fTodaySource;
    std::function<QString()> fOpenFileChooser;

    // What saving and printing remember: the folder saved to last and the sizes chosen.
    TQrSaveRequest fLastSave;
    TSaveRequester fSaveRequester;
    TPrintRequester fPrintRequester;
};
