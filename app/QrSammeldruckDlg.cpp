#include "QrSammeldruckDlg.h"

#include "FormStyle.h"
#include "QrTabellenDatei.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr int kProgressFrom = 60; // rows; fewer are done before a progress bar would show

const char* const kEigenerBogen = "Eigener Bogen";

QString ArtText(TPayloadArt art) {
    switch (art) {
    case TPayloadArt::paFtp:
        return QStringLiteral("Server mit Gelände");
    case TPayloadArt::paGelaende:
        return QStringLiteral("Gelände");
    case TPayloadArt::paModell:
        break;
    }
    return QStringLiteral("Modelle");
}

QDoubleSpinBox* NewMmBox(const char* name, double minimum, double maximum, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

QSpinBox* NewCountBox(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    return box;
}

QLabel* Buddy(const QString& text, QWidget* field) {
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    return label;
}

} // namespace

TQrSammeldruckDlg::TQrSammeldruckDlg(QWidget* parent)
    : QDialog(parent), fToday(QDate::currentDate()), fPrinter(QPrinter::HighResolution) {
    setWindowTitle(QStringLiteral("Sammeldruck aus Tabelle"));
    setAcceptDrops(true);
    // The sheet's millimetres count from the paper's corner: no margins of the printer's own.
    fPrinter.setFullPage(true);
    fPrinter.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    CreateControls();
    BogenChanged();
}

TQrSammeldruckDlg::~TQrSammeldruckDlg() = default;

