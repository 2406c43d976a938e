/*
 * Shows the template names in a list and turns the picked row into a file path. ChooseTemplate
 * drives it: the constructor fills the list, an empty list ends the call with a message, and
 * otherwise the path is read once exec reports acceptance. OK and double-click both end in the
 * overridden accept, which stores that path.
 */
#include "app/NewProfileDialog.h"

#include "app/QtText.h"
#include "model/ProfileTemplateList.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace trelk::app {

NewProfileDialog::NewProfileDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("newProfileDialog"));
    setWindowTitle(Msg(272));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(Msg(273), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_list = new QListWidget(group);
    m_list->setObjectName(QStringLiteral("templates"));
    m_list->setAccessibleName(group->title());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& name : ListProfileTemplates())
        m_list->addItem(ToQt(name));
    // With a row already current, OK works at once; without one, accept would return and leave the
    // dialog open.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    groupLayout->addWidget(m_list);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Msg(140), QDialogButtonBox::AcceptRole);
    buttons->addButton(Msg(141), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &NewProfileDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &NewProfileDialog::accept);
    layout->addWidget(buttons);
    resize(320, 300);
}

bool NewProfileDialog::HasTemplates() const
{
    return m_list->count() > 0;
}

void NewProfileDialog::accept()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // The row's text is the key for the path lookup, so items must show the template name
    // unaltered. The path is stored before the base accept, which ends exec.
    m_path = ToQt(ProfileTemplatePath(FromQt(item->text())));
    QDialog::accept();
}

QString NewProfileDialog::ChooseTemplate(QWidget* parent)
{
    NewProfileDialog dialog(parent);
    // This can be asked before exec because the constructor has already filled the list.
    if (!dialog.HasTemplates()) {
        CurrentPrompt().Show(text::Message(kMsgNoTemplates), kPromptOk | kPromptError, kMsgNoTemplates);
        return QString();
    }
    return dialog.exec() == QDialog::Accepted ? dialog.TemplatePath() : QString();
}

} // namespace trelk::app
