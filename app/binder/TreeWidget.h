#pragma once

#include "app/binder/TreeIcons.h"
#include "pages/CZantTrelkTreeView.h"

#include <QPointer>
#include <QTreeWidget>

#include <map>

namespace trelk::binder {

// Shows the navigation tree model as a tree widget and hands the user's actions to it:
// selection (which the shown page may veto), the context menu and the keys of the Edit
// commands (Ctrl+A, Del, F2), in-place renaming of channel labels (at most 8 characters),
// focus in and out (the Edit command flags). The model must outlive the widget.
class TreeWidget : public QTreeWidget, private pages::ITreeObserver {
    Q_OBJECT
public:
    explicit TreeWidget(pages::CZantTrelkTreeView& tree, QWidget* parent = nullptr);
    ~TreeWidget() override;

    pages::CZantTrelkTreeView& Model() const noexcept { return m_tree; }
    QTreeWidgetItem* ItemOf(int id) const;
    int IdOf(const QTreeWidgetItem* item) const;
    // Builds the widget's items from the model (after the model was built without it).
    void Reload();
    // The context menu's entries for an item, as shown on a right click.
    QMenu* MakeContextMenu(int id);
    // The label editor now open (the delegate tells).
    void EditorOpened(QWidget* editor) { m_editor = editor; }
    QWidget* OpenEditor() const { return m_editor; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnTreeReset(const pages::CZantTrelkTreeView& tree) override;
    void OnItemAdded(const pages::CZantTrelkTreeView& tree, int item) override;
    void OnItemChanged(const pages::CZantTrelkTreeView& tree, int item) override;
    void OnItemRemoved(const pages::CZantTrelkTreeView& tree, int item) override;
    void OnSelectionChanged(const pages::CZantTrelkTreeView& tree, int item) override;
    void OnImagesChanged(const pages::CZantTrelkTreeView& tree) override;
    void OnLabelEditRequested(const pages::CZantTrelkTreeView& tree, int item) override;

    void Add(int id);
    void Refresh(int id);
    void CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void LabelEdited(QTreeWidgetItem* item);

    pages::CZantTrelkTreeView& m_tree;
    TreeIcons m_art;
    QList<QIcon> m_icons;
    std::map<int, QTreeWidgetItem*> m_items;
    QPointer<QWidget> m_editor;
    bool m_applying = false;
};

} // namespace trelk::binder
