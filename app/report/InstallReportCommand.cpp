#include "app/report/InstallReportCommand.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/report/CReportOptionDlg.h"
#include "document/ProfileDocument.h"

#include <QAbstractItemView>
#include <QApplication>

namespace trelk::report {

namespace {

// A tree label still being edited is committed (its editor loses the focus) before the
// report reads the profile, so the report shows the name the user typed.
void CommitPendingLabel()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* up = focus ? focus->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(up)) {
            focus->clearFocus();
            return;
        }
    }
}

} // namespace

void InstallReportCommand()
{
    app::MainFrame::SetReportHandler([](app::MainFrame& frame, app::ChildFrame& child) {
        CommitPendingLabel();
        CReportOptionDlg::RunReportCommand(child.RootItem(), child.Document().Store().GetProfileDocument(), &frame);
    });
}

} // namespace trelk::report
