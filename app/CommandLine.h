#pragma once
// The program's command line and its identity towards Qt and the desktop. The command line is
// read before any window exists, so that --help and --version answer without a display.

#include "PayloadParser.h"
#include "QrExport.h"

#include <QString>
#include <QStringList>

// The installed program, its desktop entry and icon.
inline const QString kProgramName = QStringLiteral("kvex-qr-rozazivazudur");

// The exit codes of a command, as --help and the manual page name them.
enum TCliExitCode : int {
    CliFertig = 0,          // done (with --fehlerhafte-auslassen also when rows were left out)
    CliDateiFehler = 1,     // a file could not be read or written, or exists already
    CliAufrufFehler = 2,    // an unknown option, a missing argument, a value out of range
    CliZeilenAbgelehnt = 3, // rows or pictures refused
};

enum class TCliBefehl { Keiner, Bogen, Dateien, Pruefen, EtikettenListe, LeereTabelle, Lesen };

// A command that runs without a window, as the command line gave it; every value checked.
struct TCliAuftrag {
    TCliBefehl Befehl = TCliBefehl::Keiner;
    QString Tabelle;     // --bogen, --dateien, --pruefen
    QStringList Bilder;  // --lesen
    QString Ausgabe;     // -o
    QString Etiketten;   // the sheet's name; empty: none named
    int Start = 1;       // --start
    int Kopien = 1;      // --kopien
    double VersatzX = 0; // --versatz-x, millimetres
    double VersatzY = 0; // --versatz-y
    bool Rahmen = false; // --rahmen
    bool FehlerhafteAuslassen = false;
    bool Ueberschreiben = false;
    TQrSaveRequest Datei;                    // --format, --groesse, --modul
    TPayloadArt Art = TPayloadArt::paModell; // --leere-tabelle
};

struct TCommandLineResult {
    bool StartWindow = true; // false: run Auftrag when it names a command, else print Output
                             // and Error and exit with ExitCode
    int ExitCode = 0;
    QString Output;
    QString Error;
    TCliAuftrag Auftrag;
};

// "kvex-qr-rozazivazudur 2.0.0.0": the program and the product version of this build.
QString VersionLine();

// Reads the arguments, the first being the program itself. Qt's own options (-platform, -style
// and the like) are let through for the window's QApplication, and refused with a command. An
// unknown or repeated option (named as typed), a stray argument, a missing or out-of-range value
// (a whole number written as digits alone) is refused with exit code 2.
TCommandLineResult ParseCommandLine(const QStringList& arguments);

// Name, organisation, version and desktop entry on the application object.
void ApplyApplicationIdentity();
