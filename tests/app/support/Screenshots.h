#pragma once

#include <QString>

class QWidget;

namespace trelk::testing {

// Writes a picture of a window (as it is drawn now, on the offscreen platform too) to
// build/screenshots/NAME.png and returns the path; empty when it could not be written.
// Layouts are settled first, so the picture shows what a user would see.
QString SaveScreenshot(QWidget* widget, const QString& name);

// The directory the pictures go to.
QString ScreenshotDirectory();

} // namespace trelk::testing
