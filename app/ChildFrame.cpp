#include "app/ChildFrame.h"

#include "app/HelpView.h"
#include "document/ProfileDocument.h"
#include "model/EditSession.h"
#include "model/ProductSettings.h"
#include "pages/CBaseView.h"
#include "platform/base/Prompt.h"
#include "platform/config/ProductConfig.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QSplitter>
#include <QTimer>

namespace trelk::app {

ChildFrame::ChildFrame(std::unique_ptr<ProfileDocument> document, const QString& title, bool showHelpPane,
                       QWidget* parent)
    : QWidget(parent), m_document(std::move(document)), m_session(std::make_unique<EditSession>(CurrentPrompt())),
      m_untitled(title)
{
    // Every accepted change marks the document modified.
    m_session->SetChangeListener([this] { SetModified(); });
    setObjectName(QStringLiteral("profileWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
    m_mainSplitter->setChildrenCollapsible(false);
    layout->addWidget(m_mainSplitter);

    m_tree = CurrentPageFactory().CreateTree(*this, m_mainSplitter);
    m_mainSplitter->addWidget(m_tree->Widget());
    if (showHelpPane)
        CreateHelpSplitter();
    PlacePage(kRadioInfoPage);
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    m_mainSplitter->setSizes({kTreeWidth, 600});
    RefreshTitle();
    // The tree's first build ends with a switch to its root item: the Radio Information page.
    m_tree->InitialUpdate();
}

ChildFrame::~ChildFrame()
{
    // The views go before the document they show.
    delete m_mainSplitter;
    m_mainSplitter = nullptr;
    for (const QPointer<QWidget>& widget : m_retired)
        delete widget.data();
}

// A view's widget leaves its pane at once but is deleted only when control is back in the
// event loop: a page may ask for the switch from inside one of its own handlers. Whatever is
// still waiting goes with the window.
void ChildFrame::RetireWidget(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
    m_retired.removeIf([](const QPointer<QWidget>& retired) { return retired.isNull(); });
    m_retired.append(widget);
}

QString ChildFrame::Title() const
{
    if (m_document->Path().empty())
        return m_untitled;
    return QFileInfo(QString::fromStdString(m_document->Path())).fileName();
}

void ChildFrame::SetPathTitle()
{
    RefreshTitle();
}

void ChildFrame::RefreshTitle()
{
    const QString title = Title() + QStringLiteral("[*]");
    if (windowTitle() != title)
        setWindowTitle(title);
    if (isWindowModified() != m_document->IsModified()) {
        setWindowModified(m_document->IsModified());
        emit modifiedChanged();
    }
}

void ChildFrame::CloseUnchecked()
{
    m_closeUnchecked = true;
    if (QWidget* window = parentWidget())
        window->close();
    else
        close();
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_closeUnchecked && m_closeGuard && !m_closeGuard(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

// --- panes ----------------------------------------------------------------------------------

QWidget* ChildFrame::PageParent() const
{
    return m_helpSplitter ? static_cast<QWidget*>(m_helpSplitter) : static_cast<QWidget*>(m_mainSplitter);
}

bool ChildFrame::PlacePage(int pageKind)
{
    QSplitter* splitter = m_helpSplitter ? m_helpSplitter : m_mainSplitter;
    const int index = m_helpSplitter ? 0 : 1;
    m_pageKind = pageKind;
    m_page = CurrentPageFactory().CreatePage(pageKind, *this, splitter);
    QWidget* widget = m_page ? m_page->Widget() : nullptr;
    if (!widget) {
        // The pane keeps its place while no page can be shown.
        widget = m_pagePlaceholder = new QWidget(splitter);
    }
    splitter->insertWidget(index, widget);
    splitter->setStretchFactor(index, 1);
    widget->show();
    if (m_helpSplitter)
        KeepHelpHeight();
    if (m_page)
        m_page->InitialUpdate();
    return m_page != nullptr;
}

void ChildFrame::DestroyPage()
{
    QWidget* widget = m_page ? m_page->Widget() : m_pagePlaceholder;
    m_page = nullptr;
    m_pagePlaceholder = nullptr;
    RetireWidget(widget);
}

void ChildFrame::CreateHelpSplitter()
{
    m_helpSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);
    m_helpSplitter->setObjectName(QStringLiteral("helpSplitter"));
    m_helpSplitter->setChildrenCollapsible(true);
    m_helpView = new HelpView(m_helpSplitter);
    m_helpSplitter->addWidget(m_helpView);
    m_helpSplitter->setStretchFactor(0, 0);
    m_mainSplitter->insertWidget(1, m_helpSplitter);
    m_mainSplitter->setStretchFactor(1, 1);
    // The height is taken after the splitter has finished its own handling of the drag.
    connect(m_helpSplitter, &QSplitter::splitterMoved, this, &ChildFrame::RememberHelpHeight,
            Qt::QueuedConnection);
}

void ChildFrame::RememberHelpHeight()
{
    if (!m_helpSplitter)
        return;
    const QList<int> sizes = m_helpSplitter->sizes();
    if (sizes.size() == 2)
        m_helpHeight = sizes[1];
}

void ChildFrame::KeepHelpHeight()
{
    if (!m_helpSplitter || m_helpSplitter->count() != 2)
        return;
    const int height = m_helpSplitter->height() - m_helpSplitter->handleWidth();
    if (height < m_helpHeight)
        m_helpSplitter->setSizes({0, m_helpHeight});
    else
        m_helpSplitter->setSizes({height - m_helpHeight, m_helpHeight});
}

void ChildFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_helpSplitter) {
        // The splitter takes its new size in the layout pass that follows.
        m_helpSplitter->resize(m_helpSplitter->width(), m_helpSplitter->height());
        layout()->activate();
        KeepHelpHeight();
    }
}

void ChildFrame::ToggleHelpPane()
{
    m_tree->Widget()->setFocus();
    const int kind = m_pageKind;
    DestroyPage();
    if (m_helpSplitter) {
        RetireWidget(m_helpSplitter);
        m_helpSplitter = nullptr;
        m_helpView = nullptr;
    } else {
        CreateHelpSplitter();
    }
    // The same page (kind and channel) is built again in its new place; it is not validated.
    PlacePage(kind);
    m_mainSplitter->setSizes({m_mainSplitter->sizes().value(0, kTreeWidth), width()});
    m_tree->Widget()->setFocus();
    emit helpPaneToggled(IsHelpPaneShown());
}

bool ChildFrame::SwitchPage(std::uint32_t itemData)
{
    m_channelIndex = static_cast<int>(itemData >> 16);
    const int kind = static_cast<int>(itemData & 0xFFFF);
    DestroyPage();
    if (kind >= kPageKindCount) {
        m_pageKind = kind;
        m_pagePlaceholder = new QWidget(PageParent());
        static_cast<QSplitter*>(PageParent())->insertWidget(m_helpSplitter ? 0 : 1, m_pagePlaceholder);
        return false;
    }
    PlacePage(kind);
    if (m_helpView)
        m_helpView->Navigate(pages::kBlankHelpUrl);
    return true;
}

bool ChildFrame::ValidateCurrentPage()
{
    return !m_page || m_page->ValidatePage();
}

void ChildFrame::NotifyPageUpdate(const void* sender, std::uint32_t hint)
{
    for (IPaneView* view : {static_cast<IPaneView*>(m_tree), static_cast<IPaneView*>(m_page)}) {
        // A view may pass itself, its widget or its toolkit-free page as the sender.
        if (!view || view == sender || view->Widget() == sender)
            continue;
        if (m_page && view == m_page && m_page->Page() && m_page->Page() == sender)
            continue;
        view->OnDocumentUpdate(sender, hint);
    }
    RefreshTitle();
}

void ChildFrame::RebuildPanes()
{
    const int treeWidth = m_mainSplitter->sizes().value(0, kTreeWidth);
    DestroyPage();
    RetireWidget(m_tree->Widget());
    m_tree = CurrentPageFactory().CreateTree(*this, m_mainSplitter);
    m_mainSplitter->insertWidget(0, m_tree->Widget());
    PlacePage(kRadioInfoPage);
    if (m_helpView)
        m_helpView->Navigate(pages::kBlankHelpUrl);
    m_mainSplitter->setSizes({treeWidth, width()});
    m_tree->InitialUpdate();
    m_tree->Widget()->setFocus();
    RefreshTitle();
}

void ChildFrame::ActivatePagePane()
{
    if (m_page)
        m_page->Widget()->setFocus();
}

const CDataItem& ChildFrame::RootItem() const
{
    return m_document->Root();
}

IPrompt& ChildFrame::Prompt()
{
    return CurrentPrompt();
}

const ProductSettings& ChildFrame::Settings() const
{
    return CurrentProductSettings();
}

pages::IHelpPane* ChildFrame::HelpPane()
{
    return m_helpView;
}

std::string ChildFrame::HelpFilePath() const
{
    return config::GetHelpFilePath(CurrentProductSettings().CurrentLanguage());
}

pages::CBaseView* ChildFrame::CurrentPage()
{
    return m_page ? m_page->Page() : nullptr;
}

void ChildFrame::RefreshChannelIcons()
{
    if (m_tree)
        m_tree->RefreshChannelIcons();
}

void ChildFrame::PostFocusRequest(int message, int argument)
{
    // Delivered once the event being handled is over, to the page shown then.
    QTimer::singleShot(0, this, [this, message, argument] {
        if (pages::CBaseView* page = CurrentPage())
            page->OnFocusRequest(message, argument);
    });
}

void ChildFrame::SetModified()
{
    m_document->SetModified(true);
    RefreshTitle();
}

} // namespace trelk::app
