#include "app/report/ReportPrinting.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace trelk::report {

void ApplyPageMargins(QPrinter& printer, const reports::PageMargins& margins)
{
    printer.setPageMargins(QMarginsF(margins.left, margins.top, margins.right, margins.bottom),
                           QPageLayout::Inch);
}

void PrintReport(const QTextDocument& document, QPrinter& printer)
{
    // Laid out for the printer at the size of the printable area less a line for the page
    // number, the report fills the page inside the margins set (Qt's own pagination would add
    // 2 cm of margin of its own).
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    const QRectF area(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    QFont numberFont = copy->defaultFont();
    numberFont.setPointSizeF(7);
    const qreal numberHeight = QFontMetricsF(numberFont, &printer).height() * 1.5;
    const QSizeF body(area.width(), area.height() - numberHeight);
    copy->setPageSize(body);

    const int pages = copy->pageCount();
    int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int last = printer.toPage() > 0 ? std::min(printer.toPage(), pages) : pages;
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    for (int page = first; page <= last; ++page) {
        if (page != first)
            printer.newPage();
        const qreal top = (page - 1) * body.height();
        painter.save();
        painter.translate(0, -top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(QPointF(0, top), body);
        painter.setClipRect(context.clip);
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(numberFont);
        painter.drawText(QRectF(QPointF(0, body.height()), QSizeF(area.width(), numberHeight)),
                         Qt::AlignRight | Qt::AlignBottom, QString::number(page));
    }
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
