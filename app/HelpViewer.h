#pragma once

#include <QMainWindow>

class QTextBrowser;

namespace trelk::app {

// The help contents window: the table of contents of the compiled help file on the left,
// the topic on the right, opened on the file's default topic. One window per process; the
// Content and Index command brings it to the front (closing only hides it: the table of
// contents belongs to the help engine).
class HelpViewer final : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    QTextBrowser* Browser() const { return m_browser; }

    // The Content and Index command: messages 146, 148 or 147 when the help file is not
    // configured, missing or unreadable; otherwise the window. Null when not shown.
    static HelpViewer* ShowContents(QWidget* parent);

private:
    QTextBrowser* m_browser;
    bool m_shownTopic = false;
};

} // namespace trelk::app
