#pragma once

#include "app/QtTransferSink.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace trelk {
class ReadWriteSession;
}

namespace trelk::app {

// The progress dialog of a read or a write: the session's title and status text, a progress
// bar and an OK button that is enabled only after success. While the transfer runs, Escape
// and the window's close button do nothing; a failure is shown once and closes the dialog.
class ReadWriteDialog final : public QDialog {
    Q_OBJECT
public:
    ReadWriteDialog(ReadWriteSession& session, QWidget* parent = nullptr);

    // Starts the session's worker aimed at this dialog and runs until the user confirmed the
    // success (true) or the failure closed it (false).
    bool Run();

    QProgressBar* Bar() const { return m_bar; }
    QLabel* Status() const { return m_status; }
    QPushButton* OkButton() const { return m_ok; }

    // Called when the dialog is up and then after every message (tests take pictures here).
    static void SetObserver(std::function<void(ReadWriteDialog&)> observer);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Refresh();

    ReadWriteSession& m_session;
    QtTransferSink m_sink;
    QLabel* m_status;
    QProgressBar* m_bar;
    QPushButton* m_ok;
    bool m_done = false;
};

} // namespace trelk::app
