#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelk::channel_csv {

// Every number a channel-table file holds uses the point; the reader takes a comma too.
inline constexpr const char* kPoint = ".";

std::string Lower(std::string text);
// Without blanks and tabs at both ends.
std::string Trimmed(const std::string& text);
// Equal when trimmed, in any case.
bool SameText(const std::string& a, const std::string& b);
// Megahertz with the point or a comma as the decimal separator: a comma inside a number
// is a decimal comma in any file (in a comma-separated one the field had to be quoted).
std::optional<std::uint32_t> ParseHertz(const std::string& text);
// A positive decimal number up to 1000 in the same way ("88.5", "88,5").
std::optional<double> ParseDecimal(std::string text);
// Up to nine decimal digits.
std::optional<long> WholeNumber(const std::string& text);
// Tenths of a hertz as "88.5"; a DPL code's value as its three octal digits "023".
std::string ToneText(int tenths);
std::string DplText(int value);

// A value out of a fixed list of texts (any case): the position of the list that holds it.
// Otherwise problem says which values there are.
std::optional<int> Choice(const std::string& cell, const std::vector<std::vector<std::string>>& choices,
                          std::string& problem);
// The texts a yes/no cell may hold, no first.
std::vector<std::vector<std::string>> YesNo();

} // namespace trelk::channel_csv
