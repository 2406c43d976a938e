#pragma once

#include <QTextBrowser>

namespace trelk::report {

// The HTML view of the report window: shows a written report file with its pictures, follows
// no links and runs nothing. Clicking an element named "ButtonOK" or "ButtonCancel" (by its
// id, its anchor name or a link to it) asks the window to close.
class CReportView : public QTextBrowser {
    Q_OBJECT
public:
    explicit CReportView(QWidget* parent = nullptr);

    // Shows the report file (UTF-8, with or without byte-order mark); its pictures are looked
    // for beside it. False when the file cannot be read.
    bool LoadReport(const QString& path);

signals:
    // accepted: the element was "ButtonOK".
    void closeRequested(bool accepted);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // The closing element under a point, or an empty string.
    QString CloseElementAt(const QPoint& point) const;
};

// Reads a report file into a document with its pictures resolved beside it; false when the
// file cannot be read.
bool LoadReportDocument(QTextDocument& document, const QString& path);
// Fills a document with report HTML whose pictures lie in a directory.
void SetReportHtml(QTextDocument& document, const QString& html, const QString& pictureDirectory);

} // namespace trelk::report
