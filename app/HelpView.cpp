#include "app/HelpView.h"

#include "app/HelpSource.h"
#include "app/PageSeam.h"

namespace trelk::app {

HelpView::HelpView(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("helpPane"));
    setContextMenuPolicy(Qt::NoContextMenu);
    setOpenLinks(true);
    setAccessibleName(QStringLiteral("Help"));
    m_current = QUrl(QStringLiteral("about:blank"));
}

void HelpView::Navigate(const QString& topic)
{
    if (topic.isEmpty() || topic == QLatin1String("about:blank")) {
        clear();
        m_current = QUrl(QStringLiteral("about:blank"));
        return;
    }
    HelpSource& help = HelpSource::Instance();
    const QUrl url = help.Open() == HelpSource::Status::Ok ? help.TopicUrl(topic) : QUrl();
    // A topic the help file lacks: the pane goes blank rather than showing an error page.
    if (!url.isValid() || help.FileData(url.adjusted(QUrl::RemoveFragment)).isEmpty()) {
        Navigate(QStringLiteral("about:blank"));
        return;
    }
    m_current = url;
    setSource(url);
}

QVariant HelpView::loadResource(int type, const QUrl& name)
{
    if (name.scheme() == QLatin1String("qthelp"))
        return HelpSource::Instance().FileData(name);
    return QTextBrowser::loadResource(type, name);
}

void HelpView::focusInEvent(QFocusEvent* event)
{
    SharedEditCommandFlags() = EditCommandFlags{};
    QTextBrowser::focusInEvent(event);
}

} // namespace trelk::app
