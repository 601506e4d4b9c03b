#pragma once
// The program's command line and its identity towards Qt and the desktop. The command line is
// read before any window exists, so that --help and --version answer without a display.

#include <QString>
#include <QStringList>

// The installed program, its desktop entry and icon.
inline const QString kProgramName = QStringLiteral("kvex-qr-rozazivazudur");

struct TCommandLineResult {
    bool StartWindow = true; // false: print Output and Error, then exit with ExitCode
    int ExitCode = 0;
    QString Output;
    QString Error;
};

// "kvex-qr-rozazivazudur 2.0.0.0": the program and the product version of this build.
QString VersionLine();

// Reads the arguments, the first being the program itself. Qt's own options (-platform, -style
// and the like) are let through for QApplication. An unknown option or a stray argument is
// refused with exit code 2.
TCommandLineResult ParseCommandLine(const QStringList& arguments);

// Name, organisation, version and desktop entry on the application object.
void ApplyApplicationIdentity();
