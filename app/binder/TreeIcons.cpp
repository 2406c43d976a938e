/*
 * Builds the tree's icons by cutting a cell out of a picture strip and drawing an optional number
 * over it. Without the strip, icons show only their number or stay transparent.
 */
#include "app/binder/TreeIcons.h"

#include "platform/config/ProductConfig.h"

#include <QBitmap>
#include <QFont>
#include <QPainter>

namespace trelk::binder {

namespace {

QPixmap LoadStrip()
{
    QPixmap strip(QString::fromStdString(config::InstallFilePath("artwork/tree.png")));
    // Magenta marks the strip's transparent pixels.
    if (!strip.isNull())
        strip.setMask(strip.createMaskFromColor(QColor(255, 0, 255)));
    return strip;
}

} // namespace

TreeIcons::TreeIcons() : TreeIcons(LoadStrip()) {}

TreeIcons::TreeIcons(QPixmap strip) : m_strip(std::move(strip)) {}

QIcon TreeIcons::Icon(const pages::CZantTrelkTreeView::Image& image) const
{
    QPixmap icon(kIconWidth, kIconHeight);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    // Cells lie side by side, so cell 3 starts at three icon widths.
    if (!m_strip.isNull())
        painter.drawPixmap(0, 0, m_strip, image.stripIcon * kIconWidth, 0, kIconWidth, kIconHeight);
    if (image.number > 0) {
        // The number stands in the white left part of the channel icon.
        QFont font;
        // Two digits need the smaller font to fit the box, which is 13 pixels wide.
        font.setPixelSize(image.number >= 10 ? 10 : 12);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(2, 3, 13, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(image.number));
    }
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(icon);
}

QList<QIcon> TreeIcons::IconsOf(const std::vector<pages::CZantTrelkTreeView::Image>& images) const
{
    QList<QIcon> icons;
    // The order is kept, so an image's index also finds its icon.
    for (const auto& image : images)
        icons << Icon(image);
    return icons;
}

} // namespace trelk::binder