void TQrSammeldruckDlg::CreateControls() {
    // The table.
    edTabelle = new QLineEdit(this);
    edTabelle->setObjectName(QStringLiteral("edTabelle"));
    edTabelle->setReadOnly(true);
    edTabelle->setPlaceholderText(
        QStringLiteral("Tabelle wählen oder hierher ziehen (CSV, TXT, XLSX, ODS)"));
    edTabelle->setAccessibleName(QStringLiteral("Tabelle"));
    btTabelleOeffnen = new QPushButton(QStringLiteral("&Tabelle öffnen…"), this);
    btTabelleOeffnen->setObjectName(QStringLiteral("btTabelleOeffnen"));
    lbErkannt = new QLabel(QStringLiteral("Noch keine Tabelle geöffnet."), this);
    lbErkannt->setObjectName(QStringLiteral("lbErkannt"));
    lbErkannt->setWordWrap(true);
    lbProbleme = new QListWidget(this);
    lbProbleme->setObjectName(QStringLiteral("lbProbleme"));
    lbProbleme->setAccessibleName(QStringLiteral("Probleme der Tabelle"));
    lbProbleme->setMaximumHeight(110);
    cbFehlerhafteAuslassen = new QCheckBox(QStringLiteral("Fehlerhafte Zeilen &auslassen"), this);
    cbFehlerhafteAuslassen->setObjectName(QStringLiteral("cbFehlerhafteAuslassen"));

    // The sheet and its options.
    cbBogen = new QComboBox(this);
    cbBogen->setObjectName(QStringLiteral("cbBogen"));
    for (const TQrBogen& bogen : QrBogenVorlagen()) {
        cbBogen->addItem(bogen.Name);
    }
    cbBogen->addItem(QString::fromUtf8(kEigenerBogen));
    gbEigenerBogen = new QGroupBox(QString::fromUtf8(kEigenerBogen), this);
    gbEigenerBogen->setObjectName(QStringLiteral("gbEigenerBogen"));
    sbEtikettBreite = NewMmBox("sbEtikettBreite", 10, 210, gbEigenerBogen);
    sbEtikettHoehe = NewMmBox("sbEtikettHoehe", 10, 297, gbEigenerBogen);
    sbSpalten = NewCountBox("sbSpalten", 1, 20, gbEigenerBogen);
    sbZeilen = NewCountBox("sbZeilen", 1, 30, gbEigenerBogen);
    sbRandOben = NewMmBox("sbRandOben", 0, 297, gbEigenerBogen);
    sbRandLinks = NewMmBox("sbRandLinks", 0, 210, gbEigenerBogen);
    sbAbstandX = NewMmBox("sbAbstandX", 10, 210, gbEigenerBogen);
    sbAbstandY = NewMmBox("sbAbstandY", 10, 297, gbEigenerBogen);
    auto* custom = new QGridLayout(gbEigenerBogen);
    const std::pair<const char*, QWidget*> customRows[] = {
        {"Etikett&breite:", sbEtikettBreite},
        {"Etikett&höhe:", sbEtikettHoehe},
        {"Spalte&n:", sbSpalten},
        {"&Zeilen:", sbZeilen},
        {"Rand &oben:", sbRandOben},
        {"Rand l&inks:", sbRandLinks},
        {"Abstand &waagerecht:", sbAbstandX},
        {"Abstand senkre&cht:", sbAbstandY},
    };
    for (int i = 0; i < 8; ++i) {
        custom->addWidget(Buddy(QString::fromUtf8(customRows[i].first), customRows[i].second),
                          i / 2, (i % 2) * 2);
        custom->addWidget(customRows[i].second, i / 2, (i % 2) * 2 + 1);
    }
    sbStart = NewCountBox("sbStart", 1, 1, this);
    sbKopien = NewCountBox("sbKopien", 1, 100, this);
    sbVersatzX = NewMmBox("sbVersatzX", -QrMaxVersatzMm, QrMaxVersatzMm, this);
    sbVersatzY = NewMmBox("sbVersatzY", -QrMaxVersatzMm, QrMaxVersatzMm, this);
    for (QDoubleSpinBox* box : {sbVersatzX, sbVersatzY}) {
        box->setSingleStep(0.1);
    }
    cbRahmen = new QCheckBox(QStringLiteral("&Rahmen drucken"), this);
    cbRahmen->setObjectName(QStringLiteral("cbRahmen"));
    lbBogenHinweis = new QLabel(this);
    lbBogenHinweis->setObjectName(QStringLiteral("lbBogenHinweis"));
    lbBogenHinweis->setWordWrap(true);

    auto* options = new QFormLayout;
    options->addRow(Buddy(QStringLiteral("Bo&gen:"), cbBogen), cbBogen);
    options->addRow(gbEigenerBogen);
    options->addRow(Buddy(QStringLiteral("Start&position:"), sbStart), sbStart);
    options->addRow(Buddy(QStringLiteral("&Kopien je Code:"), sbKopien), sbKopien);
    options->addRow(Buddy(QStringLiteral("Versatz &X:"), sbVersatzX), sbVersatzX);
    options->addRow(Buddy(QStringLiteral("Versatz &Y:"), sbVersatzY), sbVersatzY);
    options->addRow(cbRahmen);
    options->addRow(lbBogenHinweis);

    // The real pages, painted by the same function as the PDF and the printer.
    pvSeiten = new QPrintPreviewWidget(&fPrinter, this);
    pvSeiten->setObjectName(QStringLiteral("pvSeiten"));
    pvSeiten->setAccessibleName(QStringLiteral("Vorschau der Seiten"));
    pvSeiten->setMinimumSize(380, 480);
    connect(pvSeiten, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { PaintQrBogen(*printer, Auftrag()); });

    btPdfSpeichern = new QPushButton(QStringLiteral("Als PDF &speichern…"), this);
    btPdfSpeichern->setObjectName(QStringLiteral("btPdfSpeichern"));
    btDrucken = new QPushButton(QStringLiteral("&Drucken…"), this);
    btDrucken->setObjectName(QStringLiteral("btDrucken"));
    cbDateiFormat = new QComboBox(this);
    cbDateiFormat->setObjectName(QStringLiteral("cbDateiFormat"));
    cbDateiFormat->addItems({QStringLiteral("PNG"), QStringLiteral("SVG"), QStringLiteral("PDF")});
    btDateienSpeichern = new QPushButton(QStringLiteral("Als Datei&en speichern…"), this);
    btDateienSpeichern->setObjectName(QStringLiteral("btDateienSpeichern"));
    btLeereTabelle = new QPushButton(QStringLiteral("&Leere Tabelle speichern…"), this);
    btLeereTabelle->setObjectName(QStringLiteral("btLeereTabelle"));
    auto* blank = new QMenu(btLeereTabelle);
    for (const TPayloadArt art :
         {TPayloadArt::paModell, TPayloadArt::paGelaende, TPayloadArt::paFtp}) {
        blank->addAction(ArtText(art), this, [this, art] { SaveLeereTabelle(art); });
    }
    btLeereTabelle->setMenu(blank);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("btSchliessen"));

    // Layout: the table and the options at the left, the pages at the right, buttons below.
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(edTabelle, 1);
    tableRow->addWidget(btTabelleOeffnen);
    auto* left = new QVBoxLayout;
    left->addLayout(tableRow);
    left->addWidget(lbErkannt);
    left->addWidget(lbProbleme);
    left->addWidget(cbFehlerhafteAuslassen);
    left->addLayout(options);
    left->addStretch(1);
    auto* upper = new QHBoxLayout;
    upper->addLayout(left, 0);
    upper->addWidget(pvSeiten, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btPdfSpeichern);
    buttons->addWidget(btDrucken);
    buttons->addWidget(Buddy(QStringLiteral("Datei&format:"), cbDateiFormat));
    buttons->addWidget(cbDateiFormat);
    buttons->addWidget(btDateienSpeichern);
    buttons->addStretch(1);
    buttons->addWidget(btLeereTabelle);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 1);
    layout->addLayout(buttons);
    resize(1100, 760);

    connect(btTabelleOeffnen, &QPushButton::clicked, this,
            &TQrSammeldruckDlg::btTabelleOeffnenClick);
    connect(btPdfSpeichern, &QPushButton::clicked, this, &TQrSammeldruckDlg::btPdfSpeichernClick);
    connect(btDrucken, &QPushButton::clicked, this, &TQrSammeldruckDlg::btDruckenClick);
    connect(btDateienSpeichern, &QPushButton::clicked, this,
            &TQrSammeldruckDlg::btDateienSpeichernClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbBogen, &QComboBox::currentIndexChanged, this, &TQrSammeldruckDlg::BogenChanged);
    connect(cbFehlerhafteAuslassen, &QCheckBox::toggled, this, &TQrSammeldruckDlg::OptionsChanged);
    connect(cbRahmen, &QCheckBox::toggled, this, &TQrSammeldruckDlg::OptionsChanged);
    for (QSpinBox* box : {sbSpalten, sbZeilen}) {
        connect(box, &QSpinBox::valueChanged, this, &TQrSammeldruckDlg::Refresh);
    }
    for (QSpinBox* box : {sbStart, sbKopien}) {
        connect(box, &QSpinBox::valueChanged, this, &TQrSammeldruckDlg::OptionsChanged);
    }
    for (QDoubleSpinBox* box :
         {sbEtikettBreite, sbEtikettHoehe, sbRandOben, sbRandLinks, sbAbstandX, sbAbstandY}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &TQrSammeldruckDlg::Refresh);
    }
    for (QDoubleSpinBox* box : {sbVersatzX, sbVersatzY}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &TQrSammeldruckDlg::OptionsChanged);
    }
}

