#pragma once
// Small helpers of the licence dialog: handing a web address to the desktop, and the version
// text of this build.

#include <QString>
#include <QUrl>

#include <functional>

// The address as it is handed on: every double quote replaced by "%22".
QString PrepareUrl(const QString& address);

// Hands the prepared address to the desktop's "open" action (the user's web browser). Whether a
// browser really starts is not examined. Returns false, after a message box "Error: …" when
// showError is true, only when the address cannot be handed on at all (it is not a valid URL).
bool OpenUrl(const QString& address, bool showError);

// Replaces the desktop's "open" action, for tests; an empty function restores it.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

// "Version: " + product version + " " + comments, e.g. "Version: 2.0.0.0 ". On Windows both are
// read from the running executable's version resource.
QString GetVersionText();
