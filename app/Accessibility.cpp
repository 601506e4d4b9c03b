#include "Accessibility.h"

#include <QLabel>
#include <QWidget>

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

QString QrPictureDescription(const QString& caption, const QString& subject) {
    const QString trimmed = subject.trimmed();
    return trimmed.isEmpty() ? caption : caption + QStringLiteral(" für ") + trimmed;
}

QString NoQrPictureDescription() {
    return QStringLiteral("kein QR Code");
}
