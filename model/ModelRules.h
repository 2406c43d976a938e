#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace trelk {

class CDataItem;
class IPrompt;

// Classification of a model code (factory_setting/model). Positions count from 1; a code too
// short to have the position asked about is not of that kind.
bool IsDisplayModelCode(std::string_view model);      // 3rd character "D" or "d"
bool IsRotaryModelCode(std::string_view model);       // 3rd character "R"
bool IsFourFiveWattModelCode(std::string_view model); // 4th character "4" or "5"
bool IsFourFiveWattRotaryModelCode(std::string_view model);
bool IsRepeaterModelCode(std::string_view model);         // ends in "70" or "73", any case
bool IsNarrowbandMarketModelCode(std::string_view model); // ends in "00", "04" or "70"

// Frequency lists, compared on the exact value in hertz.
bool IsMURSFrequency(std::uint64_t hertz);
bool Is2WFrequency(std::uint64_t hertz);
// The frequencies on which a 4 W radio may transmit with at most 2 W, in their fixed order.
std::span<const std::uint64_t> TwoWattFrequencies();

// True for phase "D" whatever the version, otherwise when version <= maxSupported.
bool IsCodeplugVersionSupported(std::string_view phase, int version, int maxSupported);
// Shows message 310 for a region code; when the map names the region, 310 + " " + 503 with
// the name in one box.
void ReportUnsupportedRegion(int regionCode, const std::map<int, std::string>& modelRegions, IPrompt& prompt);

// The same against the highest codeplug version of the application's region settings.
bool IsCodeplugVersionSupported(std::string_view phase, int version);
// The same with the application's region map and the process's prompt.
void ReportUnsupportedRegion(int regionCode);

// True when the text is a profile whose frequency table holds no MURS frequency; false for
// text that does not parse.
bool CheckMURFreq(const std::string& profileText);

// Queries on the root item of a profile (data-layer exceptions pass with the query's name
// added to their trail).
bool IsDisplayModel(const CDataItem& root);
bool IsRepeaterModel(const CDataItem& root);
// Channels among the first numberChannels whose disable_channel is 0.
int GetEnabledChannelCount(const CDataItem& root);
// Every channel among the first numberChannels transmits and receives on a frequency within
// limit's start_freq..end_freq (inclusive); an index naming no frequency is out of range.
bool AreChannelFrequenciesInRange(const CDataItem& root);
bool AreChannelCodesWithin(const CDataItem& root, int highestCode);
// The highest receive or transmit squelch code of the channels among the first
// numberChannels, 0 when there are none.
std::int64_t HighestChannelCode(const CDataItem& root);

// The fix-ups for a freshly loaded profile. They write through the data items, so the rule
// script sees every change, and do not examine its answers.
void EnableRepeaterFeature(const CDataItem& root, IPrompt& prompt);
void MarkFourFiveWattNonDisplay(const CDataItem& root, IPrompt& prompt);
void ConvertToNarrowband(const CDataItem& root, IPrompt& prompt);
void SetWidebandCompander(const CDataItem& root);
void DisableVoiceChip(const CDataItem& root);
// All five in this order, then the channel frequency check (message 511 when it fails).
void ApplyModelFixups(const CDataItem& root, IPrompt& prompt);

} // namespace trelk
