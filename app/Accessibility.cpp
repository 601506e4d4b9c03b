/*
 * Helpers that add to what Qt's widgets tell screen readers and what they let the keyboard do.
 * Field names come from their labels' text with the mnemonic and colon removed. A check list gets
 * a connection that reports each item change as a change of its checked state, plus an event
 * filter, owned by the list, that names the current entry again after the list takes the focus.
 * Tab widgets get two shortcuts, and two functions build the QR picture's description.
 */
#include "Accessibility.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace {

// The accessible entry of row `row`, or null.
QAccessibleInterface* EntryInterface(QListWidget* list, int row) {
    // The list's accessible interface has one child per row; a row of -1, which `QListWidget::row`
    // gives for an item not in the list, yields null.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    return view == nullptr || row < 0 || row >= view->childCount() ? nullptr : view->child(row);
}

// Qt reports the focus on the list after the focus on its current entry; the entry is named
// once more afterwards, so that a screen reader ends on it.
class TCurrentEntryAnnouncer : public QObject {
  public:
    // Parented to the list, so the filter is destroyed together with it.
    explicit TCurrentEntryAnnouncer(QListWidget* list) : QObject(list), fList(list) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == fList && event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            // A zero-delay timer runs after Qt's own focus events for this FocusIn have been
            // handled, so this event comes last. With `this` as context the call is dropped if the
            // announcer is gone by then.
            QTimer::singleShot(0, this, [this] {
                // The focus may have moved on before the timer fires, and a list with no current
                // row has no entry to name.
                if (fList->hasFocus() && fList->currentRow() >= 0) {
                    QAccessibleEvent focus(fList, QAccessible::Focus);
                    focus.setChild(fList->currentRow());
                    QAccessible::updateAccessibility(&focus);
                }
            });
        }
        // The event is never consumed; the list handles its focus as usual.
        return QObject::eventFilter(watched, event);
    }

  private:
    QListWidget* fList;
};

} // namespace

QString AccessibleLabelName(const QString& labelText) {
    QString name;
    name.reserve(labelText.size());
    for (qsizetype i = 0; i < labelText.size(); ++i) {
        // "&&" stands for a literal "&"; a single "&" only marks the mnemonic.
        if (labelText.at(i) == QLatin1Char('&') && i + 1 < labelText.size()) {
            ++i;
        }
        name.append(labelText.at(i));
    }
    // Trimming comes before the colon check, so "&Straße: " gives "Straße:" and then "Straße".
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    return name;
}

void TieLabelToField(QLabel* label, QWidget* field) {
    label->setBuddy(field);
    field->setAccessibleName(AccessibleLabelName(label->text()));
}

void AnnounceCheckListChanges(QListWidget* list) {
    // `itemChanged` fires for any change to an item's data, and each one is reported as a change
    // of the checked state. The event carries a state set with only `checked` set, which marks
    // what changed.
    QObject::connect(list, &QListWidget::itemChanged, list, [list](QListWidgetItem* item) {
        if (!QAccessible::isActive()) {
            return;
        }
        if (QAccessibleInterface* entry = EntryInterface(list, list->row(item))) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(entry, changed);
            QAccessible::updateAccessibility(&event);
        }
    });
    // The announcer becomes a child of the list, so no one else has to delete it.
    list->installEventFilter(new TCurrentEntryAnnouncer(list));
}

QString QrPictureDescription(const QString& caption, const QString& subject) {
    const QString trimmed = subject.trimmed();
    // A subject of blanks alone counts as none: the result is the caption unchanged.
    return trimmed.isEmpty() ? caption : caption + QStringLiteral(" für ") + trimmed;
}

QString NoQrPictureDescription() {
    return QStringLiteral("kein QR Code");
}

void AddTabTurnKeys(QTabWidget* tabs) {
    for (const auto& [key, step] :
         {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
        // With this context the keys work only while the focus is inside the tab widget or one of
        // its children.
        auto* turn = new QShortcut(QKeySequence(Qt::CTRL | key), tabs);
        turn->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(turn, &QShortcut::activated, tabs, [tabs, step = step] {
            const int count = tabs->count();
            // Adding count keeps the sum non-negative before the modulo. With three tabs, from 0
            // backwards: (0 - 1 + 3) % 3 = 2, the last tab; from 2 forwards: (2 + 1 + 3) % 3 = 0.
            tabs->setCurrentIndex((tabs->currentIndex() + step + count) % count);
        });
    }
}
