/*
 * Builds the three input tabs and the one site box they share. Each page reads its widgets into a
 * TQrFormular record, fills them back from a parsed payload, maps a message to the widget it
 * concerns, and lists its widgets in Tab order. The site box is a single widget. The server page
 * creates it, and TakeOver moves it onto whichever page's Activate runs last, above that page's
 * content. Apply on the model page can tick and select only entries that FillModellListen has
 * already added; on empty lists SetChecked touches nothing.
 */
#include "FormPages.h"

#include "Accessibility.h"
#include "FormStyle.h"
#include "Logos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Pixel height given to every check entry through its size hint; with uniform item sizes the list
// can size all rows from one.
constexpr int kListEntryHeight = 20;

// Both sides hold UTF-16, so the code units carry over one for one in either direction.
QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}
std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}

void SetText(QLineEdit* edit, const std::u16string& text) {
    edit->setText(ToQString(text));
}

// A coordinate as the window would read it: the payload's mark becomes the local one.
QString LocalKoordinate(std::u16string text, char16_t mark) {
    // Every occurrence of the payload's mark is replaced, not just the first. With mark '.' and a
    // system mark ',', "48.137" becomes "48,137"; when both marks are the same the text is
    // unchanged.
    const char16_t local = SystemDecimalSeparator();
    for (char16_t& c : text) {
        if (c == mark) {
            c = local;
        }
    }
    return ToQString(text);
}

QListWidget* NewCheckList(const char* name, QWidget* parent) {
    // The object name lets tests and screen readers find the list; the item is added later by
    // AddCheckEntry.
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setUniformItemSizes(true);
    return list;
}

// One checkable entry, ticked only through its check box: the item view toggles a check state
// on a click into the indicator, never on a click on the text.
void AddCheckEntry(QListWidget* list, const std::u16string& text) {
    // Passing list to the item's constructor appends it, and the list then owns it.
    auto* item = new QListWidgetItem(ToQString(text), list);
    // Without ItemIsSelectable no entry can be selected, and ItemIsUserCheckable lets the user
    // toggle the box.
    item->setFlags(Qt::ItemIsEnabled |
                   Qt::ItemIsUserCheckable); // a click on the text selects nothing
    // An item shows a check box only once it has a check state, so each entry starts explicitly
    // unchecked.
    item->setCheckState(Qt::Unchecked);
    // Width 0 leaves the width to the view; only the height is fixed.
    item->setSizeHint(QSize(0, kListEntryHeight));
}

// Bit k ticks entry k and every other entry is unticked, so earlier ticks never survive. For
// example, bits 5 (binary 101) ticks entries 0 and 2 only.
void SetChecked(QListWidget* list, uint8_t bits) {
    for (int k = 0; k < list->count(); ++k) {
        // The k < 8 test keeps the shift within the byte, so any entry from index 8 on stays
        // unticked.
        list->item(k)->setCheckState(k < 8 && (bits >> k) & 1u ? Qt::Checked : Qt::Unchecked);
    }
}

// Suspends a widget's repaints while it is refilled, and resumes them however the refill ends.
class UpdatesSuspended {
  public:
    // Repaints stop as soon as the guard exists.
    explicit UpdatesSuspended(QWidget* widget) : fWidget(widget) {
        fWidget->setUpdatesEnabled(false);
    }
    // Runs on every way out of the enclosing scope, including an early return or an exception, so
    // repaints always resume.
    ~UpdatesSuspended() { fWidget->setUpdatesEnabled(true); }
    // Copying is barred so only one guard re-enables the widget.
    UpdatesSuspended(const UpdatesSuspended&) = delete;
    UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

  private:
    // Not owned: the widget must outlive the guard.
    QWidget* fWidget;
};

// Moves the one site box onto page's layout, above whatever the page holds.
void TakeOver(TGelaendeBox* box, QWidget* page, QVBoxLayout* layout) {
    // A second Activate on the page that already holds the box does nothing.
    if (box->parentWidget() == page) {
        return;
    }
    // The old page's layout must release the box first, or it would keep placing a widget that no
    // longer belongs to it.
    if (QLayout* previous = box->parentWidget()->layout()) {
        previous->removeWidget(box);
    }
    // Adding the box to the page's layout reparents it to the page, and index 0 puts it above the
    // page's other content and stretch.
    layout->insertWidget(0, box);
    // Reparenting hides a widget, so it must be shown again.
    box->show();
}

} // namespace

