#pragma once
// "Sammeldruck aus Tabelle": a table of models, sites or server accesses becomes a sheet of
// codes. The dialog shows what it detected in the table and every problem row, lets the user
// choose the label sheet (or a sheet of their own) and its options, previews the real pages
// and saves them as a PDF, prints them, or saves one file per row; it also writes the blank
// tables to fill in.

#include "QrBogen.h"
#include "QrSammeldruck.h"

#include <QDate>
#include <QDialog>
#include <QPrinter>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPagedPaintDevice;
class QPrintPreviewWidget;
class QPushButton;
class QSpinBox;

class TQrSammeldruckDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TQrSammeldruckDlg(QWidget* parent = nullptr);
    ~TQrSammeldruckDlg() override;

    // Reads the table at path, as "Tabelle öffnen…" and a dropped file do.
    void OpenTable(const QString& path);
    // Shows a table read elsewhere (a spreadsheet's cells, a test's own) as if just opened: the
    // refused rows are announced and take the focus.
    void SetTabelle(TTabelle tabelle);

    // What the dialog asks for with a file dialog. Tests answer here; an empty path cancels.
    enum class TDateiWahl { Tabelle, Pdf, Ordner, LeereTabelle };
    void SetFileChooser(std::function<QString(TDateiWahl, const QString& proposal)> chooser);
    // Where messages go (default: a message box), and the answer to replacing existing files
    // (default: a question box; Yes replaces them, No keeps them, Cancel writes nothing).
    void SetMessageSink(std::function<void(const QString&)> sink);
    void SetReplaceAnswer(std::function<int(const QString&)> answer);
    // The date a server row with guest access gets (default: today).
    void SetToday(const QDate& today);

    // The job as it stands: the rows ready to print and the chosen sheet and options.
    TQrBogenAuftrag Auftrag() const;
    const TQrSammeldruck& Druck() const { return fDruck; }
    // True when something may be printed or written: rows without refusing problems (hints do
    // not count), or the refused rows left out on purpose.
    bool Bereit() const;
    // What the preview shows on device: the pages, or one empty page that says why there are
    // none (a refused table, no printable row, a sheet that does not fit).
    void PaintVorschau(QPagedPaintDevice& device) const;

    QLineEdit* edTabelle;
    QPushButton* btTabelleOeffnen;
    QLabel* lbErkannt;
    QListWidget* lbProbleme;
    QCheckBox* cbFehlerhafteAuslassen;
    QComboBox* cbBogen;
    QGroupBox* gbEigenerBogen;
    QDoubleSpinBox* sbEtikettBreite;
    QDoubleSpinBox* sbEtikettHoehe;
    QSpinBox* sbSpalten;
    QSpinBox* sbZeilen;
    QDoubleSpinBox* sbRandOben;
    QDoubleSpinBox* sbRandLinks;
    QDoubleSpinBox* sbAbstandX;
    QDoubleSpinBox* sbAbstandY;
    QSpinBox* sbStart;
    QSpinBox* sbKopien;
    QDoubleSpinBox* sbVersatzX;
    QDoubleSpinBox* sbVersatzY;
    QCheckBox* cbRahmen;
    QLabel* lbBogenHinweis;
    QPrintPreviewWidget* pvSeiten;
    QPushButton* btPdfSpeichern;
    QPushButton* btDrucken;
    QComboBox* cbDateiFormat;
    QPushButton* btDateienSpeichern;
    QPushButton* btLeereTabelle;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Return presses the focused button only: no button is the dialog's default, so that Return
    // in a field never opens a file dialog.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CreateControls();
    void btTabelleOeffnenClick();
    void btPdfSpeichernClick();
    void btDruckenClick();
    void btDateienSpeichernClick();
    void SaveLeereTabelle(TPayloadArt art);
    void BogenChanged();
    void OptionsChanged();
    void Refresh();
    void OpenAndAnnounce(const QString& path);
    void AnnounceTabelle();
    TQrBogen CurrentBogen() const;
    QString Choose(TDateiWahl wahl, const QString& proposal);
    void ShowMessage(const QString& message);
    std::function<bool(int, int)> Progress(const QString& label, int total);

    std::optional<TTabelle> fTabelle;
    QString fTabellenPfad;
    TQrSammeldruck fDruck;
    QDate fToday;
    QPrinter fPrinter;
    std::function<QString(TDateiWahl, const QString&)> fChooser;
    std::function<void(const QString&)> fMessageSink;
    std::function<int(const QString&)> fReplaceAnswer;
    bool fFilling = false;
    int fRefreshes = 0; // tells whether OpenTable read a table or gave up with a message
};
