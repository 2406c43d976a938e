#include "cli/ProfileDiff.h"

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
const std::map<std::string, std::string>& FieldNames()
{
    static const std::map<std::string, std::string> names = {
        {"name", "name"},
        {"rx_freq_ndx", "receive frequency"},
        {"tx_freq_ndx", "transmit frequency"},
        {"rx_code", "receive code"},
        {"tx_code", "transmit code"},
        {"rx_bw", "receive bandwidth"},
        {"tx_bw", "transmit bandwidth"},
        {"talkaround_power", "talkaround power"},
        {"repeater_power", "repeater power"},
        {"repeater", "repeater"},
        {"autoScan", "auto scan"},
        {"scramble_code", "scramble code"},
        {"in_scanlist", "scan list"},
        {"disabled", "disabled"},
        {"freq", "frequency"},
        {"power_level", "power"},
        {"bandwidth", "bandwidth"},
        {"compander_lle_mode", "compander"},
        {"powerupString", "power-up text"},
        {"numberChannels", "channels in use"},
        {"password", "password"},
    };
    return names;
}

std::string FieldName(const std::string& attribute)
{
    auto it = FieldNames().find(attribute);
    return it == FieldNames().end() ? attribute : it->second;
}

std::string Quoted(const std::string& value)
{
    return "\"" + value + "\"";
}

// A value as the pages show it.
std::string Shown(const std::string& attribute, const std::string& value)
{
    char* end = nullptr;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    const bool numeric = !value.empty() && end && *end == '\0';
    if (attribute == "freq" && numeric) {
        char text[32];
        std::snprintf(text, sizeof text, "%.5f MHz", static_cast<double>(number) / 1e6);
        return text;
    }
    if ((attribute == "rx_freq_ndx" || attribute == "tx_freq_ndx") && numeric)
        return "frequency " + std::to_string(number + 1);
    if (attribute == "name" || attribute == "powerupString" || attribute == "password" || !numeric)
        return Quoted(value);
    return value;
}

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
    void Attributes(const std::string& where, const xml::Node& a, const xml::Node& b)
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
                Add(where, name, Shown(name, value), "(none)");
            else if (*other != value)
                Add(where, name, Shown(name, value), Shown(name, *other));
        }
        for (const auto& [name, value] : after)
            if (!find(before, name) && !m_onlyShared)
                Add(where, name, "(none)", Shown(name, value));
    }

    // Numbered elements: pairs compared attribute by attribute; the extra ones of either side
    // are reported whole.
    void Numbered(const std::string& what, const std::vector<xml::Node>& a, const std::vector<xml::Node>& b)
    {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i)
            Attributes(what + " " + std::to_string(i + 1), a[i], b[i]);
        for (std::size_t i = common; i < a.size(); ++i)
            differences.push_back({what + " " + std::to_string(i + 1), "", "present", "(none)"});
        for (std::size_t i = common; i < b.size(); ++i)
            differences.push_back({what + " " + std::to_string(i + 1), "", "(none)", "present"});
    }

private:
    bool m_onlyShared;

    void Add(const std::string& where, const std::string& attribute, std::string before, std::string after)
    {
        differences.push_back({where, FieldName(attribute), std::move(before), std::move(after)});
    }
};

xml::Node ProfileRoot(const xml::Document& document, const char* side)
{
    xml::Node root = document.DocumentElement();
    if (root.IsNull() || root.BaseName() != "ZantProfile")
        throw std::runtime_error(std::string(side) + " is not a profile (its root element is not ZantProfile)");
    return root;
}

} // namespace

std::string ProfileDifference::Text() const
{
    return where + (field.empty() ? "" : " " + field) + ": " + before + " \u2192 " + after;
}

std::vector<ProfileDifference> DiffProfiles(const std::string& before, const std::string& after, DiffScope scope)
{
    xml::Document a, b;
    if (!a.LoadXml(before))
        throw std::runtime_error("the first profile is not XML: " + a.GetParseError().reason);
    if (!b.LoadXml(after))
        throw std::runtime_error("the second profile is not XML: " + b.GetParseError().reason);
    const xml::Node rootA = ProfileRoot(a, "the first file");
    const xml::Node rootB = ProfileRoot(b, "the second file");

    Comparison compare(scope != DiffScope::Whole);
    if (scope != DiffScope::Written) {
        compare.Attributes("factory setting", Child(rootA, "factory_setting"), Child(rootB, "factory_setting"));
        compare.Attributes("limit", Child(rootA, "limit"), Child(rootB, "limit"));
    }
    const xml::Node settingA = Child(rootA, "setting");
    const xml::Node settingB = Child(rootB, "setting");
    compare.Attributes("setting", settingA, settingB);
    compare.Numbered("preset", Children(settingA, "preset"), Children(settingB, "preset"));
    compare.Numbered("channel", Children(Child(rootA, "channels"), "channel"),
                     Children(Child(rootB, "channels"), "channel"));
    compare.Numbered("frequency", Children(Child(rootA, "frequencies"), "frequency"),
                     Children(Child(rootB, "frequencies"), "frequency"));
    return compare.differences;
}

} // namespace trelk::cli
