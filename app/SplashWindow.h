#pragma once

#include <QPixmap>
#include <QWidget>

namespace trelk::app {

// The start-up picture: a borderless window centred on the screen that closes itself after
// 2.5 seconds. While it is up, key presses and mouse clicks anywhere in the program are
// discarded. Only one exists at a time.
class SplashWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 2500;

    explicit SplashWindow(const QPixmap& picture);
    ~SplashWindow() override;

    // Shows the splash and returns once it has closed itself (the event loop runs meanwhile).
    static void ShowAndWait(const QPixmap& picture, int milliseconds = kShowMs);
    static bool IsShown() { return s_instance != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static SplashWindow* s_instance;
    QPixmap m_picture;
};

} // namespace trelk::app
