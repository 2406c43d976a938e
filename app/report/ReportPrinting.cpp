#include "app/report/ReportPrinting.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QTextDocument>

namespace trelk::report {

void ApplyPageMargins(QPrinter& printer, const reports::PageMargins& margins)
{
    printer.setPageMargins(QMarginsF(margins.left, margins.top, margins.right, margins.bottom), QPageLayout::Inch);
}

bool PrintToPdf(const QTextDocument& document, const QString& path, const reports::PageMargins& margins)
{
    // The printer writes the file as it prints and says nothing of a failure: check that the
    // place takes a file first, and that a file came out afterwards.
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ApplyPageMargins(printer, margins);
    printer.setDocName(document.metaInformation(QTextDocument::DocumentTitle));
    document.print(&printer);
    return QFile(path).size() > 0;
}

} // namespace trelk::report
