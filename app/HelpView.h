#pragma once

#include "pages/PageSite.h"

#include <QTextBrowser>

namespace trelk::app {

// The help pane below the page: shows the help topic of the focused control from the
// compiled help file, or a blank page. A topic that cannot be shown leaves the pane blank.
// It has no context menu, and taking the focus clears the Add, Delete and Rename commands.
class HelpView final : public QTextBrowser, public pages::IHelpPane {
    Q_OBJECT
public:
    explicit HelpView(QWidget* parent = nullptr);

    // pages::IHelpPane: "about:blank" or "help:<file>::<topic>" (pages::HelpTopicUrl).
    std::string CurrentUrl() const override { return m_currentText; }
    void Navigate(const std::string& url) override;

    // A topic path inside the help file ("/html/buttons.htm#vox"), a full URL or
    // "about:blank".
    void ShowTopic(const QString& topic);
    QUrl ShownUrl() const { return m_current; }

signals:
    void focused();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QUrl m_current;
    std::string m_currentText = pages::kBlankHelpUrl;
};

} // namespace trelk::app
