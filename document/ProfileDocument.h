#pragma once

#include "codeplug/WriteCheck.h"
#include "model/CRadioDataModel.h"

#include <memory>
#include <string>

namespace trelk {

class IPrompt;
class VirtualCP;
struct RadioInfo;

// The toolkit-free half of a profile document: one open profile with its profile store, the
// text it was loaded from, its power class and its modified flag. It creates a profile from a
// model template, from a profile file or from a codeplug image just read from a radio,
// converts it to an image for a write, and saves it in the profile file form (FF FE and
// scrambled UTF-16), atomically, so a failed save never destroys the previous file.
//
// The desktop program's document window owns one; trelkctl uses it directly. Failures are
// shown through the prompt (the message of the exception's id) and answered false.
class ProfileDocument {
public:
    explicit ProfileDocument(IPrompt* prompt = nullptr);
    ~ProfileDocument();
    ProfileDocument(const ProfileDocument&) = delete;
    ProfileDocument& operator=(const ProfileDocument&) = delete;

    // A new profile from a model template (a ".ky0" path).
    bool NewFromTemplate(const std::string& templatePath);
    // A new profile from an image read from a radio: converted, unnamed channels named, loaded
    // and marked modified (it has not been saved yet).
    bool NewFromImage(VirtualCP& image);
    // Opens a profile file in any of the four text forms.
    bool Open(const std::string& path);

    // Overwrites the open profile with a radio's image (the read's "overwrite" answer). Every
    // load is all or nothing: when the new profile does not load, the open one is kept as it
    // was. After a load into a document that held a profile, Store() and Root() are those of
    // a new store (pages refresh then).
    bool SetVirtualCPData(VirtualCP& image);
    // Fills the image from the profile for a write to the radio described by info: with the
    // repeater feature disabled every channel's receive settings are first copied to its
    // transmit settings. Data-layer failures are shown and answered false.
    bool GetVirtualCPData(VirtualCP& image, const RadioInfo& info);

    // The text of the profile file: repeater copy, sub region mark, the layout of the
    // profile's own codeplug version, re-parsed. Raises CZantTrelkException (533, 135, 134).
    std::string BuildSaveText();
    // Whether a save checks the channel frequencies first.
    enum class FrequencyCheck { Refuse, Warn };
    // Checks the channel frequencies (message 511), then writes the profile file form of
    // BuildSaveText to path atomically. On success the document is no longer modified and
    // takes the path. With FrequencyCheck::Warn a frequency out of range is shown as a warning
    // and the profile is saved all the same: a radio's contents read without a window to
    // correct them in must not be lost.
    bool Save(const std::string& path, FrequencyCheck check = FrequencyCheck::Refuse);

    // The text through a fresh document: what the XML layer writes of it. Raises
    // CZantTrelkException 135 ("Desc: %s") when it does not parse.
    static std::string RecoverXML(const std::string& text);

    // The fourth model character as a digit, 0 when it is not one; stored.
    int ReadPowerClass();
    int PowerClass() const noexcept { return m_powerClass; }
    // The model code of factory_setting ("" when the profile has none).
    std::string ModelCode() const;
    // What a write to a radio checks of the profile. Raises CZantTrelkException.
    ProfileWriteFacts WriteFacts() const;

    bool IsModified() const noexcept { return m_modified; }
    void SetModified(bool modified) noexcept { m_modified = modified; }
    const std::string& Path() const noexcept { return m_path; }
    const std::string& ProfileText() const noexcept { return m_profileText; }
    // The profile as it stands now, with the user's changes (what undo keeps), and such a
    // text put back in its place: all or nothing, failures shown; the modified flag stays.
    std::string CurrentProfileXml() const;
    bool RestoreProfileXml(const std::string& xml);
    bool IsLoaded() const { return m_store->GetRootDataItem().IsBound(); }

    CRadioDataModel& Store() { return *m_store; }
    const CDataItem& Root() const { return m_store->GetRootDataItem(); }

private:
    IPrompt& Prompt() const;
    // Runs a loading step; a data-layer exception is shown as the message of its id.
    template <typename Step> bool Guarded(Step step);
    bool LoadStore(const std::string& source, bool isFile);
    bool LoadText(const std::string& text);
    bool LoadImage(VirtualCP& image);

    IPrompt* m_prompt;
    std::unique_ptr<CRadioDataModel> m_store;
    std::string m_profileText;
    std::string m_path;
    int m_powerClass = 0;
    bool m_modified = false;
};

} // namespace trelk
