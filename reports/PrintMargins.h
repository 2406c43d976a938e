#pragma once

#include <array>
#include <string>

namespace trelk::reports {

// Page margins in inches.
struct PageMargins {
    double left = 0.75;
    double right = 0.75;
    double top = 0.75;
    double bottom = 0.75;
};

// The margins a report prints with while its window is open.
inline constexpr PageMargins kReportMargins{0.23667, 0.23667, 0.16667, 0.16667};

// The user's page set-up for printing HTML pages: the string values "margin_left",
// "margin_right", "margin_top" and "margin_bottom" (inches, "." as the decimal point) of this
// key in the user hive.
inline constexpr const char* kPageSetupKey = "Software\\Calvaro\\Zant Vu Trelk\\PageSetup";

// The margins of the user's page set-up now; a value that is missing, empty or no number
// (or negative) counts as 0.75 in.
PageMargins CurrentPageMargins();

// Puts the report margins into the user's page set-up for the lifetime of the object and the
// user's own values back afterwards: a value that was missing comes back as the empty text.
class ScopedReportMargins {
public:
    ScopedReportMargins();
    ~ScopedReportMargins();
    ScopedReportMargins(const ScopedReportMargins&) = delete;
    ScopedReportMargins& operator=(const ScopedReportMargins&) = delete;

private:
    std::array<std::string, 4> m_saved;
};

} // namespace trelk::reports