// --- Site box ------------------------------------------------------------------------------

TGelaendeBox::TGelaendeBox(QWidget* parent)
    : QGroupBox(QStringLiteral("Gelände Einstellungen"), parent) {
    // The group-box pointer of TGelaendeControls is the box itself.
    gbGelaende = this;
    setObjectName(QStringLiteral("gbGelaende"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(MakeKvexLogo(FormLogoSide, 0.4));
    Image1->setAccessibleName(QStringLiteral("KVEX Logo"));
    // The band takes over the caption and the logo as its children.
    QFrame* band = NewTitleBand(new QLabel(QStringLiteral("Fluggelände")), Image1, this);

    // The edits are created without a parent; the loop below gives each one the box as parent.
    edOrtsbezeichnung = NewFormEdit("edOrtsbezeichnung");
    edOrtStrasse = NewFormEdit("edOrtStrasse");
    edOrtPlz = NewFormEdit("edOrtPlz");
    edOrtOrt = NewFormEdit("edOrtOrt");
    edLatitude = NewFormEdit("edLatitude");
    edLongitude = NewFormEdit("edLongitude");

    auto* layout = NewBoxLayout(this);
    layout->addWidget(band);
    auto* grid = NewFieldGrid();
    layout->addLayout(grid);
    // The & in each label marks its mnemonic letter.
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"&Bezeichnung:", edOrtsbezeichnung},
        {"Str&aße:", edOrtStrasse},
        {"&Plz:", edOrtPlz},
        {"&Ort:", edOrtOrt},
        {"&Latitude:", edLatitude},
        {"Lo&ngitude:", edLongitude},
    };
    for (const auto& [text, edit] : rows) {
        // The parent must be set before AddGridRow, which creates the label under the field's
        // parent widget.
        edit->setParent(this);
        AddGridRow(grid, QString::fromUtf8(text), edit);
    }
}

// Texts are copied as typed. Coordinates keep the system's decimal mark, because nothing converts
// them back to the payload's mark.
TGelaendeFelder TGelaendeBox::Read() const {
    TGelaendeFelder felder;
    felder.Ortsbezeichnung = ToU16(edOrtsbezeichnung->text());
    felder.OrtStrasse = ToU16(edOrtStrasse->text());
    felder.OrtPlz = ToU16(edOrtPlz->text());
    felder.OrtOrt = ToU16(edOrtOrt->text());
    felder.Latitude = ToU16(edLatitude->text());
    felder.Longitude = ToU16(edLongitude->text());
    return felder;
}

void TGelaendeBox::Apply(const TGelesenerPayload& payload) {
    const TGelaendeFelder& g = payload.Gelaende;
    // The name is written even when the payload carries no site.
    SetText(edOrtsbezeichnung, g.Ortsbezeichnung);
    // In that case the other five fields keep whatever they held.
    if (!payload.GelaendeVorhanden) {
        return; // only the blank name travelled
    }
    SetText(edOrtStrasse, g.OrtStrasse);
    SetText(edOrtPlz, g.OrtPlz);
    SetText(edOrtOrt, g.OrtOrt);
    // The coordinates are shown with the system's decimal mark rather than the payload's.
    edLatitude->setText(LocalKoordinate(g.Latitude, payload.DecimalSeparator));
    edLongitude->setText(LocalKoordinate(g.Longitude, payload.DecimalSeparator));
}

QList<QWidget*> TGelaendeBox::TabChain() const {
    // Top to bottom, matching the grid rows.
    return {edOrtsbezeichnung, edOrtStrasse, edOrtPlz, edOrtOrt, edLatitude, edLongitude};
}

// --- Page ----------------------------------------------------------------------------------

TFormPage::TFormPage(const char* name) : fLayout(NewBoxLayout(this)) {
    // fLayout was already installed on the page by the initialiser list, so derived constructors
    // can add to it at once.
    setObjectName(QLatin1String(name));
}

