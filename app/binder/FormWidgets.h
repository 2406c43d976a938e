#pragma once

#include <QComboBox>
#include <QLineEdit>

namespace trelk::binder {

// A line edit that can refuse every way of pasting: the paste keys, the context menu's
// Paste, the middle-button selection paste and dropped text. Fields for passwords and codes
// that must be typed use it so that a value cannot come from the clipboard.
class GuardedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit GuardedLineEdit(QWidget* parent = nullptr);
    void SetPasteAllowed(bool allowed);
    bool IsPasteAllowed() const noexcept { return m_pasteAllowed; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_pasteAllowed = true;
};

// A drop-down list that tells when the user opens it (pages act on that moment).
class OpeningComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void opened();
};

} // namespace trelk::binder