void TQrSammeldruckDlg::SetFileChooser(
    std::function<QString(TDateiWahl, const QString& proposal)> chooser) {
    fChooser = std::move(chooser);
}

void TQrSammeldruckDlg::SetMessageSink(std::function<void(const QString&)> sink) {
    fMessageSink = std::move(sink);
}

void TQrSammeldruckDlg::SetReplaceAnswer(std::function<int(const QString&)> answer) {
    fReplaceAnswer = std::move(answer);
}

void TQrSammeldruckDlg::SetToday(const QDate& today) {
    fToday = today;
    Refresh();
}

// --- The table -----------------------------------------------------------------------------

void TQrSammeldruckDlg::btTabelleOeffnenClick() {
    const QString path = Choose(TDateiWahl::Tabelle, fTabellenPfad);
    if (!path.isEmpty()) {
        OpenTable(path);
    }
}

void TQrSammeldruckDlg::OpenTable(const QString& path) {
    QFile file(path);
    const QString name = QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(QStringLiteral("Die Tabelle %1 lässt sich nicht lesen.").arg(name));
        return;
    }
    // The reader refuses a file this large; reading all of it first would only cost memory.
    const QByteArray bytes = file.read(static_cast<qint64>(MaxTabellenBytes) + 1);
    fTabellenPfad = path;
    edTabelle->setText(QDir::toNativeSeparators(path));
    fTabelle = LeseTabellenDatei(bytes, TDatum{fToday.year(), fToday.month(), fToday.day()},
                                 SystemDecimalSeparator());
    Refresh();
}

void TQrSammeldruckDlg::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
    }
}

void TQrSammeldruckDlg::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            OpenTable(url.toLocalFile());
            return;
        }
    }
}

// --- Sheet and options ---------------------------------------------------------------------

TQrBogen TQrSammeldruckDlg::CurrentBogen() const {
    if (std::optional<TQrBogen> vorlage = QrBogenVorlage(cbBogen->currentText())) {
        return *vorlage;
    }
    return TQrBogen{QString::fromUtf8(kEigenerBogen),
                    sbEtikettBreite->value(),
                    sbEtikettHoehe->value(),
                    sbSpalten->value(),
                    sbZeilen->value(),
                    sbRandOben->value(),
                    sbRandLinks->value(),
                    sbAbstandX->value(),
                    sbAbstandY->value(),
                    false};
}