// Searches every descendant widget, at any depth, for one whose accessible name appears in double
// quotes in the message, and returns the first match in child order. For example, a message
// containing "Kanal" in quotes finds a widget named Kanal. Empty names are skipped, since a pair
// of empty quotes would otherwise match any message that contains two adjacent quote marks.
// Widgets hidden relative to the page are skipped too.
QWidget* TFormPage::FieldAtFault(const QString& message) const {
    for (QWidget* field : findChildren<QWidget*>()) {
        const QString name = field->accessibleName();
        if (!name.isEmpty() && field->isVisibleTo(this) &&
            message.contains(QLatin1Char('"') + name + QLatin1Char('"'))) {
            return field;
        }
    }
    return nullptr;
}

// --- Server --------------------------------------------------------------------------------

TFtpPage::TFtpPage() : TFormPage("tsFTPDaten"), fGelaende(new TGelaendeBox(this)) {
    gbFTP = new QGroupBox(QStringLiteral("FTP Einstellungen"), this);
    gbFTP->setObjectName(QStringLiteral("gbFTP"));
    QFrame* band =
        NewTitleBand(new QLabel(QStringLiteral("Server FTP Zugangsdaten")), nullptr, gbFTP);

    gbFTPMode = new QGroupBox(gbFTP);
    gbFTPMode->setObjectName(QStringLiteral("gbFTPMode"));
    rbSFTPMode = new QRadioButton(QStringLiteral("S&FTP"), gbFTPMode);
    rbSFTPMode->setObjectName(QStringLiteral("rbSFTPMode"));
    rbFTPSMode = new QRadioButton(QStringLiteral("FTP&S"), gbFTPMode);
    rbFTPSMode->setObjectName(QStringLiteral("rbFTPSMode"));
    // The group makes the two radio buttons exclusive within the mode box.
    auto* modeGroup = new QButtonGroup(gbFTPMode);
    modeGroup->setObjectName(QStringLiteral("FTPMode"));
    modeGroup->addButton(rbSFTPMode);
    modeGroup->addButton(rbFTPSMode);
    // SFTP is the default mode, matching the default port 22 set below.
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

    edFtpServer = NewFormEdit("edFtpServer");
    edFtpBenutzer = NewFormEdit("edFtpBenutzer");
    edFtpPasswort = NewFormEdit("edFtpPasswort");
    edFtpPasswort->setEchoMode(QLineEdit::Password);
    edFtpPort = NewFormEdit("edFtpPort");
    // The default port of 22 is one of the two values FollowModeWithPort swaps.
    edFtpPort->setText(QStringLiteral("22"));
    edFtpVerzeichnis = NewFormEdit("edFtpVerzeichnis");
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
        // Same reason as in the site box: the labels are parented under gbFTP.
        edit->setParent(gbFTP);
        AddGridRow(grid, QString::fromUtf8(text), edit);
    }

    // The site box goes above the server box, and the trailing stretch keeps both at the top of
    // the page.
    fLayout->addWidget(fGelaende);
    fLayout->addWidget(gbFTP);
    fLayout->addStretch(1);
}

TQrFormular TFtpPage::Read() const {
    TQrFormular formular;
    formular.Art = TPayloadArt::paFtp;
    TFtpFelder& felder = formular.Ftp;
    felder.FtpServer = ToU16(edFtpServer->text());
    felder.FtpBenutzer = ToU16(edFtpBenutzer->text());
    felder.FtpPasswort = ToU16(edFtpPasswort->text());
    // The port is kept as text, with no numeric check.
    felder.FtpPort = ToU16(edFtpPort->text());
    felder.FtpVerzeichnis = ToU16(edFtpVerzeichnis->text());
    felder.FtpGastZugang = cbFtpGastZugang->isChecked();
    // The mode is FTPS only when that button is checked, otherwise SFTP.
    felder.FtpsMode = rbFTPSMode->isChecked();
    formular.Gelaende = fGelaende->Read();
    return formular;
}

