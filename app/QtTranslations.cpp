#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool InstallQtTranslations() {
    auto* application = QCoreApplication::instance();
    if (application == nullptr) {
        return false;
    }
    // German whatever the system's language: the tool speaks nothing else, and a dialog half in
    // English would be the odd one out.
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_de"), QtTranslationsFolder())) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
