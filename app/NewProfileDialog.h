#pragma once

#include <QDialog>
#include <QString>

class QListWidget;

namespace trelk::app {

// Lets the New command choose a model template: the installed templates by name, sorted,
// the first one selected. OK or a double-click gives the template's path.
class NewProfileDialog final : public QDialog {
    Q_OBJECT
public:
    explicit NewProfileDialog(QWidget* parent = nullptr);
    // False (after message 296) when the installation has no template: the dialog is not shown.
    bool HasTemplates() const;
    QString TemplatePath() const { return m_path; }
    QListWidget* List() const { return m_list; }
    void accept() override;

    // Runs the dialog: the chosen template's path, empty on Cancel or without templates.
    static QString ChooseTemplate(QWidget* parent);

private:
    QListWidget* m_list;
    QString m_path;
};

} // namespace trelk::app
