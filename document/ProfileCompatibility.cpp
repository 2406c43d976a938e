/*
 * Loads a profile's text into a temporary store to learn whether its region and codeplug version
 * are supported. Only a supported version in a supported region gives true; a data-layer exception
 * is shown as a message and gives false. The store is discarded afterwards, so a caller that goes
 * ahead loads the profile again.
 */
#include "document/ProfileCompatibility.h"

#include "model/CRadioDataModel.h"
#include "model/ModelRules.h"
#include "model/ProductSettings.h"
#include "model/ProfileFormat.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"

#include <cstdlib>

namespace trelk {

bool CheckProfileCompatibility(const std::string& path, IPrompt& prompt)
{
    try {
        text::TextFileResult file = text::ReadTextFile(path);
        if (file.failed)
            return false;
        if (!CheckMURFreq(file.text)) {
            text::ShowMessage(prompt, kMsgInvalidFrequency, kPromptOk | kPromptWarning);
            return false;
        }
        CRadioDataModel store(&prompt);
        if (!store.LoadProfile(file.text, false))
            return false;
        const CDataItem factory = store.GetRootDataItem().GetChildByName(format::element::kFactorySetting);
        const std::string model = factory.GetAttributeText(format::attr::kModel);
        // The region is the last two characters of the model code. A shorter text is used whole,
        // because size() - 2 would wrap round and make substr throw.
        const std::string region = model.size() >= 2 ? model.substr(model.size() - 2) : model;
        if (CurrentProductSettings().IsRegionSupported(region)) {
            const std::string phase = factory.GetAttributeText(format::attr::kCodeplugPhase);
            const int version = static_cast<int>(factory.GetAttributeNumber(format::attr::kCodeplugVersion));
            // substr(0, 1) of an empty phase gives an empty string and does not throw, so a
            // missing phase is left to the version check to judge.
            if (IsCodeplugVersionSupported(phase.substr(0, 1), version))
                return true;
            text::ShowMessage(prompt, kMsgProfileCodeplugTooNew, kPromptOk | kPromptWarning);
            return false;
        }
        // atoi gives 0 for a region that does not begin with a number.
        ReportUnsupportedRegion(std::atoi(region.c_str()), CurrentProductSettings().ModelRegions(), prompt);
        return false;
    } catch (const CZantTrelkException& e) {
        prompt.Show(text::Message(e.MessageId()), kPromptOk | kPromptError, e.MessageId());
        return false;
    }
}

} // namespace trelk
