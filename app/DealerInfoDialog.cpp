/*
 * Lets the user edit three stored texts side by side and writes them back on acceptance.
 * ShowDealerInfo() loads them for the current language and either shows the load's message or runs
 * the dialog modally. The fields hold LF line breaks while the store holds CR LF, so text is
 * converted on the way in and out, and the length limit is measured in the stored form. The dialog
 * closes as accepted only after the store has taken the texts.
 */
#include "app/DealerInfoDialog.h"

#include "app/QtText.h"
#include "model/ProductSettings.h"
#include "platform/base/Prompt.h"
#include "platform/config/DealerInfoAccess.h"
#include "platform/text/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace trelk::app {

namespace {

// The stored texts break lines with CR LF, the fields with LF.
QString FieldText(const std::string& stored)
{
    return ToQt(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string StoredText(const QString& field)
{
    // A copy is needed because replace() changes the string in place. The input must have bare LF
    // breaks, as toPlainText() returns them; a CR LF would turn into CR CR LF.
    QString text = field;
    return FromQt(text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// How much of a field's text fits the limit; a line break is stored as CR LF and counts two.
qsizetype StoredPrefixLength(const QString& text)
{
    // Were the limit 250, 249 letters and a line break would count 251, so the result is 249 and
    // the break is dropped whole.
    qsizetype stored = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        stored += text[i] == QLatin1Char('\n') ? 2 : 1;
        if (stored > config::kDealerFieldLimit)
            return i;
    }
    return text.size();
}

void ShowMessage(int id)
{
    CurrentPrompt().Show(text::Message(id), kPromptOk | kPromptError, id);
}

} // namespace

DealerInfoDialog::DealerInfoDialog(const config::DealerInfo& info, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dealerInfoDialog"));
    setWindowTitle(Msg(265));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Left, middle, right: dealer information, notes, contact information.
    const int labels[3] = {266, 268, 267};
    const char* names[3] = {"dealerLeft", "dealerMiddle", "dealerRight"};
    const std::string* texts[3] = {&info.left, &info.middle, &info.right};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(Msg(labels[i]), this);
        auto* field = new QPlainTextEdit(this);
        field->setObjectName(QString::fromLatin1(names[i]));
        field->setAccessibleName(label->text());
        field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        field->setTabChangesFocus(true);
        // Filled before the signal is connected, so a stored text over the limit is shown whole
        // until the field first changes.
        field->setPlainText(FieldText(*texts[i]));
        // Typing or pasting past the limit is cut back to it.
        connect(field, &QPlainTextEdit::textChanged, field, [field] {
            const QString text = field->toPlainText();
            const qsizetype keep = StoredPrefixLength(text);
            if (keep < text.size()) {
                const int position = field->textCursor().position();
                // This emits textChanged again; the nested call finds the text within the limit
                // and does nothing. It also moves the cursor to the start, hence the restoring
                // below.
                field->setPlainText(text.left(keep));
                QTextCursor cursor = field->textCursor();
                // A cursor at 255 in a text cut to 250 goes to 250, since a position past the end
                // is not valid.
                cursor.setPosition(qMin(position, static_cast<int>(keep)));
                field->setTextCursor(cursor);
            }
        });
        label->setBuddy(field);
        grid->addWidget(label, 0, i);
        grid->addWidget(field, 1, i);
        // The index order left, middle, right is the one accept() reads back.
        m_fields[i] = field;
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Msg(140), QDialogButtonBox::AcceptRole);
    buttons->addButton(Msg(141), QDialogButtonBox::RejectRole);
    // Enter starts a new line in the fields; OK is taken with its mnemonic or a click.
    ok->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &DealerInfoDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 260);
}

void DealerInfoDialog::accept()
{
    config::DealerInfo info;
    info.left = StoredText(m_fields[0]->toPlainText());
    info.middle = StoredText(m_fields[1]->toPlainText());
    info.right = StoredText(m_fields[2]->toPlainText());
    // A nonzero result is the id of the message to show. Returning without the base accept() keeps
    // the dialog open with the entries as typed.
    if (int refused = config::StoreDealerInfoFromDialog(CurrentProductSettings().CurrentLanguage(), info)) {
        ShowMessage(refused);
        return;
    }
    QDialog::accept();
}

int DealerInfoDialog::ShowDealerInfo(QWidget* parent)
{
    const config::DealerInfoLoad load =
        config::LoadDealerInfoForDialog(CurrentProductSettings().CurrentLanguage());
    if (load.messageId != 0) {
        ShowMessage(load.messageId);
        // Distinct from QDialog::Rejected, which is 0, so callers can tell a failed load from a
        // cancelled dialog.
        return -1;
    }
    DealerInfoDialog dialog(load.info, parent);
    return dialog.exec();
}

} // namespace trelk::app
