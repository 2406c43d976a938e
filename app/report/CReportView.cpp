#include "app/report/CReportView.h"

#include "app/report/RichTextHtml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

namespace trelk::report {

namespace {

const char* const kCloseNames[] = {"ButtonOK", "ButtonCancel"};

QString CloseName(const QString& name)
{
    QString bare = name.startsWith('#') ? name.mid(1) : name;
    for (const char* closing : kCloseNames)
        if (bare == QLatin1String(closing))
            return bare;
    return QString();
}

} // namespace

void SetReportHtml(QTextDocument& document, const QString& html, const QString& pictureDirectory)
{
    // The pictures are given to the document before the text is laid out, so that the layout
    // knows their sizes and every copy of the document (printing, PDF) carries them. Only
    // plain file names of the picture directory are loaded: nothing outside it, nothing from
    // the network.
    static const QRegularExpression source(QStringLiteral(R"re(<img\b[^>]*\ssrc="([^"/\\:]+)")re"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QDir directory(pictureDirectory);
    for (const QRegularExpressionMatch& match : source.globalMatch(html)) {
        const QString name = match.captured(1);
        if (name == QLatin1String("..") || document.resource(QTextDocument::ImageResource, QUrl(name)).isValid())
            continue;
        const QImage picture(directory.filePath(name));
        if (!picture.isNull())
            document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
    }
    document.setHtml(RichTextHtml(html));
}

bool LoadReportDocument(QTextDocument& document, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    SetReportHtml(document, QString::fromUtf8(bytes), QFileInfo(path).absolutePath());
    return true;
}

CReportView::CReportView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
}

bool CReportView::LoadReport(const QString& path)
{
    return LoadReportDocument(*document(), path);
}

QVariant CReportView::loadResource(int, const QUrl&)
{
    // Everything the report shows was given to the document when it was loaded.
    return QVariant();
}

QString CReportView::CloseElementAt(const QPoint& point) const
{
    const QString href = CloseName(anchorAt(point));
    if (!href.isEmpty())
        return href;
    const QTextCursor cursor = cursorForPosition(point);
    for (const QString& name : cursor.charFormat().anchorNames()) {
        const QString closing = CloseName(name);
        if (!closing.isEmpty())
            return closing;
    }
    return QString();
}

void CReportView::mouseReleaseEvent(QMouseEvent* event)
{
    QTextBrowser::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QString closing = CloseElementAt(event->position().toPoint());
    if (!closing.isEmpty())
        emit closeRequested(closing == QLatin1String("ButtonOK"));
}

} // namespace trelk::report
