#pragma once

#include <QIcon>
#include <QList>

namespace trelk::app {

// The toolbar's twelve images from the installation's artwork: one strip for normal and hot
// buttons, one for disabled ones, 17 x 17 pixels each, silver (192, 192, 192) transparent.
class ToolbarArt {
public:
    static constexpr int kImageSize = 17;
    static ToolbarArt Load();
    QIcon Icon(int index) const { return m_icons.value(index); }
    int Count() const { return static_cast<int>(m_icons.size()); }

private:
    QList<QIcon> m_icons;
};

// The program's icon from the installation's artwork.
QIcon ApplicationIcon();

} // namespace trelk::app