void TQrSammeldruckDlg::BogenChanged() {
    const std::optional<TQrBogen> vorlage = QrBogenVorlage(cbBogen->currentText());
    gbEigenerBogen->setEnabled(!vorlage);
    if (vorlage && !vorlage->Karten) {
        // A sheet of one's own starts from the last preset chosen.
        fFilling = true;
        sbEtikettBreite->setValue(vorlage->LabelWidth);
        sbEtikettHoehe->setValue(vorlage->LabelHeight);
        sbSpalten->setValue(vorlage->Columns);
        sbZeilen->setValue(vorlage->Rows);
        sbRandOben->setValue(vorlage->Top);
        sbRandLinks->setValue(vorlage->Left);
        sbAbstandX->setValue(vorlage->PitchX);
        sbAbstandY->setValue(vorlage->PitchY);
        fFilling = false;
    }
    Refresh();
}

TQrBogenAuftrag TQrSammeldruckDlg::Auftrag() const {
    TQrBogenAuftrag vorlage;
    vorlage.Start = sbStart->value();
    vorlage.Kopien = sbKopien->value();
    vorlage.Versatz = QPointF(sbVersatzX->value(), sbVersatzY->value());
    vorlage.Rahmen = cbRahmen->isChecked();
    return QrBogenAuftrag(fDruck.Zeilen, CurrentBogen(), vorlage);
}

bool TQrSammeldruckDlg::Bereit() const {
    return fTabelle && fTabelle->Lesbar && !fDruck.Zeilen.isEmpty() &&
           QrBogenFehler(CurrentBogen()).isEmpty() &&
           (fDruck.Probleme.isEmpty() || cbFehlerhafteAuslassen->isChecked());
}

// The table's rows against the sheet chosen: problems, what was detected, the pages.
void TQrSammeldruckDlg::Refresh() {
    if (fFilling) {
        return;
    }
    const TQrBogen bogen = CurrentBogen();
    const QString bogenFehler = QrBogenFehler(bogen);
    lbBogenHinweis->setText(
        bogenFehler.isEmpty()
            ? QStringLiteral("Drucken Sie mit 100 % („Tatsächliche Größe“), nicht „An Seite "
                             "anpassen“: sonst treffen die Codes die Etiketten nicht.")
            : bogenFehler);
    sbStart->setMaximum(std::max(1, bogen.Cells()));
    fDruck = {};
    if (fTabelle) {
        fDruck = QrSammeldruckAus(*fTabelle, &bogen, fToday, SystemDecimalSeparator());
        lbErkannt->setText(
            fTabelle->Lesbar
                ? QStringLiteral("Erkannt: %1, %2 Zeilen, Kodierung %3, Trennzeichen %4.")
                      .arg(ArtText(fTabelle->Art))
                      .arg(fTabelle->Datenzeilen)
                      .arg(QString::fromStdU16String(KodierungText(fTabelle->Kodierung)),
                           QString::fromStdU16String(TrennzeichenText(fTabelle->Trennzeichen)))
                : QStringLiteral("Die Tabelle kann nicht gelesen werden."));
    }
    lbProbleme->clear();
    lbProbleme->addItems(QrProblemTexte(fDruck.Probleme));
    OptionsChanged();
}

void TQrSammeldruckDlg::OptionsChanged() {
    const bool ready = Bereit();
    for (QWidget* output : {static_cast<QWidget*>(btPdfSpeichern), static_cast<QWidget*>(btDrucken),
                            static_cast<QWidget*>(btDateienSpeichern)}) {
        output->setEnabled(ready);
    }
    pvSeiten->updatePreview();
}

// --- Output --------------------------------------------------------------------------------

