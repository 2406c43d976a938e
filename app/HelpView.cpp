#include "app/HelpView.h"

#include "app/HelpSource.h"

namespace trelk::app {

HelpView::HelpView(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("helpPane"));
    setContextMenuPolicy(Qt::NoContextMenu);
    setOpenLinks(true);
    setAccessibleName(QStringLiteral("Help"));
    m_current = QUrl(QStringLiteral("about:blank"));
}

void HelpView::Navigate(const std::string& url)
{
    QString topic = QString::fromStdString(url);
    // "help:<file>::<topic>" names a topic of the current help file; the file is the one the
    // help source has open.
    if (topic.startsWith(QLatin1String("help:"))) {
        const qsizetype separator = topic.indexOf(QLatin1String("::"));
        topic = separator < 0 ? QString()
                              : topic.mid(separator + 2).replace(QLatin1String("%20"), QLatin1String(" "));
    }
    ShowTopic(topic);
    m_currentText =
        m_current.toString() == QLatin1String("about:blank") ? std::string(pages::kBlankHelpUrl) : url;
}

void HelpView::ShowTopic(const QString& topic)
{
    if (topic.isEmpty() || topic == QLatin1String("about:blank")) {
        clear();
        m_current = QUrl(QStringLiteral("about:blank"));
        m_currentText = pages::kBlankHelpUrl;
        return;
    }
    HelpSource& help = HelpSource::Instance();
    const QUrl url = help.Open() == HelpSource::Status::Ok ? help.TopicUrl(topic) : QUrl();
    // A topic the help file lacks: the pane goes blank rather than showing an error page.
    if (!url.isValid() || help.FileData(url.adjusted(QUrl::RemoveFragment)).isEmpty()) {
        ShowTopic(QString());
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
    QTextBrowser::focusInEvent(event);
    emit focused();
}

} // namespace trelk::app