QString TFtpPage::Apply(const TGelesenerPayload& payload) {
    const TFtpFelder& ftp = payload.Ftp;
    {
        // Both buttons are blocked because checking one also unchecks the other, and that change
        // would emit a signal of its own.
        const QSignalBlocker blockSftp(rbSFTPMode);
        const QSignalBlocker blockFtps(rbFTPSMode);
        (ftp.FtpsMode ? rbFTPSMode : rbSFTPMode)->setChecked(true);
    }
    cbFtpGastZugang->setChecked(ftp.FtpGastZugang);
    SetText(edFtpServer, ftp.FtpServer);
    SetText(edFtpBenutzer, ftp.FtpBenutzer);
    SetText(edFtpPasswort, ftp.FtpPasswort);
    SetText(edFtpPort, ftp.FtpPort);
    SetText(edFtpVerzeichnis, ftp.FtpVerzeichnis);
    // The site goes last; a payload without a site changes only the site name.
    fGelaende->Apply(payload);
    // Always empty, because no server field has a length limit to refuse on.
    return {};
}

QWidget* TFtpPage::FieldAtFault(const QString& message) const {
    if (QWidget* field = TFormPage::FieldAtFault(message)) {
        return field;
    }
    // For the missing-fields message, the first empty field in form order is returned; if all are
    // filled the result is none.
    if (message.toStdU16String() == MsgFtpFelderFehlen) {
        for (QLineEdit* edit :
             {edFtpServer, edFtpBenutzer, edFtpPasswort, edFtpPort, edFtpVerzeichnis}) {
            if (edit->text().isEmpty()) {
                return edit;
            }
        }
    }
    return nullptr;
}

QList<QWidget*> TFtpPage::TabChain() const {
    // The site box's fields come first, because the box sits above the server box.
    return fGelaende->TabChain() + QList<QWidget*>{rbSFTPMode,  rbFTPSMode,      cbFtpGastZugang,
                                                   edFtpServer, edFtpBenutzer,   edFtpPasswort,
                                                   edFtpPort,   edFtpVerzeichnis};
}

void TFtpPage::Activate() {
    // Brings the shared site box back from the site page.
    TakeOver(fGelaende, this, fLayout);
}

void TFtpPage::FollowModeWithPort(bool sftpSent) {
    // Only the two standard ports are swapped. SFTP with "21" becomes "22", FTPS with "22" becomes
    // "21", and a port such as "2121" stays as it is. At most one branch can fire, because each
    // needs a different sftpSent.
    if (sftpSent && edFtpPort->text() == QLatin1String("21")) {
        edFtpPort->setText(QStringLiteral("22"));
    }
    if (!sftpSent && edFtpPort->text() == QLatin1String("22")) {
        edFtpPort->setText(QStringLiteral("21"));
    }
}

// --- Model ---------------------------------------------------------------------------------

