#pragma once

#include <QStringList>

#include <iosfwd>

namespace trelk::report {

// The desktop program's report run for scripts:
//   trelk --report --detailed|--handout PROFILE --pdf OUT.pdf
// makes the report of the profile as the Reports command does and prints it to a PDF file
// with the report margins, showing no window.

// Whether the program's arguments (without the program name) ask for it.
bool IsHeadlessReportRequest(const QStringList& arguments);
// The same on the program's own argument vector, before any application object exists.
bool IsHeadlessReportRequest(int argc, char** argv);

// Runs it; a QGuiApplication must exist and start-up must have run. Messages and errors go
// to err. Exit codes: 0 written, 1 the profile, a template, the dealer information or the
// PDF file failed, 2 wrong arguments.
int RunHeadlessReport(const QStringList& arguments, std::ostream& err);

// A whole program for it: the offscreen platform, the application, start-up, the report.
int HeadlessReportMain(int argc, char** argv);

} // namespace trelk::report
