/*
 * Asks for a password of at most four digits, masked while typed. Password() returns the field's
 * text however the dialog was closed, so a caller has to check the result of exec to tell OK from
 * Cancel.
 */
#include "app/PasswordDialog.h"

#include "app/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace trelk::app {

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("passwordDialog"));
    setWindowTitle(Msg(380));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Msg(379), this);
    layout->addWidget(label);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("password"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMaxLength(4);
    // The pattern also matches shorter input: "12" or an empty field can be confirmed with OK,
    // while a letter is refused as it is typed. The field is the validator's parent and deletes
    // it.
    m_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_field));
    m_field->setAccessibleName(label->text());
    label->setBuddy(m_field);
    layout->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Msg(140), QDialogButtonBox::AcceptRole);
    buttons->addButton(Msg(141), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(300);
    m_field->setFocus();
}

QString PasswordDialog::Password() const
{
    return m_field->text();
}

} // namespace trelk::app
