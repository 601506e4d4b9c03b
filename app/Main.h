#pragma once
// The tool's only window. Three input tabs (server with site, model, site alone) share one site
// group box; "Generiere QR Code" builds the payload of the active tab and shows its QR symbol
// with the payload text underneath, or the builder's message; the copy buttons put the picture
// or the payload on the clipboard while a symbol is shown; "Info" opens the licence dialog.

#include "PayloadBuilder.h"
#include "QrCard.h"
#include "QrExport.h"
#include "QrImageLabel.h"

#include <QDate>
#include <QImage>
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TQrDragSource;
struct TGelesenerPayload;
template <class T> struct TQrSchritt;

class TKVEX_QR_RozazivazudurDlg : public QMainWindow {
    Q_OBJECT

  public:
    explicit TKVEX_QR_RozazivazudurDlg(QWidget* parent = nullptr);
    ~TKVEX_QR_RozazivazudurDlg() override;

    // The last payload built; empty while no valid payload exists.
    const std::u16string& MakeQrText() const { return fMakeQrText; }

    // The picture the image control shows: S × S, white while no symbol is shown.
    const QImage& QrPicture() const { return fQrPicture; }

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
    TQrDragSource* QrDragSource() const { return fDragSource; }

    // The support address the licence dialog names.
    static QString SupportMail();

    // The form's controls, named as their object names.
    QMenuBar* MainMenu1;
    QMenu* mnuDatei;
    QAction* mnuQrOeffnen;
    QAction* mnuQrAusZwischenablage;
    QAction* mnuSpeichernUnter;
    QAction* mnuDrucken;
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

    QGroupBox* gbQRCode;
    QLabel* lbBigQrCodeCaption;
    QLabel* KVEXLogo;
    QFrame* rctQR;
    TQrImageLabel* ImageBigFtpCode;
    QLabel* lbQRText;

    QGroupBox* gbGelaende;
    QLabel* Image1;
    QLineEdit* edOrtsbezeichnung;
    QLineEdit* edOrtStrasse;
    QLineEdit* edOrtPlz;
    QLineEdit* edOrtOrt;
    QLineEdit* edLatitude;
    QLineEdit* edLongitude;

    QGroupBox* gbFTP;
    QGroupBox* gbFTPMode;
    QRadioButton* rbSFTPMode;
    QRadioButton* rbFTPSMode;
    QCheckBox* cbFtpGastZugang;
    QLineEdit* edFtpServer;
    QLineEdit* edFtpBenutzer;
    QLineEdit* edFtpPasswort;
    QLineEdit* edFtpPort;
    QLineEdit* edFtpVerzeichnis;

    QGroupBox* gbModell;
    QLineEdit* edModellBezeichnung;
    QListWidget* lbModellTypen;
    QListWidget* lbModellMotorTypen;
    QComboBox* cbGewichtsklasse;
    QComboBox* cbFrequenz;
    QLineEdit* edPilotenname;
    QLineEdit* edKanal;
    QCheckBox* cbSchulungsnachweisVorhanden;
    QCheckBox* cbEinzelflugerfassung;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // An image file or a picture dropped onto the window is read like an opened one.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Building the form.
    void CreateControls();
    QWidget* CreateBottomBar();
    QGroupBox* CreateQrArea();
    QGroupBox* CreateGelaendeBox();
    QGroupBox* CreateFtpBox();
    QGroupBox* CreateModellBox();
    QLineEdit* NewEdit(const char* name);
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
    void edLatitudeExit();
    void edLongitudeExit();
    void EditReturnPressed();

    // Form and picture.
    TGelaendeFelder ReadGelaendeFelder() const;
    TFtpFelder ReadFtpFelder() const;
    TModellFelder ReadModellFelder() const;
    void FillModellListen();
    static uint8_t CheckedItemsToSet(const QListWidget* list);
    QDate Today() const;
    void BuildFtpQrText();
    void BuildModellQrText();
    void BuildGelaendeQrText();
    void ShowQrCode(const QString& message);
    void ClearQrCode();
    void ResetQrImage();
    bool DrawQrCode();
    void SetQrPicture(const QImage& picture, const std::u16string& text = {});
    void SetExportEnabled(bool enabled);
    void ShowMessage(const QString& message);
    void ShowMessageAndReturnTo(const QString& message, QWidget* field);
    QWidget* FieldAtFault(const QString& message) const;
    QString QrSubject() const;
    void FitPayloadText();
    void ImportQrPicture(const TQrSchritt<QImage>& picture);
    void ImportQrPayload(const TQrSchritt<TGelesenerPayload>& payload);

    std::u16string fMakeQrText;
    QImage fQrPicture;
    bool fSymbolShown = false;
    QVBoxLayout* fFtpTabLayout = nullptr;
    QVBoxLayout* fGelaendeTabLayout = nullptr;
    QScrollArea* fQrTextScroll = nullptr;
    std::function<void(const QString&)> fMessageSink;
    std::function<QDate()> fTodaySource;
    std::function<QString()> fOpenFileChooser;

    // What saving and printing take from the last build, and the choices they remember.
    TQrCard fQrCard;
    QString fQrFileBaseName;
    TQrSaveRequest fLastSave;
    TSaveRequester fSaveRequester;
    TPrintRequester fPrintRequester;
    TQrDragSource* fDragSource = nullptr;
};
