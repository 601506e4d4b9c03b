/*
 * Helper functions that give the forms and dialogs a common look: coloured title bands, blue field
 * labels, two-column field grids, box layouts with margins of 2, line edits without a length cap,
 * and the system decimal mark. A form builds a grid with NewFieldGrid, adds it to a layout, and
 * fills it with AddGridRow. Because the label takes the field's parent, each field needs its
 * parent before its row is added.
 */
#include "FormStyle.h"

#include "Accessibility.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <limits>

namespace {

// Minimum row height and fixed label width, in pixels, for AddGridRow.
constexpr int kGridRowHeight = 40;
constexpr int kGridLabelWidth = 150;

} // namespace

QString KvexAppName() {
    return QStringLiteral("KVEX QR-Rozazivazudur");
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto-fill the palette's Window colour is never painted behind the widget.
    widget->setAutoFillBackground(true);
}

QLabel* NewFieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    return label;
}

QFrame* NewTitleBand(QLabel* caption, QLabel* logo, QWidget* parent) {
    auto* band = new QFrame(parent);
    band->setFixedHeight(FormTitleBandHeight);
    SetBackground(band, FormBandColour);
    caption->setParent(band);
    caption->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(2, 2, 2, 2);
    if (logo != nullptr) {
        logo->setParent(band);
        logo->setFixedSize(FormLogoSide, FormLogoSide);
        // Clicks on the logo pass through to the band.
        logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(logo);
    }
    layout->addWidget(caption, 1);
    if (logo != nullptr) {
        // Spacing equal to the logo's width on the right balances the logo on the left.
        layout->addSpacing(FormLogoSide); // keeps the caption centred in the band
    }
    return band;
}

QGridLayout* NewFieldGrid() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setVerticalSpacing(0);
    // Column 1, the fields, takes all width the labels leave.
    grid->setColumnStretch(1, 1);
    return grid;
}

void AddGridRow(QGridLayout* grid, const QString& labelText, QWidget* field) {
    // Each call appends its label and field below the rows already in the grid.
    const int row = grid->rowCount();
    auto* label = NewFieldLabel(labelText, field->parentWidget());
    label->setFixedWidth(kGridLabelWidth);
    TieLabelToField(label, field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    grid->setRowMinimumHeight(row, kGridRowHeight);
}

QVBoxLayout* NewBoxLayout(QWidget* box) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    return layout;
}

QLineEdit* NewFormEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    // A line edit's default cap is 32767 characters, so it is raised to the largest int.
    edit->setMaxLength(std::numeric_limits<int>::max()); // no limit unless a field sets one
    return edit;
}

char16_t SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    // Only the first code unit of the locale's mark is used; a German locale, for example, gives
    // ','.
    return point.isEmpty() ? u'.' : point.at(0).unicode();
}
