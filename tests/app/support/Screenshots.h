#pragma once

#include <QString>

class QWidget;

namespace trelk::testing {

// Writes a picture of a window (as it is drawn now, on the offscreen platform too) to
// build/screenshots/NAME.png and returns the path; empty when it could not be written.
// Layouts are settled first (pending events run), so the picture shows what a user would see;
// settle = false takes the window exactly as it is now (inside a handler whose state would
// move on if events ran).
QString SaveScreenshot(QWidget* widget, const QString& name, bool settle = true);

// The directory the pictures go to.
QString ScreenshotDirectory();

} // namespace trelk::testing