std::function<bool(int, int)> TQrSammeldruckDlg::Progress(const QString& label, int total) {
    if (total < kProgressFrom) {
        return {};
    }
    auto* dialog = new QProgressDialog(label, QStringLiteral("Abbrechen"), 0, total, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(300);
    return [dialog](int done, int of) {
        dialog->setMaximum(of);
        dialog->setValue(done);
        QApplication::processEvents();
        const bool goOn = !dialog->wasCanceled();
        if (done >= of || !goOn) {
            dialog->close();
        }
        return goOn;
    };
}

void TQrSammeldruckDlg::btPdfSpeichernClick() {
    if (!Bereit()) {
        return;
    }
    const QString proposal =
        QDir(QFileInfo(fTabellenPfad).absolutePath())
            .filePath(QFileInfo(fTabellenPfad).completeBaseName() + QStringLiteral(".pdf"));
    const QString path = Choose(TDateiWahl::Pdf, proposal);
    if (path.isEmpty()) {
        return;
    }
    const TQrBogenAuftrag auftrag = Auftrag();
    const QByteArray pdf = QrBogenPdf(
        auftrag, Progress(QStringLiteral("Die Seiten werden erzeugt…"), QrBogenSeiten(auftrag)));
    if (pdf.isEmpty()) {
        return; // stopped: nothing is written
    }
    if (const QString failure = WriteQrFileAtomically(path, pdf); !failure.isEmpty()) {
        ShowMessage(failure);
    }
}

void TQrSammeldruckDlg::btDruckenClick() {
    if (!Bereit()) {
        return;
    }
    QPrintDialog dialog(&fPrinter, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const TQrBogenAuftrag auftrag = Auftrag();
    // A PDF file chosen in the print dialog is made in memory and written as a whole.
    if (fPrinter.outputFormat() == QPrinter::PdfFormat && !fPrinter.outputFileName().isEmpty()) {
        const QByteArray pdf = QrBogenPdf(auftrag);
        const QString failure = WriteQrFileAtomically(fPrinter.outputFileName(), pdf);
        if (!failure.isEmpty()) {
            ShowMessage(failure);
        }
        return;
    }
    if (!PaintQrBogen(
            fPrinter, auftrag,
            Progress(QStringLiteral("Die Seiten werden gedruckt…"), QrBogenSeiten(auftrag)))) {
        ShowMessage(QStringLiteral("Der Drucker „%1“ hat den Auftrag nicht angenommen.")
                        .arg(fPrinter.printerName()));
    }
}

void TQrSammeldruckDlg::btDateienSpeichernClick() {
    if (!Bereit()) {
        return;
    }
    const QString folder = Choose(TDateiWahl::Ordner, QFileInfo(fTabellenPfad).absolutePath());
    if (folder.isEmpty()) {
        return;
    }
    const auto format = static_cast<TQrFileFormat>(cbDateiFormat->currentIndex());
    const QStringList existing = QrVorhandeneDateien(fDruck.Zeilen, folder, format);
    bool ersetzen = false;
    if (!existing.isEmpty()) {
        const QString question =
            QStringLiteral("%1 der Dateien gibt es im Ordner schon (zum Beispiel „%2“). Sollen "
                           "alle ersetzt werden? „Nein“ lässt sie, wie sie sind, und schreibt nur "
                           "die anderen.")
                .arg(existing.size())
                .arg(existing.constFirst());
        const int answer =
            fReplaceAnswer
                ? fReplaceAnswer(question)
                : QMessageBox::question(this, KvexAppName(), question,
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            return;
        }
        ersetzen = answer == QMessageBox::Yes;
    }
    TQrSaveRequest art;
    art.Format = format;
    const QStringList failures =
        QrDateienSchreiben(fDruck.Zeilen, folder, art, ersetzen,
                           Progress(QStringLiteral("Die Dateien werden geschrieben…"),
                                    static_cast<int>(fDruck.Zeilen.size())));
    if (!failures.isEmpty()) {
        ShowMessage(failures.join(QLatin1Char('\n')));
    }
}

void TQrSammeldruckDlg::SaveLeereTabelle(TPayloadArt art) {
    const QString proposal =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(ArtText(art) + QStringLiteral(".csv"));
    const QString path = Choose(TDateiWahl::LeereTabelle, proposal);
    if (path.isEmpty()) {
        return;
    }
    const std::string bytes = LeereTabelle(art);
    const QString failure =
        WriteQrFileAtomically(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!failure.isEmpty()) {
        ShowMessage(failure);
    }
}

QString TQrSammeldruckDlg::Choose(TDateiWahl wahl, const QString& proposal) {
    if (fChooser) {
        return fChooser(wahl, proposal);
    }
    switch (wahl) {
    case TDateiWahl::Tabelle:
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("Tabelle öffnen"), proposal,
            QStringLiteral("Tabellen (*.csv *.txt *.xlsx *.ods);;Alle Dateien (*)"));
    case TDateiWahl::Pdf:
        return QFileDialog::getSaveFileName(this, QStringLiteral("Sammeldruck als PDF speichern"),
                                            proposal, QStringLiteral("PDF-Dokument (*.pdf)"));
    case TDateiWahl::Ordner:
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Ordner für die Dateien"),
                                                 proposal);
    case TDateiWahl::LeereTabelle:
        return QFileDialog::getSaveFileName(this, QStringLiteral("Leere Tabelle speichern"),
                                            proposal, QStringLiteral("CSV-Tabelle (*.csv)"));
    }
    return {};
}

void TQrSammeldruckDlg::ShowMessage(const QString& message) {
    if (fMessageSink) {
        fMessageSink(message);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, KvexAppName(), message, QMessageBox::Ok, this);
    box.exec();
}
