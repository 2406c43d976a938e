#include "cli/ProfileDiff.h"

#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/xml/Document.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

namespace trelk::cli {

namespace {

// Attribute names as the pages call them; names not listed are shown as they are stored.
const std::map<std::string, int>& FieldNames()
{
    static const std::map<std::string, int> names = {
        {"name", kMsgDiffFieldName},
        {"rx_freq_ndx", kMsgDiffFieldReceiveFrequency},
        {"tx_freq_ndx", kMsgDiffFieldTransmitFrequency},
        {"rx_code", kMsgDiffFieldReceiveCode},
        {"tx_code", kMsgDiffFieldTransmitCode},
        {"rx_bw", kMsgDiffFieldReceiveBandwidth},
        {"tx_bw", kMsgDiffFieldTransmitBandwidth},
        {"talkaround_power", kMsgDiffFieldTalkaroundPower},
        {"repeater_power", kMsgDiffFieldRepeaterPower},
        {"repeater", kMsgDiffFieldRepeater},
        {"autoScan", kMsgDiffFieldAutoScan},
        {"scramble_code", kMsgDiffFieldScrambleCode},
        {"in_scanlist", kMsgDiffFieldScanList},
        {"disabled", kMsgDiffFieldDisabled},
        {"freq", kMsgDiffFieldFrequency},
        {"power_level", kMsgDiffFieldPower},
        {"bandwidth", kMsgDiffFieldBandwidth},
        {"compander_lle_mode", kMsgDiffFieldCompander},
        {"powerupString", kMsgDiffFieldPowerUpText},
        {"numberChannels", kMsgDiffFieldChannelsInUse},
        {"password", kMsgDiffFieldPassword},
    };
    return names;
}

// A difference is worded twice: in English for the JSON object, whose terms scripts rely on
// whatever the user's language, and in the user's language for the line a person reads.
class Wording {
public:
    explicit Wording(bool english) : m_english(english) {}

    std::string Term(int id) const { return m_english ? text::EnglishMessage(id) : text::Message(id); }

    // A term with a number in it ("channel %s").
    std::string Numbered(int id, long long number) const
    {
        std::string term = Term(id);
        if (const size_t at = term.find("%s"); at != std::string::npos)
            term.replace(at, 2, std::to_string(number));
        return term;
    }

    std::string FieldName(const std::string& attribute) const
    {
        auto it = FieldNames().find(attribute);
        return it == FieldNames().end() ? attribute : Term(it->second);
    }

    // A value as the pages show it; nullptr: the side does not have it.
    std::string Shown(const std::string& attribute, const std::string* value) const
    {
        if (!value)
            return Term(kMsgDiffAbsent);
        // The codeplug password is a secret: a diff says that it changed, never what it is.
        if (attribute == "password" && !value->empty())
            return Term(kMsgDiffHidden);
        char* end = nullptr;
        const long long number = std::strtoll(value->c_str(), &end, 10);
        const bool numeric = !value->empty() && end && *end == '\0';
        if (attribute == "freq" && numeric) {
            char text[32];
            std::snprintf(text, sizeof text, "%.5f MHz", static_cast<double>(number) / 1e6);
            return text;
        }
        if ((attribute == "rx_freq_ndx" || attribute == "tx_freq_ndx") && numeric)
            return Numbered(kMsgDiffFrequency, number + 1);
        if (attribute == "name" || attribute == "powerupString" || attribute == "password" || !numeric)
            return "\"" + *value + "\"";
        return *value;
    }

private:
    bool m_english;
};

// Where a difference is: a part of the profile (message id) and, for numbered parts, the
// number the pages give it (0 for none).
struct Place {
    int part;
    long long number;

    std::string In(const Wording& wording) const
    {
        return number ? wording.Numbered(part, number) : wording.Term(part);
    }
};

xml::Node Child(const xml::Node& parent, const std::string& name)
{
    if (parent.IsNull())
        return {};
    for (const xml::Node& child : parent.ChildNodes())
        if (child.Type() == xml::NodeType::Element && child.BaseName() == name)
            return child;
    return {};
}

std::vector<xml::Node> Children(const xml::Node& parent, const std::string& name)
{
    std::vector<xml::Node> found;
    if (parent.IsNull())
        return found;
    for (const xml::Node& child : parent.ChildNodes())
        if (child.Type() == xml::NodeType::Element && child.BaseName() == name)
            found.push_back(child);
    return found;
}

std::vector<std::pair<std::string, std::string>> AttributesOf(const xml::Node& element)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    if (element.IsNull())
        return attributes;
    for (const xml::Node& attribute : element.Attributes())
        attributes.emplace_back(attribute.BaseName(), attribute.Text());
    return attributes;
}

class Comparison {
public:
    explicit Comparison(bool onlyShared) : m_onlyShared(onlyShared) {}

