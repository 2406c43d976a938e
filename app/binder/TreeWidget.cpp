/*
 * Mirrors the navigation tree model in a QTreeWidget and sends the user's actions back to it.
 * Model changes arrive through the observer methods, which build, refresh or delete the widget
 * items kept by id in m_items. User changes arrive through Qt signals and events and reach the
 * model inside RunUserAction. Both directions raise the same Qt signals, so m_applying is set
 * while this code changes items itself, and CurrentChanged and LabelEdited then return at once. A
 * label edit starts in the delegate and ends in LabelEdited or, when reverted, in the closeEditor
 * handler.
 */
#include "app/binder/TreeWidget.h"

#include "app/binder/UserActionGuard.h"
#include "platform/text/StringTable.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>

namespace trelk::binder {

namespace {

using Tree = pages::CZantTrelkTreeView;

// The label editor: only channel labels, at most eight characters, every keystroke told to
// the model (so that a Save in the middle of an edit takes the text typed so far).
class LabelDelegate : public QStyledItemDelegate {
public:
    LabelDelegate(TreeWidget& view, Tree& tree) : QStyledItemDelegate(&view), m_view(view), m_tree(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const int id = m_view.IdOf(m_view.itemFromIndex(index));
        // The model may have begun this edit itself before the editor is asked for, and then it is
        // not begun a second time. Otherwise the model must agree first; returning null opens no
        // editor.
        if (m_tree.EditingItem() != id && !m_tree.BeginLabelEdit(id))
            return nullptr;
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (editor) {
            editor->setMaxLength(Tree::kMaxLabelLength);
            // textEdited fires for typing only, not when the delegate fills in the current label.
            // With the editor as context object, the connection ends when the editor is destroyed.
            QObject::connect(editor, &QLineEdit::textEdited, editor,
                             [this](const QString& text) { m_tree.LabelTyped(text.toStdString()); });
            m_view.EditorOpened(editor);
        }
        return editor;
    }

private:
    TreeWidget& m_view;
    Tree& m_tree;
};

} // namespace

TreeWidget::TreeWidget(Tree& tree, QWidget* parent) : QTreeWidget(parent), m_tree(tree)
{
    setObjectName(QStringLiteral("navigationTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    // Long labels (translations) are shown whole: the column is as wide as its widest label
    // and the tree scrolls sideways when the pane is narrower.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setIconSize(QSize(TreeIcons::kIconWidth, TreeIcons::kIconHeight));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setMouseTracking(true); // hot tracking
    setAccessibleName(QStringLiteral("Profile pages"));
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    // Two pixels more than the default row height.
    setStyleSheet(QStringLiteral("QTreeView::item { padding-top: 1px; padding-bottom: 1px; }"));

    auto* delegate = new LabelDelegate(*this, m_tree);
    setItemDelegate(delegate);
    // Escape closes the editor with RevertModelCache and writes nothing to the item, so
    // LabelEdited does not run and the model's edit has to be ended here, with false and an empty
    // name.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::RevertModelCache && m_tree.EditingItem() != 0)
                    m_tree.EndLabelEdit(m_tree.EditingItem(), {}, false);
            });
    connect(this, &QTreeWidget::currentItemChanged, this, &TreeWidget::CurrentChanged);
    connect(this, &QTreeWidget::itemChanged, this, &TreeWidget::LabelEdited);

    m_tree.AddObserver(this);
    // The signals are already connected, so the tree is filled with m_applying set; otherwise
    // building it would look like the user selecting and renaming items.
    Reload();
}

TreeWidget::~TreeWidget()
{
    m_tree.RemoveObserver(this);
}

QTreeWidgetItem* TreeWidget::ItemOf(int id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

int TreeWidget::IdOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TreeWidget::Reload()
{
    m_applying = true;
    clear();
    // clear() has deleted the widget items, so the pointers to them must go too.
    m_items.clear();
    m_icons = m_art.IconsOf(m_tree.Images());
    // Add looks up the parent's widget item, so ids must come parent first; a child that came
    // earlier would land at the top level.
    for (int id : m_tree.ItemsInOrder())
        Add(id);
    expandAll();
    if (QTreeWidgetItem* selected = ItemOf(m_tree.Selected()))
        setCurrentItem(selected);
    // Comes after the selection, because making an item current can scroll the tree to it.
    if (QTreeWidgetItem* root = ItemOf(m_tree.Root()))
        scrollToItem(root);
    m_applying = false;
}

void TreeWidget::Add(int id)
{
    const Tree::Item& model = m_tree.Get(id);
    auto* item = new QTreeWidgetItem;
    item->setData(0, Qt::UserRole, id);
    QTreeWidgetItem* parent = ItemOf(model.parent);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    // Entered before Refresh, which finds the item through this map.
    m_items[id] = item;
    Refresh(id);
    if (parent)
        parent->setExpanded(true);
}

void TreeWidget::Refresh(int id)
{
    QTreeWidgetItem* item = ItemOf(id);
    if (item == nullptr)
        return;
    const Tree::Item& model = m_tree.Get(id);
    // Put back at the end rather than cleared, because Reload calls this with the flag already set
    // and still has the current item to set afterwards.
    const bool wasApplying = m_applying;
    m_applying = true;
    item->setText(0, QString::fromStdString(model.text));
    // With 12 icons, image 11 takes the last one and image 12 gets a blank icon.
    item->setIcon(0, model.image < m_icons.size() ? m_icons.at(model.image) : QIcon());
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_tree.CanEditLabel(id))
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    // The model committed a pending label (before a save): the editor closes unchanged.
    if (m_tree.EditingItem() == 0 && m_editor && state() == QAbstractItemView::EditingState) {
        // Forgotten before closing, so that a Refresh reached while the editor closes does not try
        // to close it again.
        QWidget* editor = m_editor;
        m_editor = nullptr;
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    m_applying = wasApplying;
}

void TreeWidget::CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_applying || current == nullptr)
        return;
    bool selected = false;
    // selected stays false when SelectItem throws, so after the message the selection goes back
    // just as it does after a refusal.
    RunUserAction([&] { selected = m_tree.SelectItem(IdOf(current)); });
    if (!selected) {
        // The shown page refused to be left: the selection goes back.
        m_applying = true;
        setCurrentItem(previous);
        m_applying = false;
    }
}

