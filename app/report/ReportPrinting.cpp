#include "app/report/ReportPrinting.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <memory>

namespace trelk::report {

void ApplyPageMargins(QPrinter& printer, const reports::PageMargins& margins)
{
    printer.setPageMargins(QMarginsF(margins.left, margins.top, margins.right, margins.bottom), QPageLayout::Inch);
}

void PrintReport(const QTextDocument& document, QPrinter& printer)
{
    // Laid out for the printer at the size of the printable area, the document is printed as
    // it is; an unpaginated document would be printed inside a further 2 cm of margin.
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    copy->setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    copy->print(&printer);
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
    PrintReport(document, printer);
    return QFile(path).size() > 0;
}

} // namespace trelk::report
