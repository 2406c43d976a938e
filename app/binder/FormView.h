#pragma once

#include "app/binder/PageScale.h"
#include "pages/Form.h"

#include <QScrollArea>
#include <QString>

#include <functional>
#include <map>

namespace trelk::binder {

// Shows one toolkit-free form as Qt widgets: a white, scrollable page with one widget per
// control, placed where the form says (scaled for the screen's font), in the form's tab
// order, named for screen readers by the control's accessible name. Every change of the
// form's state reaches its widget; what the user does to a widget goes back to the form as
// a FormEvent (and from there to the page). The form must outlive the view.
class FormView : public QScrollArea, private pages::IFormObserver {
    Q_OBJECT
public:
    explicit FormView(pages::Form& form, QWidget* parent = nullptr);
    ~FormView() override;

    // Where Picture controls find their images (default: the installation's lib directory).
    void SetPictureDirectory(const QString& directory);
    // Told the page area's size in page pixels whenever it changes (the page's OnSize).
    using ResizeHandler = std::function<void(int width, int height)>;
    void SetResizeHandler(ResizeHandler handler);

    pages::Form& BoundForm() const noexcept { return m_form; }
    QWidget* WidgetOf(pages::ControlId id) const;
    pages::ControlId IdOf(const QObject* widget) const;
    QWidget* Canvas() const noexcept { return m_canvas; }
    const PageScale& Scale() const noexcept { return m_scale; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnControlAdded(const pages::Form& form, pages::ControlId id) override;
    void OnControlChanged(const pages::Form& form, pages::ControlId id, unsigned changes) override;
    void OnFocusRequested(const pages::Form& form, pages::ControlId id, bool selectAll) override;
    void OnScrollSizeChanged(const pages::Form& form) override;

    QWidget* Create(const pages::Control& control);
    void Connect(const pages::Control& control, QWidget* widget);
    void Apply(pages::ControlId id, unsigned changes);
    void ApplyText(const pages::Control& control, QWidget* widget);
    void ApplyItems(const pages::Control& control, QWidget* widget);
    void ApplySelection(const pages::Control& control, QWidget* widget);
    void ApplyLook(const pages::Control& control, QWidget* widget);
    void ApplyTabOrder();
    void ApplyCanvasSize();
    void Send(const pages::FormEvent& event);

    pages::Form& m_form;
    QWidget* m_canvas = nullptr;
    std::map<pages::ControlId, QWidget*> m_widgets;
    std::map<const QObject*, pages::ControlId> m_ids;
    PageScale m_scale;
    ResizeHandler m_resizeHandler;
    QString m_pictureDirectory;
    // Set while the view mirrors the form, so that the widgets' own signals are not taken
    // for the user's actions.
    bool m_applying = false;
};

} // namespace trelk::binder
