#include "tests/app/support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace trelk::testing {

QString ScreenshotDirectory()
{
    return QStringLiteral(TRELK_BUILD_DIR "/screenshots");
}

QString SaveScreenshot(QWidget* widget, const QString& name, bool settle)
{
    if (!widget)
        return QString();
    QDir().mkpath(ScreenshotDirectory());
    // Pending layout requests and paints first.
    for (int i = 0; settle && i < 3; ++i)
        QApplication::processEvents();
    widget->ensurePolished();
    const QPixmap picture = widget->grab();
    const QString path = ScreenshotDirectory() + QLatin1Char('/') + name + QStringLiteral(".png");
    return picture.save(path, "PNG") ? path : QString();
}

} // namespace trelk::testing
