#pragma once

#include "pages/CZantTrelkTreeView.h"

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace trelk::binder {

// The tree's image list drawn from the installation's strip of 25 x 20 icons (magenta
// transparent): every image of the model, channel icons with their number on the left part.
class TreeIcons {
public:
    static constexpr int kIconWidth = 25;
    static constexpr int kIconHeight = 20;

    // Loads artwork/tree.png of the installation (an empty strip gives blank icons).
    TreeIcons();
    explicit TreeIcons(QPixmap strip);

    QIcon Icon(const pages::CZantTrelkTreeView::Image& image) const;
    QList<QIcon> IconsOf(const std::vector<pages::CZantTrelkTreeView::Image>& images) const;

private:
    QPixmap m_strip;
};

} // namespace trelk::binder