TModellPage::TModellPage() : TFormPage("tsModelldaten") {
    gbModell = new QGroupBox(QStringLiteral("Flugmodell"), this);
    gbModell->setObjectName(QStringLiteral("gbModell"));
    QFrame* band = NewTitleBand(new QLabel(QStringLiteral("Modell")), nullptr, gbModell);

    edModellBezeichnung = NewFormEdit("edModellBezeichnung");
    // The lists and combo boxes start under gbModell; place moves each one into its own cell.
    lbModellTypen = NewCheckList("lbModellTypen", gbModell);
    lbModellMotorTypen = NewCheckList("lbModellMotorTypen", gbModell);
    cbGewichtsklasse = new QComboBox(gbModell);
    cbGewichtsklasse->setObjectName(QStringLiteral("cbGewichtsklasse"));
    cbFrequenz = new QComboBox(gbModell);
    cbFrequenz->setObjectName(QStringLiteral("cbFrequenz"));
    edPilotenname = NewFormEdit("edPilotenname");
    // The limit caps typing. Apply refuses longer payload texts rather than letting setText cut
    // them short.
    edPilotenname->setMaxLength(MaxPilotennameZeichen);
    edKanal = NewFormEdit("edKanal");
    edKanal->setMaxLength(MaxKanalZeichen);
    cbSchulungsnachweisVorhanden =
        new QCheckBox(QStringLiteral("Pilot hat &Schulungsnachweis"), gbModell);
    cbSchulungsnachweisVorhanden->setObjectName(QStringLiteral("cbSchulungsnachweisVorhanden"));
    cbEinzelflugerfassung = new QCheckBox(QStringLiteral("&Einzelflugerfassung (Timer)"), gbModell);
    cbEinzelflugerfassung->setObjectName(QStringLiteral("cbEinzelflugerfassung"));

    // Two equal columns; each cell is a fixed-height box of its label over its field.
    auto* grid = new QGridLayout;
    // Both columns stretch equally, so the left and right cells stay the same width.
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Builds one cell of fixed height holding an optional label over the field, and puts it at row
    // and column across span columns.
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
        // A list takes all the cell height left below its label. Any other field sits at the top,
        // with a stretch below it.
        const bool fills = qobject_cast<QListWidget*>(field) != nullptr;
        cellLayout->addWidget(field, fills ? 1 : 0);
        if (!fills) {
            cellLayout->addStretch(1);
        }
        grid->addWidget(cell, row, column, 1, span);
    };
    // The name spans both columns in an 80-pixel cell; the two lists below get 200 pixels each.
    place(0, 0, 2, 80, "&Bezeichnung:", edModellBezeichnung);
    place(1, 0, 1, 200, "&Modell Typen:", lbModellTypen);
    place(1, 1, 1, 200, "M&otor Typen:", lbModellMotorTypen);
    place(2, 0, 1, 80, "Ge&wichtsklasse:", cbGewichtsklasse);
    place(2, 1, 1, 80, "&Frequenz:", cbFrequenz);
    place(3, 0, 1, 80, "&Pilotenname:", edPilotenname);
    place(3, 1, 1, 80, "K&anal:", edKanal);
    // The check boxes carry their own text, so their cells have no label.
    place(4, 0, 1, 50, nullptr, cbSchulungsnachweisVorhanden);
    place(4, 1, 1, 50, nullptr, cbEinzelflugerfassung);

    auto* layout = NewBoxLayout(gbModell);
    layout->addWidget(band);
    layout->addLayout(grid);

    fLayout->addWidget(gbModell);
    fLayout->addStretch(1);
    AnnounceCheckListChanges(lbModellTypen);
    AnnounceCheckListChanges(lbModellMotorTypen);
}

void TModellPage::FillModellListen() {
    // While blocked, clearing, adding items and setting the current index emit no signals. The
    // guards are destroyed in reverse order of declaration, so repaints resume before the signals
    // are unblocked.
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
    // Each entry is the text of a set holding only member i, so entry i stands for ordinal i, and
    // tick k maps to bit k in CheckedItemsToSet.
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
    // Casting the ordinal works as an index only because items were added in ordinal order.
    cbFrequenz->setCurrentIndex(static_cast<int>(TFrequenz::f_2400MHz));
    cbGewichtsklasse->clear();
    for (int i = 0; i < MemberCount<TGewichtsKlasse>; ++i) {
        TGewichtsKlassen set;
        set.Include(static_cast<TGewichtsKlasse>(i));
        cbGewichtsklasse->addItem(ToQString(GewichtsKlassenToText(set, false, false)));
    }
    cbGewichtsklasse->setCurrentIndex(static_cast<int>(TGewichtsKlasse::kg_bis_12kg));
}

// Sets bit k for each ticked entry k; entries beyond index 7 are ignored, as the result has 8
// bits. For example, ticks on entries 1 and 3 give 10 (binary 1010). An empty list or no ticks
// gives 0.
uint8_t TModellPage::CheckedItemsToSet(const QListWidget* list) {
    uint8_t bits = 0;
    for (int k = 0; k < list->count() && k <= 7; ++k) {
        if (list->item(k)->checkState() == Qt::Checked) {
            bits = static_cast<uint8_t>(bits | (1u << k));
        }
    }
    return bits;
}

TQrFormular TModellPage::Read() const {
    TQrFormular formular;
    formular.Art = TPayloadArt::paModell;
    TModellFelder& felder = formular.Modell;
    felder.ModellTypen = TFlugModellTypen(CheckedItemsToSet(lbModellTypen));
    felder.MotorTypen = TModellMotorTypen(CheckedItemsToSet(lbModellMotorTypen));
    // The combo indexes are stored as ordinals, and are -1 while a combo box is empty.
    felder.Gewichtsklasse = cbGewichtsklasse->currentIndex();
    felder.Frequenz = cbFrequenz->currentIndex();
    felder.Kanal = ToU16(edKanal->text());
    felder.Pilotenname = ToU16(edPilotenname->text());
    felder.ModellBezeichnung = ToU16(edModellBezeichnung->text());
    felder.SchulungsnachweisVorhanden = cbSchulungsnachweisVorhanden->isChecked();
    felder.Einzelflugerfassung = cbEinzelflugerfassung->isChecked();
    return formular;
}

