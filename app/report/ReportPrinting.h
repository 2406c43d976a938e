#pragma once

#include "reports/PrintMargins.h"

#include <QString>

class QPrinter;
class QTextDocument;

namespace trelk::report {

// Sets a printer's page margins (inches).
void ApplyPageMargins(QPrinter& printer, const reports::PageMargins& margins);

// Prints a report document on a printer whose page layout is set: the content fills the
// page inside the printer's margins (no margin of the text engine's own is added), with the
// page number at the bottom right; the printer's page range is kept to.
void PrintReport(const QTextDocument& document, QPrinter& printer);

// Prints a document to a PDF file with the margins; false when the file cannot be written.
bool PrintToPdf(const QTextDocument& document, const QString& path, const reports::PageMargins& margins);

} // namespace trelk::report
