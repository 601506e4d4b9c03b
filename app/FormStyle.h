#pragma once
// The look the window's forms and the licence dialog share: the application's name, moccasin
// title bands, blue field labels in grids 150 wide with rows 40 high, and the decimal mark the
// system writes.

#include <QColor>
#include <QString>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// "KVEX QR-Rozazivazudur": the window's caption and the name in messages and dialogs.
QString KvexAppName();

// The background of every title band.
inline const QColor FormBandColour(0xff, 0xe4, 0xb5); // moccasin

inline constexpr int FormTitleBandHeight = 33;
inline constexpr int FormLogoSide = 29;

void SetBackground(QWidget* widget, const QColor& colour);

// A label in the blue of field labels.
QLabel* NewFieldLabel(const QString& text, QWidget* parent);

// A moccasin band with a centred caption and, when logo is given, a small logo at its left.
QFrame* NewTitleBand(QLabel* caption, QLabel* logo, QWidget* parent);

// A grid of blue labels 150 wide and fields taking the rest; AddGridRow ties each label to its
// field and adds a row 40 high.
QGridLayout* NewFieldGrid();
void AddGridRow(QGridLayout* grid, const QString& labelText, QWidget* field);

// The vertical layout of a group box or a tab page: margins and spacing of 2.
QVBoxLayout* NewBoxLayout(QWidget* box);

// A line edit named name, with no length limit unless its field sets one.
QLineEdit* NewFormEdit(const char* name);

// The system's decimal separator, which coordinates are written with; "." when it has none.
char16_t SystemDecimalSeparator();
