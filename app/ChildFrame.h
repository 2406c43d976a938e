#pragma once

#include "app/PageSeam.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QSplitter;

namespace trelk {
class EditSession;
class ProfileDocument;
} // namespace trelk

namespace trelk::app {

class HelpView;

// The profile window: one open profile with the navigation tree in a 200 pixel column on the
// left and the page of the selected tree item on the right, optionally above a help pane
// (150 pixels at first; the height the user drags it to is kept for later toggles and
// resizes). It is the page switcher of its document (IPageHost), and it owns the document.
class ChildFrame final : public QWidget, public IPageHost {
    Q_OBJECT
public:
    static constexpr int kTreeWidth = 200;
    static constexpr int kInitialHelpHeight = 150;

    // title: the document's title while it has no path ("Profile1").
    ChildFrame(std::unique_ptr<ProfileDocument> document, const QString& title, bool showHelpPane,
               QWidget* parent = nullptr);
    ~ChildFrame() override;

    // The document's title: its file name, or the untitled name.
    QString Title() const;
    // The file's path changed (after Save As).
    void SetPathTitle();
    // Asked before the window closes; false keeps it open.
    void SetCloseGuard(std::function<bool(ChildFrame&)> guard) { m_closeGuard = std::move(guard); }
    // Closes without asking (the question was answered already).
    void CloseUnchecked();

    bool IsHelpPaneShown() const { return m_helpSplitter != nullptr; }
    void ToggleHelpPane();
    int HelpPaneHeight() const { return m_helpHeight; }
    HelpView* HelpPaneView() const { return m_helpView; }
    IPaneView* Tree() const { return m_tree; }
    int CurrentPageKind() const { return m_pageKind; }

    // Copy of the modified flag shown in the title; refreshed by the main window.
    void RefreshTitle();

    // IPageHost
    ProfileDocument& Document() override { return *m_document; }
    IPageView* GetCurrentPage() override { return m_page; }
    void RebuildPanes() override;
    void ActivatePagePane() override;

    // pages::IPageSite
    const CDataItem& RootItem() const override;
    EditSession& Session() override { return *m_session; }
    IPrompt& Prompt() override;
    const ProductSettings& Settings() const override;
    pages::IHelpPane* HelpPane() override;
    std::string HelpFilePath() const override;
    void SetModified() override;
    void NotifyPageUpdate(const void* sender, std::uint32_t hint) override;
    bool SwitchPage(std::uint32_t itemData) override;
    pages::CBaseView* CurrentPage() override;
    bool ValidateCurrentPage() override;
    int ChannelIndex() const override { return m_channelIndex; }
    pages::EditCommandFlags& EditCommands() override { return SharedEditCommandFlags(); }
    void RefreshChannelIcons() override;
    void PostFocusRequest(int message, int argument) override;

signals:
    // The help pane was shown or hidden by the user.
    void helpPaneToggled(bool shown);
    void modifiedChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildTree();
    // Creates the page of a kind in the page pane (the help splitter's row 0 or column 1).
    bool PlacePage(int pageKind);
    void DestroyPage();
    void CreateHelpSplitter();
    void RememberHelpHeight();
    void KeepHelpHeight();
    QWidget* PageParent() const;
    void RetireWidget(QWidget* widget);

    std::unique_ptr<ProfileDocument> m_document;
    std::unique_ptr<EditSession> m_session;
    QString m_untitled;
    std::function<bool(ChildFrame&)> m_closeGuard;
    bool m_closeUnchecked = false;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_helpSplitter = nullptr;
    HelpView* m_helpView = nullptr;
    IPaneView* m_tree = nullptr;
    IPageView* m_page = nullptr;
    QWidget* m_pagePlaceholder = nullptr;
    int m_pageKind = kRadioInfoPage;
    int m_channelIndex = 0;
    int m_helpHeight = kInitialHelpHeight;
    QList<QPointer<QWidget>> m_retired;
};

} // namespace trelk::app
