/*
 * A dialog that reads a table file, chosen or dropped, and shows its rows as labels on a chosen
 * sheet: problems in a list, pages in a live preview. It writes them out as a PDF, to a printer,
 * or as one file per row, and it can save a blank table. Refresh is the central step: it rebuilds
 * fDruck from fTabelle and the current sheet with QrSammeldruckAus, refills the problem list, and
 * through OptionsChanged enables the outputs by Bereit and has the preview repaint through
 * PaintVorschau. fFilling holds Refresh back while a preset is copied into the custom fields.
 * fRefreshes lets OpenAndAnnounce tell whether a table was read. The Set… hooks replace the file
 * dialogs, message boxes, replace question and date.
 */
#include "QrSammeldruckDlg.h"

#include "FormStyle.h"
#include "Konsole.h"
#include "QrLeereTabelle.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <set>

namespace {

// Progress returns an empty function below this, so QrDateienSchreiben and the sheet painters then
// run without a bar.
constexpr int kProgressFrom = 60; // rows; fewer are done before a progress bar would show

// Both the last combo item and the custom sheet's name. CurrentBogen builds a sheet from the
// fields whenever QrBogenVorlage does not know the chosen text.
const char* const kEigenerBogen = "Eigener Bogen";

// The kinds in the menu of blank tables, each with its own letter.
QString ArtMenuText(TPayloadArt art) {
    // Each label carries its own accelerator letter. paModell breaks out to the common return, so
    // it also covers any value not listed.
    switch (art) {
    case TPayloadArt::paFtp:
        return QStringLiteral("&Server mit Gelände");
    case TPayloadArt::paGelaende:
        return QStringLiteral("&Gelände");
    case TPayloadArt::paModell:
        break;
    }
    return QStringLiteral("&Modelle");
}

// A heading from the file as the dialog shows it: control characters as their visible
// symbols, so that a line break in a cell cannot reshape the dialog; a long one shortened.
QString Sichtbar(const std::u16string& text) {
    // A heading of 50 characters keeps its first 39, plus the ellipsis, for 40 in all.
    constexpr qsizetype kMaxZeichen = 40;
    QString shown = SichtbarerText(QString::fromStdU16String(text));
    if (shown.size() > kMaxZeichen) {
        shown = shown.left(kMaxZeichen - 1) + QChar(0x2026);
    }
    return shown;
}

// The rows that problems refuse; several problems of one row count once.
qsizetype AbgelehnteZeilen(const QList<TTabellenProblem>& probleme) {
    // A set, so two refusals of row 5 count as one. Zeile 0, a table-wide problem, names no row
    // and is left out.
    std::set<int32_t> zeilen;
    for (const TTabellenProblem& problem : probleme) {
        if (!problem.Hinweis && problem.Zeile > 0) {
            zeilen.insert(problem.Zeile);
        }
    }
    return static_cast<qsizetype>(zeilen.size());
}

// "Erkannt: Modelle, 4 Zeilen, Kodierung UTF-8, Trennzeichen Semikolon, 1 Zeile abgelehnt,
// 2 Hinweise. Nicht verwendet: Bemerkung." A spreadsheet has no delimiter to name.
QString ErkanntText(const TTabelle& tabelle, const QList<TTabellenProblem>& probleme) {
    // An unreadable table gets only this sentence; its problems appear in the list and in the
    // preview.
    if (!tabelle.Lesbar) {
        return QStringLiteral("Die Tabelle kann nicht gelesen werden.");
    }
    // Datenzeilen counts the table's data rows, printable or not; refused rows are reported
    // separately below.
    QStringList teile{
        LeereTabelleName(tabelle.Art),
        QrAnzahl(tabelle.Datenzeilen, QStringLiteral("Zeile"), QStringLiteral("Zeilen"))};
    const QString kodierung = QString::fromStdU16String(KodierungText(tabelle.Kodierung));
    // Spreadsheet formats name only their format. Text formats add the encoding and the delimiter
    // that the reader detected.
    switch (tabelle.Kodierung) {
    case TTabellenKodierung::Xlsx:
    case TTabellenKodierung::Ods:
        teile << kodierung;
        break;
    case TTabellenKodierung::Utf8:
    case TTabellenKodierung::Utf8Bom:
    case TTabellenKodierung::Utf16Le:
    case TTabellenKodierung::Utf16Be:
    case TTabellenKodierung::Windows1252:
        teile << QStringLiteral("Kodierung ") + kodierung
              << QStringLiteral("Trennzeichen ") +
                     QString::fromStdU16String(TrennzeichenText(tabelle.Trennzeichen));
        break;
    }
    if (const qsizetype abgelehnt = AbgelehnteZeilen(probleme); abgelehnt > 0) {
        teile << QrAnzahl(abgelehnt, QStringLiteral("Zeile abgelehnt"),
                          QStringLiteral("Zeilen abgelehnt"));
    }
    // Hints are whatever QrFehlerZahl does not count.
    if (const qsizetype hinweise = probleme.size() - QrFehlerZahl(probleme); hinweise > 0) {
        teile << QrAnzahl(hinweise, QStringLiteral("Hinweis"), QStringLiteral("Hinweise"));
    }
    QString text = QStringLiteral("Erkannt: %1.").arg(teile.join(QStringLiteral(", ")));
    if (!tabelle.NichtVerwendet.empty()) {
        // At most ten unused headings are named. With 13 it reads ten names "und 3 weitere".
        constexpr std::size_t kMaxSpalten = 10;
        QStringList spalten;
        for (std::size_t i = 0; i < std::min(kMaxSpalten, tabelle.NichtVerwendet.size()); ++i) {
            spalten << Sichtbar(tabelle.NichtVerwendet[i]);
        }
        QString liste = spalten.join(QStringLiteral(", "));
        if (tabelle.NichtVerwendet.size() > kMaxSpalten) {
            liste +=
                QStringLiteral(" und %1 weitere").arg(tabelle.NichtVerwendet.size() - kMaxSpalten);
        }
        text += QStringLiteral(" Nicht verwendet: %1.").arg(liste);
    }
    return text;
}

// A problem as the list shows it: a hint says so and carries the information icon, a refused
// row the warning icon.
QListWidgetItem* ProblemItem(const TTabellenProblem& problem, const QStyle& style) {
    // The text quotes cells: a line break or an override in one must not reshape the list.
    const QString text = SichtbarerText(QrProblemAnzeige(problem));
    // The item is made without a list; addItem in Refresh gives it to lbProbleme.
    auto* item =
        new QListWidgetItem(style.standardIcon(problem.Hinweis ? QStyle::SP_MessageBoxInformation
                                                               : QStyle::SP_MessageBoxWarning),
                            text);
    return item;
}

// One page that says why the preview has no sheet to show.
void PaintLeereSeite(QPagedPaintDevice& device, const QString& text) {
    QPainter painter;
    // If the device cannot be painted on, the page stays empty and no error is reported.
    if (!painter.begin(&device)) {
        return;
    }
    // Millimetres per device unit. At 1200 dpi this is about 47.2, so the text sits 20 mm in from
    // the sides and 40 mm below the top.
    const double perMm = device.logicalDpiY() / 25.4;
    const QRectF area = QRectF(0, 0, device.width(), device.height())
                            .adjusted(20 * perMm, 40 * perMm, -20 * perMm, -20 * perMm);
    QFont font = painter.font();
    font.setPointSizeF(14);
    painter.setFont(font);
    painter.setPen(QColor(80, 80, 80));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

// Two decimals with steps of half a millimetre; callers that need finer steps, like the offsets,
// set their own.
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

// The label shares the field's parent, so labels of the custom sheet sit in its group box. The
// buddy makes the label's & letter move the focus to the field.
QLabel* Buddy(const QString& text, QWidget* field) {
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    return label;
}

} // namespace

// HighResolution gives the printer and preview their finest resolution.
TQrSammeldruckDlg::TQrSammeldruckDlg(QWidget* parent)
    : QDialog(parent), fToday(QDate::currentDate()), fPrinter(QPrinter::HighResolution) {
    setWindowTitle(QStringLiteral("Sammeldruck aus Tabelle"));
    setAcceptDrops(true);
    // The sheet's millimetres count from the paper's corner: no margins of the printer's own.
    fPrinter.setFullPage(true);
    fPrinter.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // Controls must exist before BogenChanged reads cbBogen; BogenChanged fills the custom fields
    // from the first preset and runs the first Refresh.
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
    lbErkannt->setTextFormat(Qt::PlainText); // it quotes the file's headings
    lbProbleme = new QListWidget(this);
    lbProbleme->setObjectName(QStringLiteral("lbProbleme"));
    lbProbleme->setAccessibleName(QStringLiteral("Probleme der Tabelle"));
    lbProbleme->setMaximumHeight(150);
    // Long messages wrap within the list's width instead of running out of sight.
    lbProbleme->setWordWrap(true);
    lbProbleme->setResizeMode(QListView::Adjust);
    lbProbleme->setUniformItemSizes(false);
    lbProbleme->setTextElideMode(Qt::ElideNone);
    lbProbleme->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An empty list would take the focus without showing it.
    lbProbleme->setFocusPolicy(Qt::NoFocus);
    cbFehlerhafteAuslassen = new QCheckBox(QStringLiteral("Fehlerhafte Zeilen &auslassen"), this);
    cbFehlerhafteAuslassen->setObjectName(QStringLiteral("cbFehlerhafteAuslassen"));

    // The sheet and its options.
    cbBogen = new QComboBox(this);
    cbBogen->setObjectName(QStringLiteral("cbBogen"));
    // The presets come first, in QrBogenVorlagen order, and the custom sheet comes last.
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
        {"Abstand sen&krecht:", sbAbstandY},
    };
    // Two label and field pairs per grid row: i / 2 is the row and (i % 2) * 2 the label's column.
    // i = 3, "Zeilen", lands in row 1, columns 2 and 3.
    for (int i = 0; i < 8; ++i) {
        custom->addWidget(Buddy(QString::fromUtf8(customRows[i].first), customRows[i].second),
                          i / 2, (i % 2) * 2);
        custom->addWidget(customRows[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // The range 1 to 1 is only a start; Refresh widens the maximum to the sheet's cell count.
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
    options->addRow(Buddy(QStringLiteral("Kopien &je Code:"), sbKopien), sbKopien);
    options->addRow(Buddy(QStringLiteral("Versatz &X:"), sbVersatzX), sbVersatzX);
    options->addRow(Buddy(QStringLiteral("Versatz &Y:"), sbVersatzY), sbVersatzY);
    options->addRow(cbRahmen);
    options->addRow(lbBogenHinweis);

    // The real pages, painted by the same function as the PDF and the printer.
    pvSeiten = new QPrintPreviewWidget(&fPrinter, this);
    pvSeiten->setObjectName(QStringLiteral("pvSeiten"));
    pvSeiten->setAccessibleName(QStringLiteral("Vorschau der Seiten"));
    pvSeiten->setMinimumSize(380, 480);
    // The focus stops at the preview's inner view, not at the widget named above: a screen
    // reader announces the inner view, so it carries the name as well.
    for (QWidget* inner : pvSeiten->findChildren<QWidget*>()) {
        if (inner->focusPolicy() != Qt::NoFocus) {
            inner->setAccessibleName(pvSeiten->accessibleName());
        }
    }
    // Each updatePreview, as in OptionsChanged, leads here.
    connect(pvSeiten, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { PaintVorschau(*printer); });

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
    // The menu order is Modelle, Gelände, then server with Gelände; each action saves a blank
    // table of its kind.
    for (const TPayloadArt art :
         {TPayloadArt::paModell, TPayloadArt::paGelaende, TPayloadArt::paFtp}) {
        blank->addAction(ArtMenuText(art), this, [this, art] { SaveLeereTabelle(art); });
    }
    btLeereTabelle->setMenu(blank);
    auto* close = new QPushButton(QStringLiteral("S&chließen"), this);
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
    // With no auto-default button, Return is handled only by keyPressEvent below.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }

    connect(btTabelleOeffnen, &QPushButton::clicked, this,
            &TQrSammeldruckDlg::btTabelleOeffnenClick);
    connect(btPdfSpeichern, &QPushButton::clicked, this, &TQrSammeldruckDlg::btPdfSpeichernClick);
    connect(btDrucken, &QPushButton::clicked, this, &TQrSammeldruckDlg::btDruckenClick);
    connect(btDateienSpeichern, &QPushButton::clicked, this,
            &TQrSammeldruckDlg::btDateienSpeichernClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A change of sheet may copy a preset into the fields and then refreshes once.
    connect(cbBogen, &QComboBox::currentIndexChanged, this, &TQrSammeldruckDlg::BogenChanged);
    connect(cbFehlerhafteAuslassen, &QCheckBox::toggled, this, &TQrSammeldruckDlg::OptionsChanged);
    connect(cbRahmen, &QCheckBox::toggled, this, &TQrSammeldruckDlg::OptionsChanged);
    // Sheet geometry changes the label size, and so each row's module size and the problems: it
    // needs a full Refresh.
    for (QSpinBox* box : {sbSpalten, sbZeilen}) {
        connect(box, &QSpinBox::valueChanged, this, &TQrSammeldruckDlg::Refresh);
    }
    // Start, copies, offset and frames leave the rows as they are; only readiness and the pages
    // change, so OptionsChanged is enough.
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
    // When set, Choose uses this for every file and folder choice; an empty string means nothing
    // was chosen.
    fChooser = std::move(chooser);
}

void TQrSammeldruckDlg::SetMessageSink(std::function<void(const QString&)> sink) {
    // When set, ShowMessage passes messages here instead of opening a box.
    fMessageSink = std::move(sink);
}

void TQrSammeldruckDlg::SetReplaceAnswer(std::function<int(const QString&)> answer) {
    // It must answer with QMessageBox button values, as the callers compare against Yes and
    // Cancel.
    fReplaceAnswer = std::move(answer);
}

void TQrSammeldruckDlg::SetToday(const QDate& today) {
    // Refresh rebuilds the rows with this date; a table already read is not read again.
    fToday = today;
    Refresh();
}

// --- The table -----------------------------------------------------------------------------

void TQrSammeldruckDlg::btTabelleOeffnenClick() {
    const QString path = Choose(TDateiWahl::Tabelle, fTabellenPfad);
    if (!path.isEmpty()) {
        OpenAndAnnounce(path);
    }
}

void TQrSammeldruckDlg::OpenAndAnnounce(const QString& path) {
    // Refresh, and so the counter, runs only when OpenTable got the file open. A file that cannot
    // be opened shows its message and moves no focus.
    const int before = fRefreshes;
    OpenTable(path);
    if (fRefreshes != before) {
        AnnounceTabelle();
    }
}

void TQrSammeldruckDlg::SetTabelle(TTabelle tabelle) {
    // Takes a table already read, bypassing the file, and announces it like one opened by the
    // user.
    fTabelle = std::move(tabelle);
    Refresh();
    AnnounceTabelle();
}

// Refused rows take the focus to the first of them, so that a screen reader reads it out with
// the list's description, the line "Erkannt" that counts them; only the grey buttons would tell
// otherwise.
void TQrSammeldruckDlg::AnnounceTabelle() {
    // Nothing to announce without a table or problems, or when a readable table refuses no row. An
    // unreadable table's problems are always announced.
    if (!fTabelle || lbProbleme->count() == 0 ||
        (fTabelle->Lesbar && QrFehlerZahl(fDruck.Probleme) == 0)) {
        return;
    }
    // List rows and fDruck.Probleme match one to one, since Refresh adds one item per problem in
    // order. Hints are skipped, so the first refusal becomes current.
    for (qsizetype i = 0; i < fDruck.Probleme.size(); ++i) {
        if (!fDruck.Probleme[i].Hinweis) {
            lbProbleme->setCurrentRow(static_cast<int>(i));
            break;
        }
    }
    lbProbleme->setFocus(Qt::OtherFocusReason);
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
    // Path and field are set before reading, so even an unreadable table shows which file it was;
    // later saves propose this folder.
    fTabellenPfad = path;
    edTabelle->setText(QDir::toNativeSeparators(path));
    // The date and decimal separator go to the reader, which uses them when it reads the table.
    fTabelle = LeseTabellenDatei(bytes, TDatum{fToday.year(), fToday.month(), fToday.day()},
                                 SystemDecimalSeparator());
    Refresh();
}

void TQrSammeldruckDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Any local file among the URLs accepts the drag; its kind is judged only by the reader after
    // the drop.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
    }
}

void TQrSammeldruckDlg::dropEvent(QDropEvent* event) {
    // Only the first local file is opened; any further ones are ignored.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            OpenAndAnnounce(url.toLocalFile());
            return;
        }
    }
}

