#pragma once
// The commands that run without a window: sheets and files from a table, the table's problems,
// the sheets and blank tables, and codes read back from pictures as table rows. Results go to
// out, messages to err (never a password); the return value is the exit code (TCliExitCode).
// Needs a QGuiApplication, which may run on the offscreen platform.

#include "CommandLine.h"

#include <cstdio>

int RunCliAuftrag(const TCliAuftrag& auftrag, std::FILE* out, std::FILE* err);
