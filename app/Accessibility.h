#pragma once
// What a screen reader and a keyboard user need beyond the controls themselves: labels tied to
// the fields they name, and the words that describe the picture.

#include <QString>

class QLabel;
class QListWidget;
class QTabWidget;
class QWidget;

// The name a field is announced by: its label's text without the mnemonic mark and the colon,
// "&Straße:" gives "Straße".
QString AccessibleLabelName(const QString& labelText);

// Makes `label` the buddy of `field`, so that Alt and the label's underlined letter move the
// focus there, and names the field after the label. Screen readers do not take a list's name
// from its label, so the name is set on the field itself.
void TieLabelToField(QLabel* label, QWidget* field);

// Tells screen readers what Qt's item views leave unsaid: that an entry was ticked or unticked
// (Space or a click), and, when the list takes the focus, which entry is current.
void AnnounceCheckListChanges(QListWidget* list);

// Strg+Bild ab and Strg+Bild auf turn tabs to the next and the previous tab, round the end, as
// elsewhere; Qt's tab widget itself knows only Strg+Tab.
void AddTabTurnKeys(QTabWidget* tabs);

// What the QR picture shows, in the words of the caption above it: "Modell QR-Code für ASW 28",
// or the caption alone when there is no subject.
QString QrPictureDescription(const QString& caption, const QString& subject);

// The picture's description while it is white.
QString NoQrPictureDescription();
