#pragma once
// The program's arguments and its text on a terminal, alike on Linux and Windows: arguments are
// read as Unicode whatever the system's code page, and text reaches a console as the characters
// it is (UTF-8 bytes into a pipe or a file, which a script reads).

#include <QString>
#include <QStringList>

#include <cstdio>

// The arguments the program was started with, the program itself first. On Windows they are
// taken from the wide command line, as argv holds them in the ANSI code page, which loses
// umlauts outside it.
QStringList KonsolenArgumente(int argc, char* argv[]);

// Writes text to a stream: on a Windows console as wide characters, everywhere else as UTF-8.
void KonsoleSchreiben(std::FILE* stream, const QString& text);

// Writes out what is buffered for the stream; the German message why that failed (e.g. stdout
// redirected onto a full disk), or an empty text. A script must not take cut-off results for
// whole ones.
QString KonsolenAusgabeFehler(std::FILE* stream);

// True when a person may be watching the stream: a terminal or a console, not a pipe or file.
bool IstKonsole(std::FILE* stream);

// text with every character that could steer a terminal or reshape a message shown instead:
// C0 controls and DEL as their control pictures (ESC as "␛", a line break as "␊"), one glyph
// each that names the character; C1 controls, the bidirectional marks and overrides and the
// line and paragraph separators, which have no picture, as "\u{202E}". All else unchanged.
// For every text from a table, a picture or a code that a person reads in a message.
QString SichtbarerText(const QString& text);
