/*
 * Converts between page and screen pixels with one factor taken from the font height. A height of
 * 20 gives 20 / 16 = 1.25; smaller fonts stay at 1.
 */
#include "app/binder/PageScale.h"

#include <QFontMetricsF>
#include <QWidget>

#include <cmath>

namespace trelk::binder {

PageScale PageScale::For(const QWidget& widget)
{
    return PageScale(QFontMetricsF(widget.font()).height() / kReferenceFontHeight);
}

int PageScale::ToScreen(int pagePixels) const noexcept
{
    return static_cast<int>(std::lround(pagePixels * m_factor));
}

int PageScale::ToPage(int screenPixels) const noexcept
{
    return static_cast<int>(std::lround(screenPixels / m_factor));
}

QRect PageScale::ToScreen(const pages::Rect& rect) const
{
    // Edges are rounded, not sizes, so neighbours stay flush: at 1.25, edges 10 and 20 become 13
    // and 25.
    const int left = ToScreen(rect.x);
    const int top = ToScreen(rect.y);
    return QRect(left, top, ToScreen(rect.Right()) - left, ToScreen(rect.Bottom()) - top);
}

QSize PageScale::ToScreen(const pages::Size& size) const
{
    return QSize(ToScreen(size.width), ToScreen(size.height));
}

} // namespace trelk::binder