// --- Sheet and options ---------------------------------------------------------------------

TQrBogen TQrSammeldruckDlg::CurrentBogen() const {
    if (std::optional<TQrBogen> vorlage = QrBogenVorlage(cbBogen->currentText())) {
        return *vorlage;
    }
    // Karten is false: a sheet of one's own is never the card sheet, so ModuleProblem suggests the
    // card sheet for fine codes on it.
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
    // The custom fields are editable only when no preset is chosen.
    gbEigenerBogen->setEnabled(!vorlage);
    // The card sheet is not copied, so choosing it leaves the last other preset in the fields.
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
    // One Refresh for the finished sheet, also when nothing was copied.
    Refresh();
}

TQrBogenAuftrag TQrSammeldruckDlg::Auftrag() const {
    // Built anew each call from the current options and rows, so the preview, PDF and printer
    // always print the same job.
    TQrBogenAuftrag vorlage;
    vorlage.Start = sbStart->value();
    vorlage.Kopien = sbKopien->value();
    vorlage.Versatz = QPointF(sbVersatzX->value(), sbVersatzY->value());
    vorlage.Rahmen = cbRahmen->isChecked();
    return QrBogenAuftrag(fDruck.Zeilen, CurrentBogen(), vorlage);
}

bool TQrSammeldruckDlg::Bereit() const {
    // Refused rows block output unless the box to leave them out is ticked. The rows are missing
    // from fDruck.Zeilen either way, so the box only permits printing without them.
    return fTabelle && fTabelle->Lesbar && !fDruck.Zeilen.isEmpty() &&
           QrBogenFehler(CurrentBogen()).isEmpty() &&
           (QrFehlerZahl(fDruck.Probleme) == 0 || cbFehlerhafteAuslassen->isChecked());
}

