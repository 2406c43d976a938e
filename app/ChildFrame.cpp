/*
 * Shows one open profile in a horizontal splitter, with the tree at index 0 and the page, or a
 * vertical splitter holding page and help, at index 1. The window model decides which page is
 * current and calls back: its page listener swaps the page view, and its post hook schedules a
 * flush on the event loop. Views that are replaced are detached at once and deleted in that flush,
 * before the model delivers its posted work. Code that changes the panes retires the old page view
 * first and then places the new one, because the place depends on whether the help splitter
 * exists.
 */
#include "app/ChildFrame.h"

#include "app/HelpView.h"
#include "document/ProfileDocument.h"
#include "model/ProductSettings.h"
#include "pages/CBaseView.h"
#include "platform/base/Prompt.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/StringTable.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace trelk::app {

// What the window model needs of the open document.
class ChildFrame::DocumentAccess final : public pages::ProfileWindowModel::IDocument {
public:
    // Keeps only a reference, so the document has to outlive this adapter; the member order of
    // ChildFrame provides for that.
    explicit DocumentAccess(ProfileDocument& document) : m_document(document) {}
    const CDataItem& Root() const override { return m_document.Root(); }
    bool IsModified() const override { return m_document.IsModified(); }
    void SetModified(bool modified) override { m_document.SetModified(modified); }
    std::string ProfileXml() const override { return m_document.CurrentProfileXml(); }
    bool RestoreProfileXml(const std::string& xml) override { return m_document.RestoreProfileXml(xml); }

private:
    ProfileDocument& m_document;
};

