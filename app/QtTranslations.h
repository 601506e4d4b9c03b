#pragma once
// Qt's own dialogs (file dialog, print dialog, print preview, message box buttons) in German,
// the language of every other text of the tool.

#include <QString>

// Installs Qt's German translations ("qtbase_de") from Qt's translation folder on the running
// application. False when they are not installed (qt6-translations-l10n): Qt's dialogs then stay
// English, the tool works all the same. Call once after the QApplication exists.
bool InstallQtTranslations();

// The folder InstallQtTranslations reads from.
QString QtTranslationsFolder();
