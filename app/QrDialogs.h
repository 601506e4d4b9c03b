#pragma once
// The modal dialogs of saving and printing a symbol. The window reaches them only through
// replaceable requesters, so that tests drive saving and printing without a modal dialog.

#include "QrCard.h"
#include "QrExport.h"

#include <optional>

class QPrinter;
class QWidget;

// Qt's file dialog with the PNG, SVG and PDF filters, starting at proposal.Path, with two more
// fields: the symbol's side in millimetres (20 to 150) and the pixels per module of a PNG (2 to
// 40). The format follows a typed suffix png, svg or pdf, else the chosen filter, whose suffix
// is then appended. Nothing when the user cancels.
std::optional<TQrSaveRequest> AskQrSaveRequest(QWidget* parent, const TQrSaveRequest& proposal);

// The file a name typed in the save dialog stands for, and its format: a suffix png, svg or pdf
// (in any case) chooses the format and the name stays as typed; any other name gets the suffix
// of filterFormat, the format of the chosen filter.
QString QrSavePath(const QString& typed, TQrFileFormat filterFormat, TQrFileFormat* format);

// Qt's print preview of card on printer, with a field for the symbol's side in millimetres;
// its print button opens Qt's print dialog and prints through PrintQrCardTo.
// card.SymbolMillimetres ends as the size last chosen. Nothing when the user cancels, else
// PrintQrCardTo's answer: the empty text when printed, or the message why not.
std::optional<QString> ExecQrPrintPreview(QWidget* parent, QPrinter& printer, TQrCard& card);
