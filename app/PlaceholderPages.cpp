/*
 * Shows the navigation tree as a plain tree widget, and a page as a title with its class name and
 * number of controls. The tree model decides which items exist and which one is selected: the
 * widget passes a user's choice to it and mirrors what it reports back. The flag m_mirroring keeps
 * the two directions apart, so that a change made by the code is not taken for a choice of the
 * user. The factory functions at the end hand out both views.
 */
#include "app/PlaceholderPages.h"

#include "pages/CBaseView.h"
#include "pages/CZantTrelkTreeView.h"
#include "pages/PageKind.h"
#include "pages/ProfileWindowModel.h"

#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/text/StringTable.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace trelk::app {

namespace {

// The tree model's items in a plain tree widget; selecting an item asks the model, which may
// refuse (the page shown keeps invalid input) and keeps the selection where it was.
class PlaceholderTree final : public QTreeWidget, public IPaneView, public pages::ITreeObserver {
public:
    PlaceholderTree(IPageHost& host, QWidget* parent) : QTreeWidget(parent), m_tree(host.Model().Tree())
    {
        setObjectName(QStringLiteral("navigationTree"));
        setHeaderHidden(true);
        setAccessibleName(QStringLiteral("Navigation"));
        m_tree.AddObserver(this);
        // The signal also fires for changes made by setCurrentItem and clear(). A null item or a
        // raised m_mirroring marks those, and they must not reach the model as a choice.
        connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
            if (!now || m_mirroring)
                return;
            const int id = now->data(0, Qt::UserRole).toInt();
            bool switched = false;
            try {
                // Choosing the item the model already has selected counts as done without calling
                // SelectItem. If SelectItem returns false or throws, switched stays false and the
                // highlight moves back to the model's selection.
                switched = id == m_tree.Selected() || m_tree.SelectItem(id);
            } catch (const CZantTrelkException& e) {
                // A page that cannot be built says why; the selection stays where it was.
                text::ShowMessage(CurrentPrompt(), e.MessageId(), kPromptOk | kPromptError);
            }
            if (!switched)
                OnSelectionChanged(m_tree, m_tree.Selected());
        });
        Rebuild();
    }
    // The model is held by reference and must outlive this widget, which has to sign off before it
    // goes.
    ~PlaceholderTree() override { m_tree.RemoveObserver(this); }
    QWidget* Widget() override { return this; }

    void OnTreeReset(const pages::CZantTrelkTreeView&) override { Rebuild(); }
    void OnItemAdded(const pages::CZantTrelkTreeView&, int) override { Rebuild(); }
    void OnItemChanged(const pages::CZantTrelkTreeView&, int) override { Rebuild(); }
    void OnItemRemoved(const pages::CZantTrelkTreeView&, int) override { Rebuild(); }
    void OnSelectionChanged(const pages::CZantTrelkTreeView&, int item) override
    {
        m_mirroring = true;
        auto it = m_items.find(item);
        setCurrentItem(it == m_items.end() ? nullptr : it->second);
        m_mirroring = false;
    }
    void OnImagesChanged(const pages::CZantTrelkTreeView&) override {}
    void OnLabelEditRequested(const pages::CZantTrelkTreeView&, int) override {}

private:
    // Recreates all rows after any change to the items. m_items is emptied together with the
    // widget because clear() deletes the rows it points to.
    void Rebuild()
    {
        m_mirroring = true;
        clear();
        m_items.clear();
        for (int id : m_tree.ItemsInOrder()) {
            const pages::CZantTrelkTreeView::Item& item = m_tree.Get(id);
            auto parent = m_items.find(item.parent);
            // Parents must come before their children in ItemsInOrder: once item 2 has a row, an
            // item whose parent is 2 nests under it, while an item whose parent has no row yet
            // lands at the top level.
            auto* row = parent == m_items.end() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parent->second);
            row->setText(0, QString::fromStdString(item.text));
            row->setData(0, Qt::UserRole, id);
            m_items[id] = row;
        }
        expandAll();
        m_mirroring = false;
        // Restores the highlight that clear() removed; the call raises m_mirroring again for
        // itself.
        OnSelectionChanged(m_tree, m_tree.Selected());
    }

    pages::CZantTrelkTreeView& m_tree;
    std::map<int, QTreeWidgetItem*> m_items;
    bool m_mirroring = false;
};

class PlaceholderPage final : public QWidget, public IPageView {
public:
    PlaceholderPage(pages::CBaseView& page, QWidget* parent) : QWidget(parent), m_page(page)
    {
        setObjectName(QStringLiteral("page%1").arg(static_cast<int>(page.Kind())));
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(QString::fromLatin1(PageKindName(static_cast<int>(page.Kind()))), this);
        QFont font = title->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.3);
        title->setFont(font);
        layout->addWidget(title);
        layout->addWidget(new QLabel(QStringLiteral("%1 (%2 controls)")
                                         .arg(QString::fromLatin1(page.Info().className))
                                         .arg(page.GetForm().Ids().size()),
                                     this));
        layout->addStretch();
    }
    QWidget* Widget() override { return this; }
    pages::CBaseView& Page() override { return m_page; }

private:
    pages::CBaseView& m_page;
};

} // namespace

const char* PageKindName(int pageKind)
{
    // Indexed by page kind, so 3 gives "Buttons", and the order must follow the kind values. If
    // kPageKindCount grew without new names here, the extra entries would be null pointers.
    static const char* const kNames[pages::kPageKindCount] = {
        "Radio Information", "General Settings", "Audio", "Buttons", "RF Frequency",
        "Channels", "Channel", "Scan List", "Customized PL", "Customized DPL",
    };
    return pageKind >= 0 && pageKind < pages::kPageKindCount ? kNames[pageKind] : "";
}

IPaneView* PlaceholderPageFactory::CreateTree(IPageHost& host, QWidget* parent)
{
    return new PlaceholderTree(host, parent);
}

IPageView* PlaceholderPageFactory::CreatePage(pages::CBaseView& page, IPageHost&, QWidget* parent)
{
    return new PlaceholderPage(page, parent);
}

} // namespace trelk::app
