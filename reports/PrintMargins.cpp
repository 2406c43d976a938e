/*
 * Reads the four page margins from the user's settings and swaps them for a report's own while a
 * scoped object lives. Reading and writing share one list of value names, so index 0 to 3 means
 * left, right, top, bottom in each array. The swap saves raw text, not parsed numbers, so even a
 * value that is no number comes back as it was.
 */
#include "reports/PrintMargins.h"

#include "platform/config/ConfigStore.h"

#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

namespace trelk::reports {

namespace {

constexpr std::array<const char*, 4> kNames = {"margin_left", "margin_right", "margin_top", "margin_bottom"};

double Inches(const std::optional<std::string>& text, double fallback)
{
    if (!text || text->empty())
        return fallback;
    double value = 0;
    const char* end = text->data() + text->size();
    auto [stop, error] = std::from_chars(text->data(), end, value);
    // The whole text must be a number: "0.5" gives 0.5, while "0.5in" stops early and gives the
    // fallback.
    return error == std::errc() && stop == end && value >= 0 ? value : fallback;
}

std::string InchesText(double inches)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", inches);
    return text;
}

void WriteValues(const std::array<std::string, 4>& values)
{
    std::vector<std::pair<std::string, config::Value>> changes;
    for (size_t i = 0; i < kNames.size(); ++i) {
        config::Value value;
        value.type = config::ValueType::String;
        value.text = values[i];
        changes.emplace_back(kNames[i], value);
    }
    config::CurrentConfig().SetUserValues(kPageSetupKey, changes);
}

} // namespace

PageMargins CurrentPageMargins()
{
    const config::ConfigStore& store = config::CurrentConfig();
    auto read = [&store](const char* name) {
        return store.GetString(config::HiveKind::User, kPageSetupKey, name);
    };
    const PageMargins fallback;
    return {Inches(read(kNames[0]), fallback.left), Inches(read(kNames[1]), fallback.right),
            Inches(read(kNames[2]), fallback.top), Inches(read(kNames[3]), fallback.bottom)};
}

ScopedReportMargins::ScopedReportMargins()
{
    // Saving must finish before the write below, or the destructor would restore the report
    // margins.
    for (size_t i = 0; i < kNames.size(); ++i)
        m_saved[i] =
            config::CurrentConfig().GetString(config::HiveKind::User, kPageSetupKey, kNames[i]).value_or("");
    WriteValues({InchesText(kReportMargins.left), InchesText(kReportMargins.right),
                 InchesText(kReportMargins.top), InchesText(kReportMargins.bottom)});
}

// Nested objects must end in reverse order, since each one restores what it found at its own
// start.
ScopedReportMargins::~ScopedReportMargins()
{
    WriteValues(m_saved);
}

} // namespace trelk::reports
