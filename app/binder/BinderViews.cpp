#include "app/binder/BinderViews.h"

#include "app/binder/InstallBinder.h"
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

TreeView::TreeView(app::IPageHost& host, QWidget* parent) : QWidget(parent), m_model(host)
{
    setObjectName(QStringLiteral("treeView"));
    m_widget = new TreeWidget(m_model, this);
    BareLayout(this)->addWidget(m_widget);
    setFocusProxy(m_widget);
}

TreeView::~TreeView()
{
    // The widget watches the model: it goes first.
    delete m_widget;
}

void TreeView::InitialUpdate()
{
    // Builds the items and shows the Radio Information page; the widget follows the model.
    m_model.OnInitialUpdate();
    m_widget->Reload();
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
