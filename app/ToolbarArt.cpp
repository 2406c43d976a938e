/*
 * Cuts picture strips into square toolbar images and pairs the normal and disabled ones by
 * position. A strip that cannot be loaded yields no images, and the normal strip alone sets the
 * number of icons.
 */
#include "app/ToolbarArt.h"

#include "app/QtText.h"
#include "platform/config/ProductConfig.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>

namespace trelk::app {

namespace {

QList<QPixmap> Strip(const QString& file)
{
    QList<QPixmap> images;
    QImage strip(file);
    if (strip.isNull())
        return images;
    // The loop below reads each pixel as a 32-bit QRgb and writes its alpha, which this format
    // provides.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    // The strip's silver is its transparent colour.
    const QRgb silver = qRgb(192, 192, 192);
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (silver & 0xFFFFFF))
                line[x] = qRgba(0, 0, 0, 0);
    }
    // Only whole images are cut: a strip 50 pixels wide gives two, at 0 and 17, since 34 + 17
    // exceeds 50.
    for (int x = 0; x + ToolbarArt::kImageSize <= strip.width(); x += ToolbarArt::kImageSize)
        images << QPixmap::fromImage(strip.copy(x, 0, ToolbarArt::kImageSize, ToolbarArt::kImageSize));
    return images;
}

} // namespace

ToolbarArt ToolbarArt::Load()
{
    ToolbarArt art;
    const QList<QPixmap> normal = Strip(ToQt(config::InstallFilePath("artwork/toolbar.png")));
    const QList<QPixmap> disabled = Strip(ToQt(config::InstallFilePath("artwork/toolbar_disabled.png")));
    for (qsizetype i = 0; i < normal.size(); ++i) {
        QIcon icon;
        icon.addPixmap(normal[i], QIcon::Normal);
        icon.addPixmap(normal[i], QIcon::Active);
        if (i < disabled.size())
            icon.addPixmap(disabled[i], QIcon::Disabled);
        art.m_icons << icon;
    }
    return art;
}

QIcon ApplicationIcon()
{
    return QIcon(ToQt(config::InstallFilePath("artwork/trelk.png")));
}

} // namespace trelk::app
