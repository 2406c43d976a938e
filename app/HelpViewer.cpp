/*
 * Builds the window that pairs the help engine's table of contents with a topic browser, and the
 * command that opens it. ShowContents opens the help source first and constructs the window only
 * on Ok, because the constructor uses the engine without a null check. A click in the contents
 * sets the browser's source; the browser then asks loadResource for the page, and HelpSource
 * supplies the bytes.
 */
#include "app/HelpViewer.h"

#include "app/HelpSource.h"
#include "app/QtText.h"
#include "platform/base/Prompt.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QPointer>
#include <QSplitter>
#include <QTextBrowser>

namespace trelk::app {

namespace {

// Reads the topics out of the help file.
class HelpBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override
    {
        // Topics carry the qthelp scheme, which QTextBrowser cannot load by itself, so their data
        // has to come out of the help engine.
        if (name.scheme() == QLatin1String("qthelp"))
            return HelpSource::Instance().FileData(name);
        return QTextBrowser::loadResource(type, name);
    }
};

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(QString::fromUtf8(config::kProductName) + QStringLiteral(" - ") +
                   MenuCaption(369).remove(QLatin1Char('&')));
    HelpSource& help = HelpSource::Instance();
    auto* splitter = new QSplitter(this);
    QHelpContentWidget* contents = help.Engine()->contentWidget();
    contents->setParent(splitter);
    contents->setObjectName(QStringLiteral("helpContents"));
    splitter->addWidget(contents);
    m_browser = new HelpBrowser(splitter);
    m_browser->setObjectName(QStringLiteral("helpTopic"));
    splitter->addWidget(m_browser);
    splitter->setSizes({220, 600});
    setCentralWidget(splitter);
    connect(contents, &QHelpContentWidget::linkActivated, m_browser, [this](const QUrl& url) {
        m_shownTopic = true;
        m_browser->setSource(url);
    });
    // The default topic is the first of the table of contents, which is built in the
    // background; until then the first topic of the file is shown.
    auto showHome = [this, contents] {
        // A topic picked before the contents were ready stays: contentsCreated may arrive after
        // that click.
        if (m_shownTopic)
            return;
        contents->expandToDepth(0);
        const QUrl home = HelpSource::Instance().HomeUrl();
        if (home.isValid())
            m_browser->setSource(home);
    };
    connect(help.Engine()->contentModel(), &QHelpContentModel::contentsCreated, this, showHome);
    // Also run directly, because the contents may have been built before the connection above was
    // made.
    showHome();
    resize(900, 600);
}

HelpViewer* HelpViewer::ShowContents(QWidget* parent)
{
    // The QPointer turns null when the window is destroyed, for instance with its parent, so the
    // next call builds a new one.
    static QPointer<HelpViewer> viewer;
    switch (HelpSource::Instance().Open()) {
    case HelpSource::Status::NoRegistryEntry:
        CurrentPrompt().Show(text::Message(kMsgHelpNotConfigured), kPromptOk | kPromptError,
                             kMsgHelpNotConfigured);
        return nullptr;
    case HelpSource::Status::FileMissing:
        CurrentPrompt().Show(text::Message(kMsgHelpFileMissing), kPromptOk | kPromptError,
                             kMsgHelpFileMissing);
        return nullptr;
    case HelpSource::Status::Invalid:
        CurrentPrompt().Show(text::Message(kMsgHelpFileInvalid), kPromptOk | kPromptError,
                             kMsgHelpFileInvalid);
        return nullptr;
    case HelpSource::Status::Ok:
        break;
    }
    if (!viewer)
        viewer = new HelpViewer(parent);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

} // namespace trelk::app