    std::vector<ProfileDifference> differences;

    // The attributes of two elements, in the first one's order, then those only the second has.
    void Attributes(const Place& where, const xml::Node& a, const xml::Node& b)
    {
        const auto before = AttributesOf(a);
        const auto after = AttributesOf(b);
        auto find = [](const auto& list, const std::string& name) -> const std::string* {
            for (const auto& [n, v] : list)
                if (n == name)
                    return &v;
            return nullptr;
        };
        for (const auto& [name, value] : before) {
            const std::string* other = find(after, name);
            if (!other && !m_onlyShared)
                Add(where, name, &value, nullptr);
            else if (*other != value)
                Add(where, name, &value, other);
        }
        for (const auto& [name, value] : after)
            if (!find(before, name) && !m_onlyShared)
                Add(where, name, nullptr, &value);
    }

    // Numbered elements: pairs compared attribute by attribute; the extra ones of either side
    // are reported whole.
    void Numbered(int part, const std::vector<xml::Node>& a, const std::vector<xml::Node>& b)
    {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i)
            Attributes({part, static_cast<long long>(i + 1)}, a[i], b[i]);
        for (std::size_t i = common; i < a.size(); ++i)
            AddWhole({part, static_cast<long long>(i + 1)}, true);
        for (std::size_t i = common; i < b.size(); ++i)
            AddWhole({part, static_cast<long long>(i + 1)}, false);
    }

private:
    bool m_onlyShared;

    void Add(const Place& where, const std::string& attribute, const std::string* before,
             const std::string* after)
    {
        Push([&](const Wording& w) {
            return ProfileDifference{where.In(w),
                                     w.FieldName(attribute),
                                     w.Shown(attribute, before),
                                     w.Shown(attribute, after),
                                     {}};
        });
    }

    // An element only one side has: "present" on that side, "(none)" on the other.
    void AddWhole(const Place& where, bool onlyBefore)
    {
        Push([&](const Wording& w) {
            const auto side = [&](bool has) { return w.Term(has ? kMsgDiffPresent : kMsgDiffAbsent); };
            return ProfileDifference{where.In(w), "", side(onlyBefore), side(!onlyBefore), {}};
        });
    }

    // worded(wording) gives the difference in one wording: kept in English, with the line
    // of the user's language beside it.
    template <typename Worded> void Push(const Worded& worded)
    {
        ProfileDifference d = worded(Wording(true));
        d.line = worded(Wording(false)).Line();
        differences.push_back(std::move(d));
    }
};

xml::Node ProfileRoot(const xml::Document& document, int notAProfile)
{
    xml::Node root = document.DocumentElement();
    if (root.IsNull() || root.BaseName() != "ZantProfile")
        throw std::runtime_error(text::Message(notAProfile));
    return root;
}

} // namespace

std::string ProfileDifference::Line() const
{
    return where + (field.empty() ? "" : " " + field) + ": " + before + " \u2192 " + after;
}

std::string ProfileDifference::Text() const
{
    return line.empty() ? Line() : line;
}

std::vector<ProfileDifference> DiffProfiles(const std::string& before, const std::string& after, DiffScope scope)
{
    xml::Document a, b;
    if (!a.LoadXml(before))
        throw std::runtime_error(text::FormatMessage(kMsgDiffFirstNotXml, a.GetParseError().reason.c_str()));
    if (!b.LoadXml(after))
        throw std::runtime_error(text::FormatMessage(kMsgDiffSecondNotXml, b.GetParseError().reason.c_str()));
    const xml::Node rootA = ProfileRoot(a, kMsgDiffFirstNotProfile);
    const xml::Node rootB = ProfileRoot(b, kMsgDiffSecondNotProfile);

    Comparison compare(scope != DiffScope::Whole);
    if (scope != DiffScope::Written) {
        compare.Attributes({kMsgDiffFactorySetting, 0}, Child(rootA, "factory_setting"),
                           Child(rootB, "factory_setting"));
        compare.Attributes({kMsgDiffLimit, 0}, Child(rootA, "limit"), Child(rootB, "limit"));
    }
    const xml::Node settingA = Child(rootA, "setting");
    const xml::Node settingB = Child(rootB, "setting");
    compare.Attributes({kMsgDiffSetting, 0}, settingA, settingB);
    compare.Numbered(kMsgDiffPreset, Children(settingA, "preset"), Children(settingB, "preset"));
    compare.Numbered(kMsgDiffChannel, Children(Child(rootA, "channels"), "channel"),
                     Children(Child(rootB, "channels"), "channel"));
    compare.Numbered(kMsgDiffFrequency, Children(Child(rootA, "frequencies"), "frequency"),
                     Children(Child(rootB, "frequencies"), "frequency"));
    return compare.differences;
}

} // namespace trelk::cli
