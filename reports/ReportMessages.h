#pragma once

// String-table numbers the reports show or print.
namespace trelk::reports {

inline constexpr int kMsgFatalNoDocument = 134; // "Fatal error: 102. ..." (no XML document object)
inline constexpr int kMsgFilesMissing = 315;    // "Some files needed by Trelk are not available. ..."
inline constexpr int kMsgChooseReport = 320;    // "Choose a report template."
inline constexpr int kMsgDetailedReport = 322;
inline constexpr int kMsgCustomerHandout = 323;
inline constexpr int kMsgReports = 326;
inline constexpr int kMsgPrint = 328;
inline constexpr int kMsgPrintPreview = 382;
inline constexpr int kMsgSaveAs = 383;
inline constexpr int kMsgClose = 384;
inline constexpr int kMsgMail = 392;
inline constexpr int kMsgNoMailClient = 393;
inline constexpr int kMsgReportFailed = 420; // "Failed to generate report."
inline constexpr int kMsgTwoWattLimit = 457; // "2W limit"
inline constexpr int kMsgDefaultMark = 459;  // "(default)"
inline constexpr int kMsgReportNotSaved = 1000; // "The report could not be saved as %s."

} // namespace trelk::reports
