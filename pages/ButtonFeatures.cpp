#include "pages/ButtonFeatures.h"

#include "model/ModelRules.h"
#include "model/ProductSettings.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/xml/MarkupEscape.h"
#include "platform/xml/NodeList.h"
#include "platform/xml/XmlError.h"

#include <climits>
#include <iterator>
#include <optional>

namespace trelk::pages::buttons {

namespace {

// The English feature names of the installed list and the messages that translate them, in
// the order the replacement runs.
struct Translation {
    const char* english;
    int messageId;
};
constexpr Translation kTranslations[] = {
    {"Monitor", kMsgFeatureMonitor},
    {"Scan/Nuisance Channel Delete", kMsgFeatureScanDelete},
    {"Call Tone", kMsgCallToneLabel},
    {"Tx Power Selection", kMsgFeatureTxPower},
    {"Scramble", kMsgScramble},
    {"Repeater/Talkaround", kMsgFeatureRepeaterTalkaround},
    {"No Operation", kMsgFeatureNoOperation},
    {"Backlight", kMsgFeatureBacklight},
    {"Preset 1", kMsgFeaturePreset1},
    {"Preset 2", kMsgFeaturePreset2},
};

xml::NodeList GroupNodes(const xml::Document& buttonList, const std::string& region, const std::string& group)
{
    if (!settings::IsQueryName(region) || !settings::IsQueryName(group))
        return xml::NodeList();
    return buttonList.SelectNodes("//dfns:" + region + "/dfns:" + group + "/dfns:*");
}

// The document the last localisation started from and what it made of it.
struct LocalisedCache {
    std::optional<xml::Document> installed;
    std::optional<xml::Document> localised;
};

LocalisedCache& Cache()
{
    static LocalisedCache cache;
    return cache;
}

} // namespace

std::string LocaliseButtonListText(std::string text)
{
    std::vector<std::string> translations;
    for (const Translation& translation : kTranslations)
        translations.push_back(xml::EscapeMarkup(text::Message(translation.messageId), true));
    // One pass from left to right, the texts tried in their fixed order at each place: a
    // translation that happens to hold another English name is not translated again.
    std::string localised;
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (std::size_t i = 0; i < std::size(kTranslations) && !replaced; ++i) {
            const std::string_view english = kTranslations[i].english;
            if (text.compare(at, english.size(), english) == 0) {
                localised += translations[i];
                at += english.size();
                replaced = true;
            }
        }
        if (!replaced)
            localised += text[at++];
    }
    return localised;
}

const xml::Document& LocalisedButtonList(const xml::Document& installed, IPrompt& prompt)
{
    LocalisedCache& cache = Cache();
    if (cache.installed && *cache.installed == installed)
        return cache.localised ? *cache.localised : *cache.installed;
    cache.installed = installed;
    cache.localised.reset();
    try {
        xml::Document localised;
        localised.SetSelectionNamespaces(installed.SelectionNamespaces());
        if (localised.LoadXml(LocaliseButtonListText(installed.Xml())))
            cache.localised = std::move(localised);
    } catch (const xml::XmlException&) {
        // Reported below like a text that does not parse.
    }
    if (!cache.localised)
        text::ShowMessage(prompt, kMsgFilesMissing, kPromptOk | kPromptError);
    return cache.localised ? *cache.localised : *cache.installed;
}

std::vector<FeatureEntry> ReadFeatureGroup(const xml::Document& buttonList, const std::string& region,
                                           const std::string& group)
{
    std::vector<FeatureEntry> entries;
    for (const xml::Node& node : GroupNodes(buttonList, region, group)) {
        FeatureEntry entry;
        entry.name = node.GetAttribute("Name").value_or(std::string());
        entry.code = DecimalOf(node.GetAttribute("Value").value_or(std::string()));
        entry.dependName = node.GetAttribute("DependName").value_or(std::string());
        entry.dependSense = DecimalOf(node.GetAttribute("DependType").value_or(std::string())) != 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

xml::Node FirstPictureEntry(const xml::Document& buttonList, const std::string& region)
{
    const xml::NodeList nodes = GroupNodes(buttonList, region, kImageGroup);
    return nodes.Empty() ? xml::Node() : nodes.Item(0);
}

std::int32_t FindFeatureValue(std::string_view name, std::span<const FeatureEntry> entries)
{
    for (const FeatureEntry& entry : entries) {
        if (entry.name == name)
            return entry.code;
    }
    return -1;
}

const FeatureEntry* FindFeatureByCode(std::int32_t code, std::span<const FeatureEntry> entries)
{
    for (const FeatureEntry& entry : entries) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

std::int32_t DecimalOf(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<std::int32_t>(value);
}

std::array<std::int32_t, 5> ButtonDefaults(std::string_view model)
{
    // The kind letter is compared exactly: only an upper-case "R" is a rotary radio here.
    const bool kindR = model.size() >= 3 && model[2] == 'R';
    if (IsFourFiveWattModelCode(model) && !kindR)
        return {7, 4, kPreset1Feature, kPreset2Feature, 11};
    return {7, 4, kCallToneFeature, kPreset1Feature, kPreset2Feature};
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

} // namespace trelk::pages::buttons
