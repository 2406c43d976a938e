#include "model/ProductSettings.h"

#include "model/ProfileFormat.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"
#include "platform/xml/XmlError.h"

#include <charconv>
#include <new>

namespace trelk {

namespace {

void ShowFilesMissing()
{
    text::ShowMessage(CurrentPrompt(), kMsgFilesMissing, kPromptOk | kPromptError);
}

// The attribute of the first element of that name; the region settings of an installation
// always have it, so its absence means a damaged installation.
std::string RequiredAttribute(const xml::Document& document, const std::string& element,
                              const char* attribute, const char* place)
{
    xml::Node node = document.SelectSingleNode("//dfns:" + element);
    std::optional<std::string> value = node ? node.GetAttribute(attribute) : std::nullopt;
    if (!value)
        throw CZantTrelkException(kMsgFilesMissing, place, 1,
                                  "The region settings have no " + element + " element with a " + attribute +
                                      " attribute");
    return *value;
}

} // namespace

std::optional<xml::Document> LoadSettingDoc(const std::string& fileName, bool fromLibrary)
{
    try {
        std::optional<xml::Document> document;
        try {
            document.emplace();
        } catch (const std::bad_alloc&) {
            throw CZantTrelkException(kMsgNoXmlDocument, "LoadSettingDoc", 1, "No XML document object");
        }
        document->SetSelectionNamespaces(format::kSettingsSelectionNamespaces);

        std::string path =
            config::InstallFilePath(std::string(fromLibrary ? "lib" : "Report") + "/" + fileName);
        text::TextFileResult file = path.empty() ? text::TextFileResult{"", true} : text::ReadTextFile(path);
        if (file.failed) {
            ShowFilesMissing();
            return std::nullopt;
        }
        if (!document->LoadXml(file.text)) {
            ShowFilesMissing();
            return std::nullopt;
        }
        return document;
    } catch (CZantTrelkException& e) {
        e.AddCatched("LoadSettingDoc", 2);
        throw;
    } catch (const xml::XmlException& e) {
        throw CZantTrelkException(
            kMsgUnknownError, "LoadSettingDoc", 3,
            CZantTrelkException::PlatformErrorText(e.Message(), e.Description(), e.Source()));
    }
}

namespace settings {

std::string XPathLiteral(const std::string& value)
{
    if (value.find('\'') == std::string::npos)
        return "'" + value + "'";
    if (value.find('"') == std::string::npos)
        return "\"" + value + "\"";
    // Both quote characters: concat('…', "'", '…').
    std::string out = "concat(";
    size_t start = 0;
    bool first = true;
    while (start <= value.size()) {
        size_t quote = value.find('\'', start);
        std::string part =
            value.substr(start, quote == std::string::npos ? std::string::npos : quote - start);
        if (!part.empty()) {
            out += (first ? "'" : ",'") + part + "'";
            first = false;
        }
        if (quote == std::string::npos)
            break;
        out += first ? "\"'\"" : ",\"'\"";
        first = false;
        start = quote + 1;
    }
    return out + ")";
}

bool IsQueryName(const std::string& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
        bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

std::string GetRegionName(const xml::Document& region)
{
    return RequiredAttribute(region, "Region", "name", "GetRegionName");
}

std::string GetProductVersion(const xml::Document& region)
{
    return RequiredAttribute(region, "ProductVersion", "value", "GetProductVersion");
}

void GetSupportedRegions(const xml::Document& region, std::vector<std::string>& regions)
{
    for (xml::Node node : region.SelectNodes("//dfns:Support/dfns:*"))
        regions.push_back(node.GetAttribute("num").value_or(std::string()));
}

bool IsRegionSupported(const xml::Document& region, const std::string& regionCode)
{
    for (xml::Node node : region.SelectNodes("//dfns:Support/dfns:*"))
        if (node.GetAttribute("num") == regionCode)
            return true;
    return false;
}

int GetMaxCodeplugVersion(const xml::Document& region)
{
    xml::Node node = region.SelectSingleNode("//dfns:CPVersion");
    if (!node)
        return 1;
    std::string text = node.Text();
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    int version = 0;
    auto [ptr, ec] = begin == std::string::npos
                         ? std::from_chars_result{text.data(), std::errc::invalid_argument}
                         : std::from_chars(text.data() + begin, text.data() + end + 1, version);
    if (ec != std::errc() || ptr != text.data() + end + 1)
        throw CZantTrelkException(kMsgUnknownError, "GetMaxCodeplugVersion", 1,
                                  "The region settings' CPVersion '" + text + "' is not an integer");
    return version;
}

bool LoadModelRegions(const xml::Document& region, std::map<int, std::string>& modelRegions)
{
    xml::NodeList nodes;
    try {
        nodes = region.SelectNodes("//dfns:ModelRegions/dfns:*");
    } catch (const xml::XmlException&) {
        return false;
    }
    for (xml::Node node : nodes) {
        std::string code = node.GetAttribute("code").value_or(std::string());
        int number = 0;
        auto [ptr, ec] = std::from_chars(code.data(), code.data() + code.size(), number);
        if (code.empty() || ec != std::errc() || ptr != code.data() + code.size())
            continue;
        modelRegions[number] = node.GetAttribute("name").value_or(std::string());
    }
    return true;
}

void GetSupportedLanguages(const xml::Document& region, std::vector<std::string>& languages)
{
    for (xml::Node node : region.SelectNodes("//dfns:SupportLanguages/dfns:*"))
        languages.push_back(node.GetAttribute("name").value_or(std::string()));
}

std::string GetLanguageDisplayName(const xml::Document& region, const std::string& languageKey)
{
    xml::Node node = region.SelectSingleNode(
        "//dfns:SupportLanguages/dfns:language[@name=" + XPathLiteral(languageKey) + "]");
    std::string name = node ? node.GetAttribute("displayName").value_or(std::string()) : std::string();
    return name.empty() ? " " : name;
}

xml::NodeList GetVisibleSettingNodes(const xml::Document& visibility, const std::string& regionName,
                                     const std::string& visibilityKey)
{
    if (!IsQueryName(regionName) || !IsQueryName(visibilityKey))
        return xml::NodeList();
    return visibility.SelectNodes("//dfns:" + regionName + "/dfns:" + visibilityKey + "/dfns:*");
}

std::string GetHelpPageName(const xml::Document& helpMap, const std::string& helpKey,
                            const std::string& controlId)
{
    if (!IsQueryName(helpKey))
        return std::string();
    xml::Node node =
        helpMap.SelectSingleNode("//dfns:" + helpKey + "/dfns:map[@id=" + XPathLiteral(controlId) + "]");
    return node ? node.GetAttribute("pageName").value_or(std::string()) : std::string();
}

} // namespace settings

bool ProductSettings::LookupModelRegion(int code, std::string& name) const
{
    auto it = m_modelRegions.find(code);
    if (it == m_modelRegions.end())
        return false;
    name = it->second;
    return true;
}

void ProductSettings::SetDocuments(xml::Document visibility, xml::Document buttonList, xml::Document region,
                                   xml::Document helpMap, xml::Document conversion)
{
    m_visibility = std::move(visibility);
    m_buttonList = std::move(buttonList);
    m_region = std::move(region);
    m_helpMap = std::move(helpMap);
    m_conversion = std::move(conversion);
}

void ProductSettings::SetLanguage(std::string language, std::string decimalSeparator)
{
    m_currentLanguage = std::move(language);
    m_decimalSeparator = std::move(decimalSeparator);
}

void ProductSettings::Clear()
{
    *this = ProductSettings();
}

const xml::Document& ProductSettings::Get(const std::optional<xml::Document>& document, const char* file)
{
    if (!document)
        throw CZantTrelkException(kMsgUnknownError, "ProductSettings", 1,
                                  std::string("The settings document ") + file + " is not loaded");
    return *document;
}

ProductSettings& CurrentProductSettings()
{
    static ProductSettings settings;
    return settings;
}

} // namespace trelk
