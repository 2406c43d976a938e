#pragma once

#include "pages/FormTypes.h"

#include <QRect>
#include <QSize>

class QWidget;

namespace trelk::binder {

// Page coordinates are pixels of a 96 dpi screen whose default font is 16 pixels high; a
// larger font (a high-dpi desktop, a user's bigger text) scales every position alike. The
// device pixel ratio is Qt's own business: widgets work in device-independent pixels.
class PageScale {
public:
    static constexpr double kReferenceFontHeight = 16.0;

    PageScale() = default;
    explicit PageScale(double factor) : m_factor(factor < 1.0 ? 1.0 : factor) {}
    // The scale for the font a widget uses.
    static PageScale For(const QWidget& widget);

    double Factor() const noexcept { return m_factor; }
    int ToScreen(int pagePixels) const noexcept;
    int ToPage(int screenPixels) const noexcept;
    QRect ToScreen(const pages::Rect& rect) const;
    QSize ToScreen(const pages::Size& size) const;

private:
    double m_factor = 1.0;
};

} // namespace trelk::binder
