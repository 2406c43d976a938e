#pragma once

#include "platform/xml/Document.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trelk {
class IPrompt;
}

namespace trelk::pages::buttons {

// One feature a programmable button may take, as the button list settings describe it.
struct FeatureEntry {
    std::string name;      // the text shown in the button's list
    std::int32_t code = 0; // what the profile stores for the button
    std::string dependName; // a flag of the profile's limit element, or "none"
    bool dependSense = false; // true: offered when the flag is non-zero; false: when it is zero
};

// The feature codes the page itself knows.
inline constexpr std::int32_t kNoOperation = 0;
inline constexpr std::int32_t kCallToneFeature = 3;
inline constexpr std::int32_t kPreset1Feature = 9;
inline constexpr std::int32_t kPreset2Feature = 10;
inline constexpr std::int32_t kScrambleFeature = 12;
inline constexpr const char* kNoDependency = "none";

// The groups of a region in the button list settings.
inline constexpr const char* kCommonGroup = "COMMON";
inline constexpr const char* kDisplayGroup = "DISPLAY";
inline constexpr const char* kNonDisplayGroup = "NONDISPLAY";
inline constexpr const char* kPresetGroup = "PREBUTTON";
inline constexpr const char* kImageGroup = "IMAGE";

// The button list text with its English feature names replaced, wherever they stand, by the
// string-table texts of the current language (the whole text; where two names could start at
// one place, the first of the fixed order wins). Each replacement is escaped for XML, so a
// translation with a quote or an ampersand keeps the document well formed, and is not
// translated again when it holds another English name.
std::string LocaliseButtonListText(std::string text);

// The button list settings as the pages use them: the installed document localised once
// (the first time a page asks for it) and kept for the rest of the run. Settings loaded
// afresh (another document) are localised afresh. When the localised text does not load,
// message 315 is shown once through the prompt and the installed document serves unchanged.
const xml::Document& LocalisedButtonList(const xml::Document& installed, IPrompt& prompt);

// Every element child of //dfns:<region>/dfns:<group>, as feature entries in document order.
// A region or group that cannot be an element name gives none. Failures of the XML layer
// pass through as xml::XmlException.
std::vector<FeatureEntry> ReadFeatureGroup(const xml::Document& buttonList, const std::string& region,
                                           const std::string& group);
// The first element child of the region's IMAGE group (it names the radio pictures), or a
// null node.
xml::Node FirstPictureEntry(const xml::Document& buttonList, const std::string& region);

// The code of the first entry named exactly `name`; -1 when none is.
std::int32_t FindFeatureValue(std::string_view name, std::span<const FeatureEntry> entries);
// The first entry holding the code, or null.
const FeatureEntry* FindFeatureByCode(std::int32_t code, std::span<const FeatureEntry> entries);

// The decimal number at the start of a text (after blanks and a sign), clamped to 32 bits;
// 0 when it does not start with one.
std::int32_t DecimalOf(std::string_view text);

// The five buttons' default features for a model code, in row order (side 1, side 2, A, B, C).
// 4/5 W radios whose kind letter is not "R" keep the call tone off the buttons and put the
// preset channels on A and B; every other model puts the call tone on A and the presets on
// B and C.
std::array<std::int32_t, 5> ButtonDefaults(std::string_view model);

// Case-insensitive equality of two texts (ASCII letters fold; other bytes compare as they are).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace trelk::pages::buttons
