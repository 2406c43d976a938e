#pragma once

#include "app/PageSeam.h"
#include "app/binder/FormView.h"
#include "app/binder/TreeWidget.h"
#include "pages/CBaseView.h"

#include <QWidget>

namespace trelk::binder {

// The navigation tree of a profile window: a tree widget over the window model's tree.
class TreeView final : public QWidget, public app::IPaneView {
    Q_OBJECT
public:
    TreeView(app::IPageHost& host, QWidget* parent);
    ~TreeView() override;

    QWidget* Widget() override { return this; }
    TreeWidget& Tree() noexcept { return *m_widget; }
    pages::CZantTrelkTreeView& Model() noexcept { return m_widget->Model(); }

private:
    TreeWidget* m_widget;
};

// One page of a profile window: a form view over the page the window model shows.
class PageView final : public QWidget, public app::IPageView {
    Q_OBJECT
public:
    PageView(pages::CBaseView& page, QWidget* parent);
    ~PageView() override;

    QWidget* Widget() override { return this; }
    pages::CBaseView& Page() override { return m_page; }
    FormView& Form() noexcept { return *m_form; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    pages::CBaseView& m_page;
    FormView* m_form;
};

// The page factory of the profile windows.
class BinderPageFactory final : public app::IPageFactory {
public:
    app::IPaneView* CreateTree(app::IPageHost& host, QWidget* parent) override;
    app::IPageView* CreatePage(pages::CBaseView& page, app::IPageHost& host, QWidget* parent) override;
};

} // namespace trelk::binder
