#pragma once

namespace trelk::report {

// Makes the main window's Report command open the report chooser for the active profile.
void InstallReportCommand();

} // namespace trelk::report
