#include "app/binder/BinderViews.h"

#include "app/binder/InstallBinder.h"
#include "pages/ProfileWindowModel.h"

#include <QFocusEvent>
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

TreeView::TreeView(app::IPageHost& host, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("treeView"));
    m_widget = new TreeWidget(host.Model().Tree(), this);
    BareLayout(this)->addWidget(m_widget);
    setFocusProxy(m_widget);
}

TreeView::~TreeView()
{
    // The widget stops watching the model before the view goes.
    delete m_widget;
}

PageView::PageView(pages::CBaseView& page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("page%1").arg(static_cast<int>(m_page.Kind())));
    m_form = new FormView(m_page.GetForm(), this);
    BareLayout(this)->addWidget(m_form);
    // The page lays itself out in page pixels: the view's size less its scaling.
    m_form->SetResizeHandler([this](int width, int height) { m_page.OnSize(width, height); });
}

void PageView::focusInEvent(QFocusEvent* event)
{
    // Focus given to the page goes to its first control the keyboard can reach.
    QWidget::focusInEvent(event);
    if (QWidget* first = m_form->WidgetOf(m_page.GetForm().NextInTabOrder(0)))
        first->setFocus(event->reason());
}

PageView::~PageView()
{
    // The form view stops watching the page's form before the view goes.
    delete m_form;
}

app::IPaneView* BinderPageFactory::CreateTree(app::IPageHost& host, QWidget* parent)
{
    return new TreeView(host, parent);
}

app::IPageView* BinderPageFactory::CreatePage(pages::CBaseView& page, app::IPageHost& /*host*/,
                                              QWidget* parent)
{
    return new PageView(page, parent);
}

void InstallBinder()
{
    static BinderPageFactory factory;
    app::SetPageFactory(&factory);
}

} // namespace trelk::binder
