#pragma once

#include <QTextBrowser>

namespace trelk::app {

// The help pane below the page: shows the help topic of the focused control from the
// compiled help file, or a blank page. A topic that cannot be shown leaves the pane blank.
// It has no context menu, and taking the focus clears the Add, Delete and Rename commands.
class HelpView final : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpView(QWidget* parent = nullptr);

    // "about:blank", a full URL or a path inside the help file.
    void Navigate(const QString& topic);
    QUrl CurrentUrl() const { return m_current; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QUrl m_current;
};

} // namespace trelk::app