QString TModellPage::Apply(const TGelesenerPayload& payload) {
    const TModellFelder& modell = payload.Modell;
    // References into the payload, which outlives the loop; Most is the field's length limit.
    const struct {
        const std::u16string& Text;
        int32_t Most;
        const char* Label;
    } limited[] = {
        {modell.Kanal, MaxKanalZeichen, "Kanal"},
        {modell.Pilotenname, MaxPilotennameZeichen, "Pilotenname"},
    };
    for (const auto& field : limited) {
        // Length counts UTF-16 code units, like the line edit's limit. Every limit is checked
        // before any widget changes, so a refusal leaves the page as it was.
        if (field.Text.size() > static_cast<std::size_t>(field.Most)) {
            // The quoted label has the form that TFormPage::FieldAtFault searches for.
            return QStringLiteral("Der QR-Code trägt im Feld \"%1\" %2 Zeichen, das Feld fasst "
                                  "höchstens %3.")
                .arg(QLatin1String(field.Label))
                .arg(field.Text.size())
                .arg(field.Most);
        }
    }
    // Only entries that exist are ticked; set bits beyond the list's length are dropped.
    SetChecked(lbModellTypen, modell.ModellTypen.Bits());
    SetChecked(lbModellMotorTypen, modell.MotorTypen.Bits());
    cbGewichtsklasse->setCurrentIndex(modell.Gewichtsklasse);
    cbFrequenz->setCurrentIndex(modell.Frequenz);
    SetText(edKanal, modell.Kanal);
    SetText(edPilotenname, modell.Pilotenname);
    SetText(edModellBezeichnung, modell.ModellBezeichnung);
    cbSchulungsnachweisVorhanden->setChecked(modell.SchulungsnachweisVorhanden);
    cbEinzelflugerfassung->setChecked(modell.Einzelflugerfassung);
    return {};
}

QWidget* TModellPage::FieldAtFault(const QString& message) const {
    if (QWidget* field = TFormPage::FieldAtFault(message)) {
        return field;
    }
    if (message.toStdU16String() == MsgKeineModelldaten) {
        // Points at the model-type list when nothing is ticked there, else at the motor list.
        return CheckedItemsToSet(lbModellTypen) == 0 ? lbModellTypen : lbModellMotorTypen;
    }
    return nullptr;
}

QList<QWidget*> TModellPage::TabChain() const {
    // Row by row, left cell before right, as laid out in the grid.
    return {edModellBezeichnung,
            lbModellTypen,
            lbModellMotorTypen,
            cbGewichtsklasse,
            cbFrequenz,
            edPilotenname,
            edKanal,
            cbSchulungsnachweisVorhanden,
            cbEinzelflugerfassung};
}

// --- Site alone ----------------------------------------------------------------------------

TGelaendePage::TGelaendePage(TGelaendeBox* gelaende)
    : TFormPage("tsGelaendeDaten"), fGelaende(gelaende) {
    // The page has only a stretch. Activate inserts the borrowed site box above it, and fGelaende
    // is not owned by this page.
    fLayout->addStretch(1);
}

TQrFormular TGelaendePage::Read() const {
    TQrFormular formular;
    formular.Art = TPayloadArt::paGelaende;
    // A site-only record; the server fields stay default.
    formular.Gelaende = fGelaende->Read();
    return formular;
}

QString TGelaendePage::Apply(const TGelesenerPayload& payload) {
    // Whatever page holds the box, the site fields are filled.
    fGelaende->Apply(payload);
    return {};
}

QWidget* TGelaendePage::FieldAtFault(const QString& message) const {
    if (QWidget* field = TFormPage::FieldAtFault(message)) {
        return field;
    }
    // The message about a missing site name points at the name field.
    return message.toStdU16String() == MsgKeineGelaendebezeichnung ? fGelaende->edOrtsbezeichnung
                                                                   : nullptr;
}

void TGelaendePage::Activate() {
    // Takes the shared site box from the server page while this tab is shown.
    TakeOver(fGelaende, this, fLayout);
}
