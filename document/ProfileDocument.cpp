/*
 * Keeps one open profile in a store and moves it between text, profile files and radio images.
 * Images, opened files and restored text all pass through LoadText, while a template is loaded by
 * its path; both ways end in LoadStore, which protects the profile already open. Most operations
 * run inside Guarded and answer false on failure, but BuildSaveText, RecoverXML and WriteFacts let
 * their exceptions reach the caller.
 */
#include "document/ProfileDocument.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/VirtualCP.h"
#include "model/ModelRules.h"
#include "model/ProfileFormat.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"
#include "platform/xml/Document.h"
#include "platform/xml/XmlError.h"

namespace trelk {

namespace {

constexpr const char* kPlace = "ProfileDocument";

// limit/disable_repeater_feature of the profile, 0 when it cannot be read.
bool RepeaterFeatureDisabled(const CDataItem& root)
{
    return root.GetChildByName(format::element::kLimit)
               .GetAttributeNumber(format::attr::kDisableRepeaterFeature) != 0;
}

} // namespace

ProfileDocument::ProfileDocument(IPrompt* prompt)
    : m_prompt(prompt), m_store(std::make_unique<CRadioDataModel>(prompt))
{
}

ProfileDocument::~ProfileDocument() = default;

IPrompt& ProfileDocument::Prompt() const
{
    return m_prompt ? *m_prompt : CurrentPrompt();
}

// Only the two data-layer exception types are caught; others, such as std::bad_alloc, pass
// through. Nothing a step did before it failed is undone, which is why the steps set the path and
// the modified flag last.
template <typename Step> bool ProfileDocument::Guarded(Step step)
{
    try {
        return step();
    } catch (const CZantTrelkException& e) {
        Prompt().Show(text::Message(e.MessageId()), kPromptOk | kPromptError, e.MessageId());
    } catch (const xml::XmlException& e) {
        // The XML layer failing outside the store's own handlers: a profile that cannot be
        // loaded all the same.
        text::ShowMessage(Prompt(), kMsgProfileLoadFailed, kPromptOk | kPromptError);
    }
    return false;
}

bool ProfileDocument::LoadStore(const std::string& source, bool isFile)
{
    // With no profile open there is nothing to protect, so the existing store is filled in place
    // and references to it stay valid.
    if (!IsLoaded())
        return m_store->LoadProfile(source, isFile);
    // A store whose load fails is left empty; the open profile, with whatever the user
    // changed in it, is replaced only by one that loaded.
    auto store = std::make_unique<CRadioDataModel>(m_prompt);
    // The position on the frequency page is carried over, so that putting back an earlier text
    // does not lose the user's place.
    store->SetFrequencyPageRow(m_store->GetFrequencyPageRow());
    store->SetFrequencyPageScroll(m_store->GetFrequencyPageScroll());
    if (!store->LoadProfile(source, isFile))
        return false;
    // The old store is destroyed here, and references taken earlier from Store() or Root() must
    // not be used again.
    m_store = std::move(store);
    return true;
}

bool ProfileDocument::LoadText(const std::string& text)
{
    if (!LoadStore(text, false))
        return false;
    m_profileText = text;
    ReadPowerClass();
    return true;
}

bool ProfileDocument::LoadImage(VirtualCP& image)
{
    // The image is converted once; the document the converter parsed to check its text gets
    // the channel names and is written out once for the store.
    std::string text;
    xml::Document profile;
    if (!CDataAdaptor::VirtualCP2XML(image, text, profile, Prompt()))
        return false;
    // The names must go in before Xml() is called, because the store is loaded from that text and
    // never sees this document.
    CDataItem::ProcessChannelName(profile);
    return LoadText(profile.Xml());
}

std::string ProfileDocument::CurrentProfileXml() const
{
    return IsLoaded() ? m_store->GetProfileDocument().Xml() : std::string();
}

bool ProfileDocument::RestoreProfileXml(const std::string& xml)
{
    // The restored text also becomes ProfileText(), and the power class is read again from it.
    return Guarded([&] { return LoadText(xml); });
}

bool ProfileDocument::NewFromTemplate(const std::string& templatePath)
{
    return Guarded([&] {
        if (!LoadStore(templatePath, true))
            return false;
        // LoadText is bypassed here, so its two follow-up tasks, keeping the profile text and
        // reading the power class, are done in this step.
        m_profileText = m_store->GetOperatingDocument().Xml();
        m_path.clear();
        m_modified = false;
        ReadPowerClass();
        return true;
    });
}

bool ProfileDocument::NewFromImage(VirtualCP& image)
{
    return Guarded([&] {
        if (!LoadImage(image))
            return false;
        // The path is cleared only after the image has loaded, so a failed conversion leaves the
        // open profile tied to its file. Once cleared, the new profile has no file until Save
        // gives it one.
        m_path.clear();
        m_modified = true;
        return true;
    });
}

bool ProfileDocument::Open(const std::string& path)
{
    return Guarded([&] {
        text::TextFileResult file = text::ReadTextFile(path);
        if (file.failed) {
            Prompt().Show(text::Format("Cannot open %s.", path.c_str()), kPromptOk | kPromptError, 0);
            return false;
        }
        if (!LoadText(file.text))
            return false;
        m_path = path;
        m_modified = false;
        return true;
    });
}

bool ProfileDocument::SetVirtualCPData(VirtualCP& image)
{
    // Unlike NewFromImage, this keeps the path and the modified flag as they are; a caller that
    // wants the profile marked as changed calls SetModified.
    return Guarded([&] { return LoadImage(image); });
}

bool ProfileDocument::GetVirtualCPData(VirtualCP& image, const RadioInfo& info)
{
    return Guarded([&] {
        // The copy changes the open profile itself, and it must come before Xml() because the
        // converter receives only that text.
        if (RepeaterFeatureDisabled(Root()))
            Root().CopyReceiveToTransmit();
        return CDataAdaptor::XML2VirtualCP(m_store->GetProfileDocument().Xml(), image, info, Prompt());
    });
}

std::string ProfileDocument::RecoverXML(const std::string& text)
{
    xml::Document document;
    document.SetSelectionNamespaces(format::kProfileSelectionNamespaces);
    // During a save this exception is raised before the file is touched, so text that does not
    // parse never replaces a good profile.
    if (!document.LoadXml(text))
        throw CZantTrelkException(kMsgInvalidProfile, "ProfileDocument::RecoverXML", 1,
                                  "Desc: " + document.GetParseError().reason);
    return document.Xml();
}

// This works on the live store, so the repeater copy and the sub region mark remain in the open
// profile after the save. Both must come before TakeOffDoc, since the text is taken from the
// operating document once that call has run.
std::string ProfileDocument::BuildSaveText()
{
    const CDataItem& root = Root();
    if (RepeaterFeatureDisabled(root))
        root.CopyReceiveToTransmit();
    root.MarkSubRegion();
    m_store->TakeOffDoc();
    return RecoverXML(m_store->GetOperatingDocument().Xml());
}

bool ProfileDocument::Save(const std::string& path, FrequencyCheck check)
{
    return Guarded([&] {
        // The range check runs before BuildSaveText, so a refused save does not make that method's
        // edits to the profile.
        if (!AreChannelFrequenciesInRange(Root())) {
            text::ShowMessage(Prompt(), kMsgFrequencyOutOfRange, kPromptOk | kPromptWarning);
            if (check == FrequencyCheck::Refuse)
                return false;
        }
        const std::string bytes = text::EncodeScrambledUtf16(BuildSaveText());
        std::string error;
        if (!text::WriteFileAtomically(path, bytes, &error)) {
            Prompt().Show(text::Format("Cannot save %s: %s.", path.c_str(), error.c_str()),
                          kPromptOk | kPromptError, 0);
            return false;
        }
        // The path changes only after the write succeeded, so a failed save under a new name
        // leaves the document with its former file and still modified.
        m_path = path;
        m_modified = false;
        return true;
    });
}

int ProfileDocument::ReadPowerClass()
{
    // The trelk:: prefix is needed because inside this class ModelCode names the member function,
    // which hides the type. A fourth model character of 4 gives 4; the empty text of an unloaded
    // profile gives 0.
    m_powerClass = trelk::ModelCode::FromText(ModelCode()).PowerClass();
    return m_powerClass;
}

ProfileWriteFacts ProfileDocument::WriteFacts() const
{
    namespace el = format::element;
    namespace at = format::attr;
    const CDataItem& root = Root();
    const CDataItem factory = root.GetChildByName(el::kFactorySetting);
    ProfileWriteFacts facts;
    // ModelCode() turns its data-layer exceptions into empty text, whereas the other reads here
    // pass theirs on to the caller.
    facts.model = trelk::ModelCode::FromText(ModelCode());
    facts.cloneCompatibility = factory.GetAttributeNumber(at::kSerialCloneCompatibility);
    facts.maxCodes = root.GetChildByName(el::kLimit).GetAttributeNumber(at::kMaxCodes);
    facts.highestChannelCode = HighestChannelCode(root);
    facts.codeplugVersion = factory.GetAttributeNumber(at::kCodeplugVersion);
    return facts;
}

std::string ProfileDocument::ModelCode() const
{
    if (!IsLoaded())
        return {};
    // An unreadable model gives the same empty text as no profile, so ReadPowerClass does not make
    // a finished load fail over it.
    try {
        return Root().GetChildByName(format::element::kFactorySetting).GetAttributeText(format::attr::kModel);
    } catch (const CZantTrelkException&) {
        return {};
    }
}

} // namespace trelk