void TQrSammeldruckDlg::PaintVorschau(QPagedPaintDevice& device) const {
    QString why;
    if (!fTabelle) {
        why = QStringLiteral("Noch keine Tabelle geöffnet.");
    } else if (!fTabelle->Lesbar) {
        // The reader's messages follow on the page, one per line.
        why = QStringLiteral("Die Tabelle kann nicht gelesen werden.\n\n") +
              QrProblemTexte(fDruck.Probleme).join(QLatin1Char('\n'));
    } else if (PaintQrBogen(device, Auftrag())) {
        return;
    } else {
        // Without a page painted the preview would keep showing the previous table's.
        const QString bogenFehler = QrBogenFehler(CurrentBogen());
        // A faulty sheet is named first; otherwise the rows themselves are the reason.
        why = bogenFehler.isEmpty() ? QStringLiteral("Keine Zeile der Tabelle lässt sich drucken.")
                                    : bogenFehler;
    }
    PaintLeereSeite(device, why);
}

// The table's rows against the sheet chosen: problems, what was detected, the pages.
void TQrSammeldruckDlg::Refresh() {
    // Skips the calls that BogenChanged triggers while it fills the fields.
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
    // At least 1, so the start box keeps a valid range even when a faulty sheet has no cells.
    sbStart->setMaximum(std::max(1, bogen.Cells()));
    // Counts only refreshes that got past the guard; OpenAndAnnounce compares this count.
    ++fRefreshes;
    // Cleared first, so with no table the list and preview show nothing of an earlier one.
    fDruck = {};
    if (fTabelle) {
        fDruck = QrSammeldruckAus(*fTabelle, &bogen, fToday, SystemDecimalSeparator());
        lbErkannt->setText(ErkanntText(*fTabelle, fDruck.Probleme));
        // Heard with the list when the focus goes there.
        lbProbleme->setAccessibleDescription(lbErkannt->text());
    }
    lbProbleme->clear();
    for (const TTabellenProblem& problem : fDruck.Probleme) {
        lbProbleme->addItem(ProblemItem(problem, *style()));
    }
    // An empty list gives up the focus; if it held it, the focus moves on to the next control.
    lbProbleme->setFocusPolicy(lbProbleme->count() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    if (lbProbleme->count() == 0 && lbProbleme->hasFocus()) {
        focusNextChild();
    }
    OptionsChanged();
}

void TQrSammeldruckDlg::OptionsChanged() {
    const bool ready = Bereit();
    // The three outputs all depend on Bereit; the blank-table button and the file format stay
    // usable.
    for (QWidget* output : {static_cast<QWidget*>(btPdfSpeichern), static_cast<QWidget*>(btDrucken),
                            static_cast<QWidget*>(btDateienSpeichern)}) {
        output->setEnabled(ready);
    }
    pvSeiten->updatePreview();
}

void TQrSammeldruckDlg::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are always taken here. They click the focused button only when it is
    // enabled and never reach QDialog's default-button handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button != nullptr && button->isEnabled()) {
            button->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- Output --------------------------------------------------------------------------------

std::function<bool(int, int)> TQrSammeldruckDlg::Progress(const QString& label, int total) {
    // Below the threshold the empty function means the writers skip progress entirely.
    if (total < kProgressFrom) {
        return {};
    }
    // Window-modal, deleted when closed, and shown only if the work lasts over 300 ms.
    auto* dialog = new QProgressDialog(label, QStringLiteral("Abbrechen"), 0, total, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(300);
    // Each call takes the current total and processes events, so the cancel button and the bar
    // respond while the work runs. The dialog closes at the end or on cancel.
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
    // Proposes a PDF beside the table with its base name: "D:/x/Liste.csv" gives "D:/x/Liste.pdf".
    const QString proposal =
        QDir(QFileInfo(fTabellenPfad).absolutePath())
            .filePath(QFileInfo(fTabellenPfad).completeBaseName() + QStringLiteral(".pdf"));
    const QString path = Choose(TDateiWahl::Pdf, proposal);
    if (path.isEmpty()) {
        return;
    }
    const TQrReplace replace = QrReplaceConfirmed(path);
    const TQrBogenAuftrag auftrag = Auftrag();
    // Stopped, it writes nothing and says nothing.
    if (const QString failure = QrBogenPdfSchreiben(
            path, auftrag, replace,
            Progress(QStringLiteral("Die Seiten werden erzeugt…"), QrBogenSeiten(auftrag)));
        !failure.isEmpty()) {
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
    // A PDF file chosen in the print dialog is written as the save button writes it.
    if (fPrinter.outputFormat() == QPrinter::PdfFormat && !fPrinter.outputFileName().isEmpty()) {
        const QString path = fPrinter.outputFileName();
        const QString failure = QrBogenPdfSchreiben(path, auftrag, QrReplaceConfirmed(path));
        if (!failure.isEmpty()) {
            ShowMessage(failure);
        }
        return;
    }
    // Anything else prints on fPrinter with the settings chosen in the dialog.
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
    // The index is cast straight to the enum, so the combo items must stay in TQrFileFormat's
    // order.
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
        // Yes replaces all existing files, No writes only the new ones, and Cancel writes nothing.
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
    // Only the format is set; QrDateienSchreiben sets each file's path itself.
    TQrSaveRequest art;
    art.Format = format;
    const QStringList failures =
        QrDateienSchreiben(fDruck.Zeilen, folder, art, ersetzen,
                           Progress(QStringLiteral("Die Dateien werden geschrieben…"),
                                    static_cast<int>(fDruck.Zeilen.size())));
    // One line per message: the failed file's, or the one saying the run was stopped.
    if (!failures.isEmpty()) {
        ShowMessage(failures.join(QLatin1Char('\n')));
    }
}

void TQrSammeldruckDlg::SaveLeereTabelle(TPayloadArt art) {
    // The proposal lies in the documents folder, named after the kind, as a workbook.
    const QString proposal =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(LeereTabelleName(art) + QStringLiteral(".xlsx"));
    QString path = Choose(TDateiWahl::LeereTabelle, proposal);
    if (path.isEmpty()) {
        return;
    }
    // With no suffix the workbook is meant; the file format then follows the path's suffix in
    // LeereTabelleFormatVon.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".xlsx");
        // The file dialog confirmed the name without the suffix, not this one.
        if (QFileInfo::exists(path)) {
            const QString question =
                QStringLiteral("Die Datei „%1“ gibt es schon. Soll sie ersetzt werden?")
                    .arg(QDir::toNativeSeparators(path));
            // Anything but Yes, including a closed box, keeps the existing file.
            const int answer = fReplaceAnswer
                                   ? fReplaceAnswer(question)
                                   : QMessageBox::question(this, KvexAppName(), question,
                                                           QMessageBox::Yes | QMessageBox::No);
            if (answer != QMessageBox::Yes) {
                return;
            }
        }
    }
    const QString failure = WriteQrFileAtomically(
        path, LeereTabelleBytes(art, LeereTabelleFormatVon(path)), QrReplaceConfirmed(path));
    if (!failure.isEmpty()) {
        ShowMessage(failure);
    }
}

// With no chooser set, each kind of choice opens its own Qt file dialog.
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
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Leere Tabelle speichern"), proposal,
            QStringLiteral("Excel-Arbeitsmappe (*.xlsx);;CSV UTF-8 (*.csv)"));
    }
    // Reached only for a value outside the enum; the empty string means nothing was chosen.
    return {};
}

void TQrSammeldruckDlg::ShowMessage(const QString& message) {
    if (fMessageSink) {
        fMessageSink(message);
        return;
    }
    // The box has no icon and waits for OK before returning.
    QMessageBox box(QMessageBox::NoIcon, KvexAppName(), message, QMessageBox::Ok, this);
    box.exec();
}
