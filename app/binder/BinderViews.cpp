#include "app/binder/BinderViews.h"

#include "app/binder/InstallBinder.h"
#include "app/ChildFrame.h"
#include "document/ProfileDocument.h"
#include "model/EditSession.h"
#include "pages/PageCatalog.h"

#include <QVBoxLayout>

namespace trelk::binder {

namespace {

QVBoxLayout* BareLayout(QWidget* widget)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

static pages::ProfileUndo::Document UndoAccess(app::IPageHost& host)
{
    return {[&host] { return host.Document().Store().GetProfileDocument().Xml(); },
            [&host](const std::string& xml) { return host.Document().Store().LoadProfile(xml, false); },
            [&host] { return host.Document().IsModified(); },
            [&host](bool modified) {
                host.Document().SetModified(modified);
                if (modified)
                    host.SetModified(); // the window's title follows
            }};
}

TreeView::TreeView(app::IPageHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_model(host), m_undo(UndoAccess(host))
{
    setObjectName(QStringLiteral("treeView"));
    m_widget = new TreeWidget(m_model, this);
    BareLayout(this)->addWidget(m_widget);
    setFocusProxy(m_widget);
}

TreeView::~TreeView()
{
    if (m_listener)
        m_host.Session().RemoveChangeListener(m_listener);
    // The widget watches the model: it goes first.
    delete m_widget;
}

void TreeView::InitialUpdate()
{
    // Builds the items and shows the Radio Information page; the widget follows the model.
    m_model.OnInitialUpdate();
    m_widget->Reload();
    // The fix-ups of the build may have changed the profile: that is where undo starts.
    m_undo.Reset();
    if (!m_listener)
        m_listener = m_host.Session().AddChangeListener([this] { m_undo.Changed(); });
}

void TreeView::OnDocumentUpdate(const void* sender, std::uint32_t hint)
{
    m_model.OnUpdate(sender, hint);
}

void TreeView::RefreshChannelIcons()
{
    m_model.RefreshChannelIcons();
}

bool TreeView::OnEditCommand(app::EditCommand command)
{
    switch (command) {
    case app::EditCommand::Add:
        m_model.OnAdd();
        return true;
    case app::EditCommand::Delete:
        m_model.OnDelete();
        return true;
    case app::EditCommand::Rename:
        m_model.OnRename();
        return true;
    case app::EditCommand::Undo:
        return m_undo.Undo(m_model, m_host);
    case app::EditCommand::Redo:
        return m_undo.Redo(m_model, m_host);
    }
    return false;
}

PageView::PageView(std::unique_ptr<pages::CBaseView> page, app::IPageHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_page(std::move(page))
{
    setObjectName(QStringLiteral("page%1").arg(static_cast<int>(m_page->Kind())));
    m_form = new FormView(m_page->GetForm(), this);
    BareLayout(this)->addWidget(m_form);
}

PageView::~PageView()
{
    // The form view watches the page's form: it goes before the page.
    delete m_form;
}

void PageView::InitialUpdate()
{
    m_page->OnInitialUpdate(m_host);
    m_form->SetResizeHandler([this](int width, int height) { m_page->OnSize(width, height); });
}

bool PageView::ValidatePage()
{
    if (auto* frame = dynamic_cast<app::ChildFrame*>(&m_host)) {
        if (auto* tree = dynamic_cast<TreeView*>(frame->Tree()))
            tree->Model().CommitPendingLabel();
    }
    return m_page->ValidatePage();
}

void PageView::OnDocumentUpdate(const void* sender, std::uint32_t hint)
{
    m_page->OnDocumentUpdate(sender, hint);
}

app::IPaneView* BinderPageFactory::CreateTree(app::IPageHost& host, QWidget* parent)
{
    return new TreeView(host, parent);
}

app::IPageView* BinderPageFactory::CreatePage(int pageKind, app::IPageHost& host, QWidget* parent)
{
    const pages::PageInfo* info = pages::FindPageInfo(pageKind);
    if (info == nullptr)
        return nullptr;
    return new PageView(pages::MakePage(info->kind), host, parent);
}

void InstallBinder()
{
    static BinderPageFactory factory;
    app::SetPageFactory(&factory);
}

} // namespace trelk::binder
