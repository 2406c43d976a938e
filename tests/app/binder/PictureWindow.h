#pragma once

// The main window the page tests take their pictures in: a fixed size, one profile window
// on a model's template with the help pane closed (its help engine stays shut) and the tree
// at the width it opens with.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "tests/app/support/AppTestEnvironment.h"

#include <QString>

#include <memory>

namespace trelk::testing {

class PictureWindow {
public:
    // A new main window with a profile window on the model's template (null when it did not
    // open).
    app::ChildFrame* Open(const QString& model)
    {
        m_frame = std::make_unique<app::MainFrame>(false);
        m_frame->resize(1180, 820);
        m_frame->show();
        app::ChildFrame* child = m_frame->OpenDocumentFile(TemplatePath(model));
        if (child && child->IsHelpPaneShown())
            child->ToggleHelpPane();
        return child;
    }
    // Closes the window without asking to save what the test changed.
    void Close()
    {
        if (m_frame) {
            for (app::ChildFrame* child : m_frame->Children())
                child->Document().SetModified(false);
        }
        m_frame.reset();
    }
    app::MainFrame* Frame() const noexcept { return m_frame.get(); }

private:
    std::unique_ptr<app::MainFrame> m_frame;
};

} // namespace trelk::testing
