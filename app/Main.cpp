// trelk: the desktop programming tool.
#include "app/TrelkApplication.h"
#include "app/report/HeadlessReport.h"
#include "app/report/InstallReportCommand.h"

#if TRELK_HAVE_BINDER
#include "app/binder/InstallBinder.h"
#endif

int main(int argc, char** argv)
{
    // `trelk --report ... --pdf OUT.pdf` prints a report without any window.
    if (trelk::report::IsHeadlessReportRequest(argc, argv))
        return trelk::report::HeadlessReportMain(argc, argv);
    trelk::report::InstallReportCommand();
#if TRELK_HAVE_BINDER
    trelk::binder::InstallBinder();
#endif
    return trelk::app::RunTrelk(argc, argv);
}