// The members are initialised in the order the header declares them: the document, the access
// object that refers to it, then the model that refers to the access object. Reordering the
// declarations would dereference pointers that are not set yet.
ChildFrame::ChildFrame(std::unique_ptr<ProfileDocument> document, const QString& title, bool showHelpPane,
                       QWidget* parent)
    : QWidget(parent), m_document(std::move(document)), m_access(std::make_unique<DocumentAccess>(*m_document)),
      m_model(std::make_unique<pages::ProfileWindowModel>(
          *m_access, CurrentPrompt(), CurrentProductSettings(),
          config::GetHelpFilePath(CurrentProductSettings().CurrentLanguage()))),
      m_untitled(title)
{
    setObjectName(QStringLiteral("profileWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Both callbacks are in place before Open(), whose switch to the root item arrives through the
    // listener and creates the first page view.
    m_model->SetPageListener([this](pages::CBaseView* page) { ShowPage(page); });
    m_model->SetPostHook([this] { SchedulePosted(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
    m_mainSplitter->setChildrenCollapsible(false);
    layout->addWidget(m_mainSplitter);

    m_tree = CurrentPageFactory().CreateTree(*this, m_mainSplitter);
    m_mainSplitter->addWidget(m_tree->Widget());
    // The help splitter has to exist before the first page is placed, since PlacePageView()
    // chooses the pane by it.
    if (showHelpPane)
        CreateHelpSplitter();
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    m_mainSplitter->setSizes({kTreeWidth, 600});
    RefreshTitle();
    // The tree's first build ends with a switch to its root item: the Radio Information page.
    m_model->Open();
    if (!m_pageWidget)
        PlacePageView(nullptr);
    // The labels can be measured only now that Open() has filled the tree.
    m_mainSplitter->setSizes({FittingTreeWidth(), 600});
}

namespace {

// The width the labels below parent need, those of expanded branches included: each label's
// own width after its indentation. Every item counts, not only those the pane shows now.
int WidestLabel(const QTreeView& view, const QModelIndex& parent, int depth)
{
    // With an indentation of 20, a label 100 wide at depth 2 needs 140 and so outweighs one 110
    // wide at depth 1, which needs 130. A level without rows gives 0.
    int widest = 0;
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        widest = std::max(widest, depth * view.indentation() + view.sizeHintForIndex(index).width());
        if (view.isExpanded(index))
            widest = std::max(widest, WidestLabel(view, index, depth + 1));
    }
    return widest;
}

} // namespace

int ChildFrame::FittingTreeWidth() const
{
    // The pane holds the tree view (or is one).
    const QWidget* pane = m_tree->Widget();
    const auto* view = qobject_cast<const QTreeView*>(pane);
    if (!view)
        view = pane->findChild<const QTreeView*>();
    if (!view || !view->model())
        return kTreeWidth;
    // The first level is indented too when the branches have their expand marks; then the
    // frame and room for a vertical scroll bar.
    const int wanted = WidestLabel(*view, view->rootIndex(), view->rootIsDecorated() ? 1 : 0) +
                       2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    // A wanted width of 150 becomes 200, 250 stays as it is, and 400 becomes 320.
    return std::clamp(wanted, kTreeWidth, kMaxTreeWidth);
}

// The base class would delete the child widgets only after the members, model and document
// included, were gone, so the splitter is deleted by hand here.
ChildFrame::~ChildFrame()
{
    // The views go before the model and the document they show.
    delete m_mainSplitter;
    m_mainSplitter = nullptr;
    m_page = nullptr;
    // Retired widgets have no parent that would delete them. A QPointer whose widget is already
    // gone yields null, which delete ignores.
    for (const QPointer<QWidget>& widget : m_retired)
        delete widget.data();
    m_retired.clear();
    m_model.reset();
}

QString ChildFrame::Title() const
{
    if (m_document->Path().empty())
        return m_untitled;
    return QFileInfo(QString::fromStdString(m_document->Path())).fileName();
}

void ChildFrame::SetPathTitle()
{
    // The model is told first, because RefreshTitle() reads the modified state from the document.
    m_model->MarkSaved();
    RefreshTitle();
}

void ChildFrame::RefreshTitle()
{
    // Qt shows the [*] placeholder as the modified mark while the window is flagged modified and
    // leaves it out otherwise.
    const QString title = Title() + QStringLiteral("[*]");
    if (windowTitle() != title)
        setWindowTitle(title);
    // The signal goes out only when the flag flips, so the frequent calls after page updates stay
    // silent.
    if (isWindowModified() != m_document->IsModified()) {
        setWindowModified(m_document->IsModified());
        emit modifiedChanged();
    }
}

int ChildFrame::CurrentPageKind() const
{
    const pages::CBaseView* page = m_model->CurrentPage();
    return page ? static_cast<int>(page->Kind()) : -1;
}

void ChildFrame::CloseUnchecked()
{
    // Set before closing, because close() delivers the close event before it returns.
    m_closeUnchecked = true;
    if (QWidget* window = parentWidget())
        window->close();
    else
        close();
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    // The guard is asked last: an unchecked close skips it, and without a guard the window simply
    // closes.
    if (!m_closeUnchecked && m_closeGuard && !m_closeGuard(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

// --- retiring and posted work -------------------------------------------------------------

void ChildFrame::RetireWidget(QWidget* widget)
{
    // Null is normal here: the first page shown has no predecessor to retire.
    if (!widget)
        return;
    widget->hide();
    // Leaving the parent also takes the widget out of its splitter, so the indices are right for
    // the replacement. From here on m_retired is what gets it deleted.
    widget->setParent(nullptr);
    m_retired.removeIf([](const QPointer<QWidget>& retired) { return retired.isNull(); });
    m_retired.append(widget);
    SchedulePosted();
}

void ChildFrame::SchedulePosted()
{
    // Requests made before the timer fires share one flush, for example the page view and the help
    // splitter retired by one toggle.
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QTimer::singleShot(0, this, &ChildFrame::FlushRetired);
}

void ChildFrame::FlushRetired()
{
    // Cleared before any work is done, so that a request made during the flush gets a timer of its
    // own.
    m_flushScheduled = false;
    // Retired views first: they go before the pages the model frees now.
    for (const QPointer<QWidget>& widget : m_retired)
        delete widget.data();
    m_retired.clear();
    m_model->DeliverPosted();
}

// --- panes ----------------------------------------------------------------------------------

void ChildFrame::ShowPage(pages::CBaseView* page)
{
    RetirePageView();
    PlacePageView(page);
    if (m_helpView)
        m_helpView->Navigate(pages::kBlankHelpUrl);
}

void ChildFrame::PlacePageView(pages::CBaseView* page)
{
    // The page is item 0 above the help view when there is a help splitter, otherwise item 1 to
    // the right of the tree.
    QSplitter* splitter = m_helpSplitter ? m_helpSplitter : m_mainSplitter;
    const int index = m_helpSplitter ? 0 : 1;
    m_page = page ? CurrentPageFactory().CreatePage(*page, *this, splitter) : nullptr;
    // Without a view the pane keeps its place with an empty widget.
    m_pageWidget = m_page ? m_page->Widget() : new QWidget(splitter);
    m_pageWidget->setObjectName(m_pageWidget->objectName().isEmpty() ? QStringLiteral("page") : m_pageWidget->objectName());
    // The new widget already has the splitter as its parent; inserting it moves it to the right
    // index.
    splitter->insertWidget(index, m_pageWidget);
    splitter->setStretchFactor(index, 1);
    // Installed before show(), so that the resize events that follow reach the model.
    m_pageWidget->installEventFilter(this);
    m_pageWidget->show();
    if (m_helpSplitter)
        KeepHelpHeight();
}

void ChildFrame::RetirePageView()
{
    QWidget* widget = m_pageWidget;
    // Cleared before the widget is detached, so that neither GetCurrentPage() nor the event filter
    // still refers to it.
    m_page = nullptr;
    m_pageWidget = nullptr;
    if (widget)
        widget->removeEventFilter(this);
    RetireWidget(widget);
}

bool ChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The page lays itself out for the size of its pane.
    if (watched == m_pageWidget && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        m_model->SetPageSize(size.width(), size.height());
    }
    // The resize is only observed and goes on to the widget.
    return QWidget::eventFilter(watched, event);
}

void ChildFrame::CreateHelpSplitter()
{
    m_helpSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);
    m_helpSplitter->setObjectName(QStringLiteral("helpSplitter"));
    m_helpSplitter->setChildrenCollapsible(true);
    m_helpView = new HelpView(m_helpSplitter);
    m_helpSplitter->addWidget(m_helpView);
    // The help view is item 0 only until PlacePageView() inserts the page before it. The stretch
    // factor is kept in the widget's size policy, so it moves along with the view.
    m_helpSplitter->setStretchFactor(0, 0);
    m_mainSplitter->insertWidget(1, m_helpSplitter);
    m_mainSplitter->setStretchFactor(1, 1);
    m_model->SetHelpPane(m_helpView);
    // The help pane taking the focus clears Add, Delete and Rename.
    connect(m_helpView, &HelpView::focused, this, [this] { m_model->EditCommands().Clear(); });
    // The height is taken after the splitter has finished its own handling of the drag.
    connect(m_helpSplitter, &QSplitter::splitterMoved, this, &ChildFrame::RememberHelpHeight,
            Qt::QueuedConnection);
}

void ChildFrame::RememberHelpHeight()
{
    // The queued call can arrive after the help pane has been toggled away.
    if (!m_helpSplitter)
        return;
    const QList<int> sizes = m_helpSplitter->sizes();
    // Item 1 is the help view only when the page is there too; sizes of 450 and 180 store 180.
    if (sizes.size() == 2)
        m_helpHeight = sizes[1];
}

void ChildFrame::KeepHelpHeight()
{
    if (!m_helpSplitter || m_helpSplitter->count() != 2)
        return;
    // With a height of 505 and a handle of 5, 500 remain: a help height of 150 leaves 350 for the
    // page. If only 100 remain, the page is asked to take 0.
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
        // Applies any pending layout first, because KeepHelpHeight() reads the splitter's height.
        layout()->activate();
        KeepHelpHeight();
    }
}

void ChildFrame::ToggleHelpPane()
{
    // Read before the panes change, to restore the width the user may have dragged.
    const int treeWidth = m_mainSplitter->sizes().value(0, kTreeWidth);
    m_tree->Widget()->setFocus();
    // The page shown stays (its kind, channel and unsaved field); its view moves.
    RetirePageView();
    if (m_helpSplitter) {
        // The page view has already left the help splitter and is not retired with it. The model
        // lets go of the help view before that view is due for deletion.
        m_model->SetHelpPane(nullptr);
        RetireWidget(m_helpSplitter);
        m_helpSplitter = nullptr;
        m_helpView = nullptr;
    } else {
        CreateHelpSplitter();
    }
    // Builds a new view for the same model page. ShowPage() is not used, as no page switch took
    // place.
    PlacePageView(m_model->CurrentPage());
    m_mainSplitter->setSizes({treeWidth, width()});
    m_tree->Widget()->setFocus();
    emit helpPaneToggled(IsHelpPaneShown());
}

void ChildFrame::NotifyPageUpdate(const void* sender, std::uint32_t hint)
{
    m_model->NotifyPageUpdate(sender, hint);
    // Follows the model call, which may have changed the document's modified state.
    RefreshTitle();
}

void ChildFrame::SetModified()
{
    m_model->SetModified();
    RefreshTitle();
}

void ChildFrame::RebuildPanes()
{
    // The profile was replaced: the tree and the Radio Information page are built anew.
    const int treeWidth = m_mainSplitter->sizes().value(0, kTreeWidth);
    // Only the tree is retired here; the page view is replaced through ShowPage() when Open()
    // switches to the root item.
    RetireWidget(m_tree->Widget());
    m_tree = CurrentPageFactory().CreateTree(*this, m_mainSplitter);
    m_mainSplitter->insertWidget(0, m_tree->Widget());
    try {
        m_model->Open();
    } catch (const CZantTrelkException& e) {
        // The failure is shown and the method goes on, so widths, focus and title are still set.
        // In the constructor the same exception leaves to the caller.
        text::ShowMessage(CurrentPrompt(), e.MessageId(), kPromptOk | kPromptError);
    }
    m_mainSplitter->setSizes({treeWidth, width()});
    m_tree->Widget()->setFocus();
    RefreshTitle();
}

void ChildFrame::ActivatePagePane()
{
    if (m_pageWidget)
        m_pageWidget->setFocus();
}

} // namespace trelk::app
