/*
 * Judges whether a profile may go into an identified radio, what notice to show first, and which
 * of the radio's values the image must take over. WriteRefusal returns the message of the first
 * test that fails, so the order of its tests decides which reason the user sees. Nothing here
 * shows a message or talks to the radio.
 */
#include "codeplug/WriteCheck.h"

#include "codeplug/RadioInfo.h"
#include "codeplug/VirtualCP.h"
#include "platform/text/MessageIds.h"

#include <algorithm>

namespace trelk {

namespace {

// Radios that know only the standard codes, or the standard and customized PL codes.
constexpr int kStandardCodes = 122;
constexpr int kStandardAndPLCodes = 213;

bool IsCrossModel(const ModelCode& profile, const ModelCode& radio)
{
    if (profile.PowerClass() == 2 && radio.IsFourOrFiveWatt())
        return true;
    if (!profile.IsFourOrFiveWatt() || !radio.IsFourOrFiveWatt())
        return false;
    return (profile.Kind() == 'R' && radio.Kind() == 'D') || (profile.Kind() == 'D' && radio.Kind() == 'R');
}

bool CodesFit(const ProfileWriteFacts& profile, const RadioInfo& radio)
{
    // With a profile limit of 213 and a radio of 122 codes, a channel holding code 150 is refused,
    // while a highest code of 122 passes. A radio with any other code count passes unchecked.
    for (int known : {kStandardCodes, kStandardAndPLCodes}) {
        if (profile.maxCodes > known && radio.codeCount == known && profile.highestChannelCode > known)
            return false;
    }
    return true;
}

} // namespace

int WriteRefusal(const ProfileWriteFacts& profile, const RadioInfo& radio)
{
    const ModelCode radioModel = radio.Model();
    if (!profile.model.IsComplete() || !profile.model.SameRegion(radioModel))
        return kMsgModelMismatch;
    // IsCrossModel is false for this pair, so without this test equal clone numbers would let it
    // through to the band test.
    if (profile.model.IsFourOrFiveWatt() && radioModel.PowerClass() == 2)
        return kMsgProfileIncompatible;
    if (!IsCrossModel(profile.model, radioModel) && profile.cloneCompatibility != radio.cloneCompatibility)
        return kMsgProfileIncompatible;
    if (profile.model.Band() != radioModel.Band())
        return kMsgFrequencyNotSupported;
    if (!CodesFit(profile, radio))
        return kMsgCodesNotTransferred;
    return 0;
}

int WriteNotice(const ProfileWriteFacts& profile, const RadioInfo& radio)
{
    return radio.codeplugVersion < profile.codeplugVersion ? kMsgRadioCodeplugOlder : 0;
}

void TakeRadioIdentity(VirtualCP& image, const RadioInfo& radio)
{
    image.firmwarePhase = radio.firmwarePhase;
    image.firmwareVersion = radio.firmwareVersion;
    image.firmwareRevision = radio.firmwareRevision;
    image.model = radio.model;
    // A profile count of 213 drops to 122 for a radio with 122 codes; a count of 122 stays 122 for
    // a radio with 213.
    image.codeCount = std::min<std::uint32_t>(image.codeCount, radio.codeCount);
}

} // namespace trelk
