#pragma once

#include "reports/PrintMargins.h"

#include <QString>

class QPrinter;
class QTextDocument;

namespace trelk::report {

// Sets a printer's page margins (inches).
void ApplyPageMargins(QPrinter& printer, const reports::PageMargins& margins);

// Prints a document to a PDF file with the margins; false when the file cannot be written.
bool PrintToPdf(const QTextDocument& document, const QString& path, const reports::PageMargins& margins);

} // namespace trelk::report
