#include "app/HelpSource.h"

#include "app/QtText.h"
#include "model/ProductSettings.h"
#include "platform/config/ProductConfig.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QTemporaryDir>

namespace trelk::app {

HelpSource& HelpSource::Instance()
{
    static HelpSource source;
    return source;
}

HelpSource::~HelpSource()
{
    Close();
}

void HelpSource::Close()
{
    if (m_engine) {
        // The windows that show the engine's contents go first: it owns their widgets' models.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("helpViewer"))
                delete widget;
        m_engine.reset();
    }
    if (!m_collectionDir.isEmpty())
        QDir(m_collectionDir).removeRecursively();
    m_collectionDir.clear();
}

HelpSource::Status HelpSource::Open()
{
    if (m_engine)
        return Status::Ok;
    const std::string path = config::GetHelpFilePath(CurrentProductSettings().CurrentLanguage());
    if (path.empty())
        return Status::NoRegistryEntry;
    const QString file = ToQt(path);
    if (!QFileInfo(file).isFile())
        return Status::FileMissing;
    const QString name = QHelpEngineCore::namespaceName(file);
    if (name.isEmpty())
        return Status::Invalid;
    // The engine keeps its registrations in a collection file; a private one per process keeps
    // instances and users apart and leaves nothing behind.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/trelk-help-XXXXXX"));
    dir.setAutoRemove(false);
    if (!dir.isValid())
        return Status::Invalid;
    m_collectionDir = dir.path();
    auto engine = std::make_unique<QHelpEngine>(m_collectionDir + QStringLiteral("/trelk.qhc"));
    engine->setReadOnly(false);
    if (!engine->setupData() || !engine->registerDocumentation(file))
        return Status::Invalid;
    m_namespace = name;
    m_engine = std::move(engine);
    // The engine's database threads must end while the application object still exists.
    qAddPostRoutine([] { HelpSource::Instance().Close(); });
    return Status::Ok;
}

QUrl HelpSource::HomeUrl() const
{
    if (!m_engine)
        return QUrl();
    // The first entry of the table of contents is the file's default topic.
    QHelpContentModel* contents = m_engine->contentModel();
    if (QHelpContentItem* root = contents->contentItemAt(contents->index(0, 0)))
        return root->url();
    const QList<QUrl> files = m_engine->files(m_namespace, QString(), QStringLiteral("htm"));
    return files.isEmpty() ? QUrl() : files.first();
}

QUrl HelpSource::TopicUrl(const QString& topic) const
{
    const QUrl url(topic);
    if (!url.scheme().isEmpty())
        return url;
    QString path = topic;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return QUrl(QStringLiteral("qthelp://") + m_namespace + QStringLiteral("/trelk") + path);
}

QByteArray HelpSource::FileData(const QUrl& url) const
{
    return m_engine ? m_engine->fileData(url) : QByteArray();
}

} // namespace trelk::app
