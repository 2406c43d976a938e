/*
 * Converts between the text of channel-table cells and the values behind them. The parsers trim
 * the cell first and return nothing for text they cannot take, leaving the wording of the problem
 * to the caller, while Choice words it itself. Comparison goes through Trimmed and Lower, so case
 * and outer blanks do not count.
 */
#include "pages/ChannelCsvText.h"

#include "pages/FrequencyText.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace trelk::channel_csv {

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks alone has nothing to cut out, and substr at npos would throw.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameText(const std::string& a, const std::string& b)
{
    return Lower(Trimmed(a)) == Lower(Trimmed(b));
}

std::optional<std::uint32_t> ParseHertz(const std::string& text)
{
    if (auto hertz = frequency_text::ParseMegahertz(Trimmed(text), kPoint))
        return hertz;
    return frequency_text::ParseMegahertz(Trimmed(text), ",");
}

std::optional<double> ParseDecimal(std::string text)
{
    text = Trimmed(text);
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also reads "1e2", "0x10" and "inf"; the test for digits and points turns them away.
    if (text.empty() || end != text.c_str() + text.size() || !(value > 0) || value > 1000 ||
        text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    return value;
}

std::optional<long> WholeNumber(const std::string& text)
{
    const std::string t = Trimmed(text);
    // Nine digits reach at most 999999999, which fits a 32-bit long.
    if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::strtol(t.c_str(), nullptr, 10);
}

std::string ToneText(int tenths)
{
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string DplText(int value)
{
    // 19 is 2 * 8 + 3, so it becomes "023".
    return text::Format("%03o", static_cast<unsigned>(value));
}

std::optional<int> Choice(const std::string& cell, const std::vector<std::vector<std::string>>& choices,
                          std::string& problem)
{
    for (std::size_t i = 0; i < choices.size(); ++i)
        for (const std::string& text : choices[i])
            if (SameText(cell, text))
                return static_cast<int>(i);
    std::string offered;
    // Names each choice by its first text, so no inner list may be empty.
    for (const auto& texts : choices)
        offered += (offered.empty() ? "" : ", ") + texts.front();
    problem = text::FormatMessage(kMsgCsvNotAChoice, Trimmed(cell).c_str(), offered.c_str());
    return std::nullopt;
}

std::vector<std::vector<std::string>> YesNo()
{
    return {{"no", "0", "false", "off", "n"}, {"yes", "1", "true", "on", "y", "x"}};
}

} // namespace trelk::channel_csv