// Runs once the delegate has written the typed text into the item. m_editor is cleared before the
// model is told, because a Refresh that finds the edit ended would otherwise close an editor still
// busy committing.
void TreeWidget::LabelEdited(QTreeWidgetItem* item)
{
    if (m_applying)
        return;
    const int id = IdOf(item);
    m_editor = nullptr; // the editor that committed is closing by itself
    RunUserAction([&] { m_tree.EndLabelEdit(id, item->text(0).toStdString()); });
    // Whatever the outcome, the label shows the model's name (the old one when refused).
    Refresh(id);
}

QMenu* TreeWidget::MakeContextMenu(int id)
{
    auto* menu = new QMenu(this);
    std::vector<Tree::MenuEntry> entries;
    // If the model throws here, entries stays empty and the caller gets an empty menu.
    RunUserAction([&] { entries = m_tree.ContextMenu(id); });
    for (const Tree::MenuEntry& entry : entries) {
        QAction* action = menu->addAction(QString::fromStdString(text::Message(entry.textId)));
        action->setEnabled(entry.enabled);
        // Copied for the lambda, since entries is gone by the time the user picks an action.
        const auto command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] {
            RunUserAction([&] {
                switch (command) {
                case Tree::MenuEntry::Command::Add:
                    m_tree.OnAdd();
                    break;
                case Tree::MenuEntry::Command::Delete:
                    m_tree.OnDelete();
                    break;
                case Tree::MenuEntry::Command::Rename:
                    m_tree.OnRename();
                    break;
                }
            });
        });
    }
    return menu;
}

void TreeWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    if (item == nullptr)
        return;
    QMenu* menu = MakeContextMenu(IdOf(item));
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TreeWidget::keyPressEvent(QKeyEvent* event)
{
    // Modifiers are compared exactly, so Ctrl+Shift+A goes on to the base class. Keys handled here
    // do not reach it, which keeps F2 from opening an editor without OnRename.
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        RunUserAction([&] { m_tree.OnAdd(); });
        return;
    }
    // While a label is being edited, Delete must not remove the item, so the key falls through to
    // the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_tree.EditingItem() == 0) {
        RunUserAction([&] { m_tree.OnDelete(); });
        return;
    }
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        RunUserAction([&] { m_tree.OnRename(); });
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TreeWidget::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    RunUserAction([&] { m_tree.OnFocusChanged(true); });
}

void TreeWidget::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    RunUserAction([&] { m_tree.OnFocusChanged(false); });
}

void TreeWidget::OnTreeReset(const Tree& /*tree*/)
{
    // Only empties the widget; items come back singly through OnItemAdded or all together through
    // Reload.
    m_applying = true;
    clear();
    m_items.clear();
    m_applying = false;
}

void TreeWidget::OnItemAdded(const Tree& /*tree*/, int item)
{
    // The icons must cover a newly added image before Add draws the item: with 5 icons and 6
    // images the list is built again. Images replaced without a change in number come through
    // OnImagesChanged.
    if (m_icons.size() != static_cast<int>(m_tree.Images().size()))
        m_icons = m_art.IconsOf(m_tree.Images());
    Add(item);
}

void TreeWidget::OnItemChanged(const Tree& /*tree*/, int item)
{
    Refresh(item);
}

void TreeWidget::OnItemRemoved(const Tree& /*tree*/, int id)
{
    QTreeWidgetItem* item = ItemOf(id);
    if (item == nullptr)
        return;
    // Deleting the current item moves the selection, which must not reach the model as the user's
    // choice. Qt deletes child items with their parent, so the map stays valid only if children
    // are removed first.
    m_applying = true;
    m_items.erase(id);
    delete item;
    m_applying = false;
}

void TreeWidget::OnSelectionChanged(const Tree& /*tree*/, int id)
{
    // When the user made the selection, the item is already current and nothing is left to do.
    if (QTreeWidgetItem* item = ItemOf(id); item && currentItem() != item) {
        m_applying = true;
        setCurrentItem(item);
        m_applying = false;
    }
}

void TreeWidget::OnImagesChanged(const Tree& /*tree*/)
{
    m_icons = m_art.IconsOf(m_tree.Images());
    for (const auto& [id, item] : m_items)
        Refresh(id);
}

void TreeWidget::OnLabelEditRequested(const Tree& /*tree*/, int id)
{
    if (QTreeWidgetItem* item = ItemOf(id)) {
        // m_applying is left alone here, so moving to another item also selects it in the model
        // through CurrentChanged. editItem then asks the delegate for the editor.
        setCurrentItem(item);
        editItem(item);
    }
}

} // namespace trelk::binder
