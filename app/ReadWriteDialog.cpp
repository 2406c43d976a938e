/*
 * Follows a running transfer and shows its state until it ends. The worker's messages arrive as
 * posted TransferEvents; event() feeds each one to the session, redraws from the session's new
 * state and then acts on the answer. The session decides success or failure, and m_done records
 * that its verdict has come. The session is held by reference and must outlive the dialog.
 */
#include "app/ReadWriteDialog.h"

#include "app/QtText.h"
#include "link/ReadWriteSession.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace trelk::app {

namespace {
// One observer shared by all dialogs; an empty function means that nobody is watching.
std::function<void(ReadWriteDialog&)>& Observer()
{
    static std::function<void(ReadWriteDialog&)> observer;
    return observer;
}
} // namespace

void ReadWriteDialog::SetObserver(std::function<void(ReadWriteDialog&)> observer)
{
    Observer() = std::move(observer);
}

ReadWriteDialog::ReadWriteDialog(ReadWriteSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_session(session),
      m_sink(this)
{
    setObjectName(QStringLiteral("readWriteDialog"));
    setWindowTitle(Msg(session.TitleId()));
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(Msg(session.StatusId()), this);
    m_status->setObjectName(QStringLiteral("status"));
    layout->addWidget(m_status);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progress"));
    // Progress() is taken as a percentage; QProgressBar ignores values outside its range.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setAccessibleName(m_status->text());
    layout->addWidget(m_bar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_ok = new QPushButton(Msg(140), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_session.CanConfirm())
            QDialog::accept();
    });
    row->addWidget(m_ok);
    layout->addLayout(row);
    setMinimumWidth(360);
}

bool ReadWriteDialog::Run()
{
    // Messages the worker posts before exec() starts its event loop wait in the queue, so none is
    // lost.
    m_session.Start(m_sink);
    if (Observer())
        QTimer::singleShot(0, this, [this] {
            // Checked again because the observer may have been cleared before the timer fires
            // inside exec().
            if (Observer())
                Observer()(*this);
        });
    return exec() == QDialog::Accepted;
}

void ReadWriteDialog::Refresh()
{
    m_status->setText(Msg(m_session.StatusId()));
    m_bar->setValue(m_session.Progress());
    // The isEnabled test makes this happen once, so later messages do not pull the focus back to
    // OK.
    if (m_session.CanConfirm() && !m_ok->isEnabled()) {
        m_ok->setEnabled(true);
        m_ok->setDefault(true);
        m_ok->setFocus();
    }
}

bool ReadWriteDialog::event(QEvent* event)
{
    if (event->type() != TransferEvent::EventType())
        return QDialog::event(event);
    auto* message = static_cast<TransferEvent*>(event);
    // Messages that arrive after the verdict are swallowed without reaching the session.
    if (m_done)
        return true;
    const ReadWriteSession::Next next = m_session.OnMessage(message->wParam, message->lParam);
    // The widgets are updated before the observer runs, and the observer runs before a failure
    // closes the dialog, so it sees the final state too.
    Refresh();
    if (Observer())
        Observer()(*this);
    // Success leaves the dialog open; the click on OK ends it through accept().
    if (next == ReadWriteSession::Next::Confirm) {
        m_done = true;
    } else if (next == ReadWriteSession::Next::Cancel) {
        m_done = true;
        // done() is called directly because reject() is overridden to do nothing.
        done(QDialog::Rejected);
    }
    return true;
}

void ReadWriteDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape never ends the dialog: only OK after success does, or a failure.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReadWriteDialog::closeEvent(QCloseEvent* event)
{
    // The window's close button does nothing while the transfer runs.
    if (m_done)
        event->accept();
    else
        event->ignore();
}

void ReadWriteDialog::reject()
{
    // Escape and the close button land here; the transfer decides when the dialog ends.
}

} // namespace trelk::app
