#include "model/CRadioDataModel.h"

#include "model/InstalledSchema.h"

#include "model/CScriptDispatch.h"
#include "model/ProductSettings.h"
#include "model/ProfileFormat.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"
#include "platform/xml/XmlError.h"

#include <vector>

namespace trelk {

namespace {

constexpr const char* kRuleScript = "profiletemplate\\DataProfile.vbs";
constexpr const char* kSchema = "profiletemplate\\DataProfile.xsd";

// Statements and loop turns one hook call may run. Real hooks need a few thousand; a script
// that never returns ends in a script error instead of freezing the program.
constexpr std::uint64_t kHookStepBudget = 10'000'000;

std::string PlatformText(const xml::XmlException& e)
{
    return CZantTrelkException::PlatformErrorText(e.Message(), e.Description(), e.Source());
}

// Runs one step of loading a profile under place: a system error gains place in its trail,
// an XML library error becomes the load failure reported from place.
template <typename Step> bool RunLoadStep(const char* place, Step&& step)
{
    try {
        return step();
    } catch (CZantTrelkException& e) {
        e.AddCatched(place, 1);
        throw;
    } catch (const xml::XmlException& e) {
        throw CZantTrelkException(kMsgProfileLoadFailed, place, 2, PlatformText(e));
    }
}

// The text of an installed file; nothing when it cannot be read or is empty.
std::optional<std::string> ReadInstalledFile(const char* relative)
{
    std::string path = config::InstallFilePath(relative);
    if (path.empty())
        return std::nullopt;
    text::TextFileResult file = text::ReadTextFile(path);
    if (file.failed || file.text.empty())
        return std::nullopt;
    return std::move(file.text);
}

// A copy of a conversion entry with its attributes only, made in the scratch document.
xml::Node ShallowCopy(xml::Document& target, const xml::Node& entry)
{
    xml::Node copy = target.CreateElement(format::kProfileNamespace, entry.BaseName());
    for (const xml::Node& attribute : entry.Attributes())
        copy.SetAttribute(attribute.NodeName(), attribute.Text());
    return copy;
}

// Names from the settings go into queries as literals, so a quote in one cannot change them.
bool HasEntryNamed(const xml::Node& list, const std::string& name)
{
    return !list.SelectSingleNode("dfns:*[@name=" + settings::XPathLiteral(name) + "]").IsNull();
}

// The elements "//dfns:<name>" of a document; none when the name cannot be an element name.
xml::NodeList ElementsNamed(const xml::Document& document, const std::string& name)
{
    return settings::IsQueryName(name) ? document.SelectNodes("//dfns:" + name) : xml::NodeList();
}

std::string Attribute(const xml::Node& element, const char* name)
{
    return element.GetAttribute(name).value_or(std::string());
}

} // namespace

CRadioDataModel::CRadioDataModel(IPrompt* prompt) : m_site(prompt), m_prompt(prompt) {}

CRadioDataModel::~CRadioDataModel()
{
    // Items handed out may outlive the store and still reach the script's global object;
    // the engine then must not report to a site that is gone.
    if (m_spScriptEngine)
        m_spScriptEngine->SetScriptSite(nullptr);
}

IPrompt& CRadioDataModel::Prompt() const
{
    return m_prompt ? *m_prompt : CurrentPrompt();
}

void CRadioDataModel::ShowMissingFiles() const
{
    text::ShowMessage(Prompt(), kMsgFilesMissing, kPromptOk | kPromptError);
}

std::string CRadioDataModel::ScriptErrorText(int line, const std::string& description)
{
    return "IActiveScriptSite::OnScriptError()\n" + text::Format("Line: %d\n", line) + description;
}

void CRadioDataModel::ScriptSite::OnScriptError(int line, const std::string& description)
{
    IPrompt& prompt = m_prompt ? *m_prompt : CurrentPrompt();
    prompt.Show(ScriptErrorText(line, description), kPromptOk | kPromptError, 0);
}

int CRadioDataModel::ScriptSite::OnMsgBox(const std::string& text, unsigned style, const std::string& title)
{
    if (m_prompt == nullptr)
        return IScriptSite::OnMsgBox(text, style, title);
    return static_cast<int>(m_prompt->Show(text, style, 0));
}

bool CRadioDataModel::Initialize()
{
    static const char* const kPlace = "CRadioDataModel::Initialize";
    m_initialized = false;
    m_spScriptEngine = std::make_unique<script::ScriptEngine>();
    m_spScriptEngine->SetScriptSite(&m_site);
    m_spScriptEngine->SetStepBudget(kHookStepBudget);

    std::optional<std::string> script = ReadInstalledFile(kRuleScript);
    if (!script) {
        m_spScriptEngine.reset();
        ShowMissingFiles();
        return false;
    }
    if (!m_spScriptEngine->ParseScriptText(*script)) {
        m_spScriptEngine.reset();
        throw CZantTrelkException(kMsgScriptEngineFailed, kPlace, 6, "ParseScriptText failed");
    }
    if (!m_spScriptEngine->Start()) {
        m_spScriptEngine.reset();
        throw CZantTrelkException(kMsgScriptEngineFailed, kPlace, 7, "SetScriptState failed");
    }
    std::shared_ptr<script::IScriptObject> global = m_spScriptEngine->GetScriptDispatch();
    if (!global) {
        m_spScriptEngine.reset();
        throw CZantTrelkException(kMsgScriptEngineFailed, kPlace, 8, "GetScriptDispatch failed");
    }
    m_dispatch = std::make_shared<CScriptDispatch>(std::move(global));
    m_root = CDataItem(xml::Node(), m_dispatch);
    m_initialized = true;

    m_scratchDocument = xml::Document();
    m_scratchDocument.SetSelectionNamespaces(format::kSettingsSelectionNamespaces);
    m_scratchRoot = m_scratchDocument.AsNode().AppendChild(
        m_scratchDocument.CreateElement(format::kProfileNamespace, "root"));
    return true;
}

bool CRadioDataModel::LoadProfile(const std::string& source, bool isFile)
{
    return RunLoadStep("CRadioDataModel::LoadProfile", [&] { return LoadStages(source, isFile); });
}

bool CRadioDataModel::LoadStages(const std::string& source, bool isFile)
{
    static const char* const kPlace = "CRadioDataModel::LoadProfile";
    if (m_initialized) {
        m_profileDocument.SetSchemas(std::nullopt);
        m_profileDocument = xml::Document();
        m_root.SetElement(xml::Node());
    } else if (!Initialize()) {
        return false;
    }

    m_profileDocument = xml::Document();

    std::optional<std::string> schemaText = ReadInstalledFile(kSchema);
    if (!schemaText) {
        ShowMissingFiles();
        return false;
    }
    m_profileDocument.SetSchemas(InstalledSchema::For(*schemaText));
    m_profileDocument.SetSelectionNamespaces(format::kProfileSelectionNamespaces);
    // The hooks found for the previous schema do not apply to this one.
    m_dispatch->ClearCache();

    if (InitialOperaDoc(source, isFile)) {
        AddVersionFields(isFile);
        if (m_profileDocument.LoadXml(m_operatingDocument.Xml())) {
            m_root.SetElement(m_profileDocument.DocumentElement());
            return true;
        }
    } else {
        // Nothing was parsed: say why instead of leaving the reason blank.
        throw CZantTrelkException(kMsgInvalidProfile, kPlace, 4,
                                  text::FormatMessage(kMsgProfileLoadingError, source.c_str(),
                                                      "The file cannot be read.", 0, 0, ""));
    }
    const xml::ParseError& error = m_profileDocument.GetParseError();
    throw CZantTrelkException(kMsgInvalidProfile, kPlace, 3,
                              text::FormatMessage(kMsgProfileLoadingError, source.c_str(),
                                                  error.reason.c_str(), static_cast<int>(error.line),
                                                  static_cast<int>(error.linePos), error.srcText.c_str()));
}

bool CRadioDataModel::InitialOperaDoc(const std::string& source, bool isFile)
{
    return RunLoadStep("CRadioDataModel::InitialOperaDoc",
                       [&] { return ReadOperatingSource(source, isFile); });
}

bool CRadioDataModel::ReadOperatingSource(const std::string& source, bool isFile)
{
    static const char* const kPlace = "CRadioDataModel::InitialOperaDoc";
    m_operatingDocument = xml::Document();
    m_operatingDocument.SetSelectionNamespaces(format::kProfileSelectionNamespaces);
    // Kept as written, so that the text validated next has the source's lines and a
    // validity error points at the line of the file the user has.
    m_operatingDocument.SetPreserveWhiteSpace(true);

    bool parsed = false;
    if (isFile) {
        text::TextFileResult file = text::ReadTextFile(source);
        if (file.failed)
            return false;
        parsed = m_operatingDocument.LoadXml(file.text);
    } else {
        parsed = m_operatingDocument.LoadXml(source);
    }
    if (!parsed)
        throw CZantTrelkException(kMsgInvalidProfile, kPlace, 3,
                                  text::Format("File='%s'\nDesc: %s", source.c_str(),
                                               m_operatingDocument.GetParseError().reason.c_str()));

    // Without a codeplug version the layout cannot be chosen; the profile is refused the way
    // a malformed one is, rather than failing on a missing node.
    xml::Node factory = m_operatingDocument.SelectSingleNode("//dfns:factory_setting");
    std::optional<std::string> versionText =
        factory ? factory.GetAttribute(format::attr::kCodeplugVersion) : std::nullopt;
    std::optional<std::int64_t> version =
        versionText ? CDataItem::ToNumber(xml::TypedValue(*versionText)) : std::nullopt;
    if (!version || *version < 0 || *version > 0xFFFF)
        throw CZantTrelkException(kMsgInvalidProfile, kPlace, 4,
                                  text::Format("File='%s'\nDesc: %s", source.c_str(),
                                               text::Message(factory ? kMsgProfileCodeplugVersionInvalid
                                                                     : kMsgProfileWithoutFactorySetting)
                                                   .c_str()));
    m_codeplugVersion = static_cast<int>(*version);
    m_addedFields = BuildAddedFieldList(m_codeplugVersion);
    return true;
}

void CRadioDataModel::SetConversionSettings(std::optional<xml::Document> settings, std::string regionName)
{
    m_hasOwnSettings = true;
    m_settings = std::move(settings);
    m_regionName = std::move(regionName);
}

xml::NodeList CRadioDataModel::BuildAddedFieldList(int v)
{
    const xml::Document& conversion = ConversionSettings();
    // A region name that cannot be an element name has no entries of its own.
    const bool regionEntries = settings::IsQueryName(m_regionName);
    const char* region = m_regionName.c_str();
    // Region entries take precedence over common ones of the same name in the same version,
    // whether they say the field exists or not.
    auto RegionDecides = [&](const xml::Node& version, const std::string& name) {
        return regionEntries && !version
                                     .SelectSingleNode(text::Format("dfns:%s/dfns:*[@name=", region) +
                                                       settings::XPathLiteral(name) + "]")
                                     .IsNull();
    };

    xml::Node keep =
        m_scratchRoot.AppendChild(m_scratchDocument.CreateElement(format::kProfileNamespace, "keepNode"));
    xml::Node added = m_scratchRoot.AppendChild(
        m_scratchDocument.CreateElement(format::kProfileNamespace, text::Format("addField_G%d", v)));
    // A version the settings do not know has nothing to add or take off.
    if (conversion.SelectSingleNode(text::Format("//dfns:CodePlugSetting/dfns:CPVer%d", v)).IsNull())
        return added.SelectNodes("dfns:*");

    if (regionEntries) {
        for (const xml::Node& entry : conversion.SelectNodes(
                 text::Format("//dfns:CodePlugSetting/dfns:CPVer%d/dfns:%s/dfns:*[@isExist='1']", v, region)))
            keep.AppendChild(ShallowCopy(m_scratchDocument, entry));
    }
    xml::Node own = conversion.SelectSingleNode(text::Format("//dfns:CodePlugSetting/dfns:CPVer%d", v));
    for (const xml::Node& entry : conversion.SelectNodes(
             text::Format("//dfns:CodePlugSetting/dfns:CPVer%d/dfns:RegionCommon/dfns:*[@isExist='1']", v))) {
        std::string name = Attribute(entry, "name");
        if (!HasEntryNamed(keep, name) && !RegionDecides(own, name))
            keep.AppendChild(ShallowCopy(m_scratchDocument, entry));
    }

    // Newest version first: what another version has, or the profile's own version marks
    // as absent, and the profile's version does not keep; each name once.
    xml::NodeList versions = conversion.SelectNodes("//dfns:CodePlugSetting/dfns:*");
    const int count = static_cast<int>(versions.Length());
    for (int p = count - 1; p >= 1; --p) {
        const xml::Node version = versions.Item(static_cast<std::size_t>(p));
        const char* exists = v == p + 1 ? "0" : "1";
        auto addNew = [&](const xml::Node& entry, const std::string& name) {
            if (!HasEntryNamed(added, name) && !HasEntryNamed(keep, name))
                added.AppendChild(ShallowCopy(m_scratchDocument, entry));
        };
        if (regionEntries) {
            for (const xml::Node& entry :
                 version.SelectNodes(text::Format("dfns:%s/dfns:*[@isExist='%s']", region, exists)))
                addNew(entry, Attribute(entry, "name"));
        }
        for (const xml::Node& entry :
             version.SelectNodes(text::Format("dfns:RegionCommon/dfns:*[@isExist='%s']", exists))) {
            std::string name = Attribute(entry, "name");
            if (!RegionDecides(version, name))
                addNew(entry, name);
        }
    }
    return added.SelectNodes("dfns:*");
}

const xml::Document& CRadioDataModel::ConversionSettings()
{
    if (!m_hasOwnSettings) {
        // The application's settings, as start-up loaded them.
        const ProductSettings& product = CurrentProductSettings();
        try {
            m_settings = product.ConversionSettings();
        } catch (const CZantTrelkException&) {
            m_settings.reset();
        }
        m_regionName = product.RegionName();
    }
    if (!m_settings)
        throw CZantTrelkException(kMsgProfileLoadFailed, "CRadioDataModel::BuildAddedFieldList", 1,
                                  "The conversion settings (UpDownGradeSetting.stv) are not loaded.");
    return *m_settings;
}

void CRadioDataModel::AddVersionFields(bool isFile)
{
    for (const xml::Node& entry : m_addedFields) {
        const std::string kind = entry.BaseName();
        if (kind == "CPField") {
            const std::string name = Attribute(entry, "name");
            const std::string defaultValue = Attribute(entry, "defaulvalue");
            const std::string replaceBy = Attribute(entry, "replaceby");
            for (xml::Node element : ElementsNamed(m_operatingDocument, Attribute(entry, "nodename"))) {
                std::string value = defaultValue;
                if (!replaceBy.empty()) {
                    std::string other = Attribute(element, replaceBy.c_str());
                    if (!other.empty())
                        value = other;
                }
                element.SetAttribute(name, value);
            }
        } else if (kind == "CPTag" && isFile) {
            const std::string name = Attribute(entry, "name");
            for (xml::Node parent : ElementsNamed(m_operatingDocument, Attribute(entry, "parentNode")))
                parent.AppendChild(m_operatingDocument.CreateElement(format::kProfileNamespace, name));
        }
    }
}

void CRadioDataModel::TakeOffDoc()
{
    static const char* const kPlace = "CRadioDataModel::TakeOffDoc";
    try {
        if (m_profileDocument.DocumentElement().IsNull())
            throw CZantTrelkException(kMsgSaveFailed, kPlace, 1, "No profile is loaded.");
        if (!m_operatingDocument.LoadXml(m_profileDocument.Xml()))
            throw CZantTrelkException(kMsgSaveFailed, kPlace, 2, m_operatingDocument.GetParseError().reason);
        for (const xml::Node& entry : m_addedFields) {
            const std::string kind = entry.BaseName();
            const std::string name = Attribute(entry, "name");
            if (kind == "CPField") {
                for (xml::Node element : ElementsNamed(m_operatingDocument, Attribute(entry, "nodename")))
                    element.RemoveAttribute(name);
            } else if (kind == "CPTag") {
                for (xml::Node parent : ElementsNamed(m_operatingDocument, Attribute(entry, "parentNode"))) {
                    for (xml::Node child = parent.FirstChild(); child;) {
                        xml::Node next = child.NextSibling();
                        if (child.NodeName() == name)
                            parent.RemoveChild(child);
                        child = next;
                    }
                }
            }
        }
    } catch (const xml::XmlException& e) {
        throw CZantTrelkException(kMsgSaveFailed, kPlace, 3, PlatformText(e));
    }
}

} // namespace trelk
