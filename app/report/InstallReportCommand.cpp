#include "app/report/InstallReportCommand.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/report/CReportOptionDlg.h"
#include "document/ProfileDocument.h"

namespace trelk::report {

void InstallReportCommand()
{
    // The main window has validated the shown page (committing a tree label being edited)
    // before it calls the handler.
    app::MainFrame::SetReportHandler([](app::MainFrame& frame, app::ChildFrame& child) {
        CReportOptionDlg::RunReportCommand(child.RootItem(), child.Document().Store().GetProfileDocument(),
                                           &frame);
    });
}

} // namespace trelk::report
