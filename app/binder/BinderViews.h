#pragma once

#include "app/PageSeam.h"
#include "app/binder/FormView.h"
#include "app/binder/TreeWidget.h"
#include "pages/CBaseView.h"
#include "pages/CZantTrelkTreeView.h"

#include <QWidget>

#include <memory>

namespace trelk::binder {

// The navigation tree of a profile window: the toolkit-free model and its tree widget.
class TreeView final : public QWidget, public app::IPaneView {
    Q_OBJECT
public:
    TreeView(app::IPageHost& host, QWidget* parent);
    ~TreeView() override;

    QWidget* Widget() override { return this; }
    void InitialUpdate() override;
    void OnDocumentUpdate(const void* sender, std::uint32_t hint) override;
    void RefreshChannelIcons() override;
    bool OnEditCommand(app::EditCommand command) override;

    pages::CZantTrelkTreeView& Model() noexcept { return m_model; }
    TreeWidget& Tree() noexcept { return *m_widget; }

private:
    pages::CZantTrelkTreeView m_model;
    TreeWidget* m_widget;
};

// One page of a profile window: the page framework's page and the form view that shows it.
class PageView final : public QWidget, public app::IPageView {
    Q_OBJECT
public:
    PageView(std::unique_ptr<pages::CBaseView> page, app::IPageHost& host, QWidget* parent);
    ~PageView() override;

    QWidget* Widget() override { return this; }
    void InitialUpdate() override;
    void OnDocumentUpdate(const void* sender, std::uint32_t hint) override;
    int PageKind() const override { return static_cast<int>(m_page->Kind()); }
    pages::CBaseView* Page() override { return m_page.get(); }
    bool ValidatePage() override { return m_page->ValidatePage(); }

    FormView& Form() noexcept { return *m_form; }

private:
    app::IPageHost& m_host;
    std::unique_ptr<pages::CBaseView> m_page;
    FormView* m_form;
};

// The page factory of the profile windows.
class BinderPageFactory final : public app::IPageFactory {
public:
    app::IPaneView* CreateTree(app::IPageHost& host, QWidget* parent) override;
    app::IPageView* CreatePage(int pageKind, app::IPageHost& host, QWidget* parent) override;
};

} // namespace trelk::binder
