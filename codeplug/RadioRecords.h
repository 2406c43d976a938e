#pragma once

#include "codeplug/RecordLayout.h"
#include "codeplug/VirtualCP.h"

namespace trelk::radiorecord {

// Where every field of the three radio records lies. VirtualCP's pack and unpack both read
// these tables, so a bit position is written down once.

using Channel = VirtualCP::Channel;
using Frequency = VirtualCP::Frequency;

// A channel record (radiomem::kChannelRecordSize bytes): the frequency indexes and codes, the
// flags, the name in 7-bit characters whose top bits carry two more flags, the check byte.
inline constexpr RecordField<Channel> kChannel[] = {
    NumberField<&Channel::rxFreqIndex>("rxFreqIndex", 0, 0, 8),
    NumberField<&Channel::rxCode>("rxCode", 1, 0, 8),
    NumberField<&Channel::txFreqIndex>("txFreqIndex", 2, 0, 8),
    NumberField<&Channel::txCode>("txCode", 3, 0, 8),
    FlagField<&Channel::txBandwidth>("txBandwidth", 4, 7),
    FlagField<&Channel::talkaroundPower>("talkaroundPower", 4, 6),
    FlagField<&Channel::autoScan>("autoScan", 4, 5),
    NumberField<&Channel::scrambleCode>("scrambleCode", 4, 3, 2),
    FlagField<&Channel::repeater>("repeater", 4, 2),
    FlagField<&Channel::rxBandwidth>("rxBandwidth", 4, 1),
    FlagField<&Channel::repeaterPower>("repeaterPower", 4, 0),
    Chars7Field<&Channel::name>("name", 5),
    FlagField<&Channel::disabled>("disabled", 5, 7),
    FlagField<&Channel::talkaroundScan>("talkaroundScan", 6, 7),
    CheckByteField<&Channel::checkByte>("checkByte", 13),
};

// A frequency record (radiomem::kFrequencyRecordSize bytes): the synthesizer's reference code,
// integer and remainder, and the power, compander, bandwidth and step codes.
inline constexpr RecordField<Frequency> kFrequency[] = {
    NumberField<&Frequency::referenceCode>("referenceCode", 0, 3, 4),
    NumberField<&Frequency::integerPart>("integerPart", 1, 4, 7),
    NumberField<&Frequency::powerLevel>("powerLevel", 1, 2, 2),
    NumberField<&Frequency::compander>("compander", 1, 0, 2),
    NumberField<&Frequency::bandwidth>("bandwidth", 2, 6, 2),
    NumberField<&Frequency::stepCode>("stepCode", 2, 3, 3),
    NumberField<&Frequency::fractionHigh>("fractionHigh", 3, 0, 11),
    NumberField<&Frequency::fractionLow>("fractionLow", 5, 0, 16),
};

// The nibbles of the five programmable buttons: a pack writes only these, the radio keeps the
// others.
inline constexpr std::uint16_t kProgrammableButtons =
    (1u << VirtualCP::kUpperRightButton) | (1u << VirtualCP::kSide1Button) |
    (1u << VirtualCP::kLowerLeftButton) | (1u << VirtualCP::kLowerRightButton) |
    (1u << VirtualCP::kSide2Button);

// The settings at the start of the setting block (radiomem::kSettingsSize bytes). Bits no
// field covers belong to the radio and are kept by a pack; bit 4 of byte 3 is the radio's
// scramble bit (see VirtualCP::PackSettings).
inline constexpr RecordField<VirtualCP> kSettings[] = {
    NumberField<&VirtualCP::accessoryMicrophoneGain>("accessoryMicrophoneGain", 0, 4, 4),
    NumberField<&VirtualCP::microphoneGain>("microphoneGain", 0, 2, 2),
    NumberField<&VirtualCP::voxLevel>("voxLevel", 0, 0, 2),
    NumberField<&VirtualCP::ivoxLevel>("ivoxLevel", 1, 6, 2),
    FlagField<&VirtualCP::backlightOn>("backlightOn", 1, 5),
    FlagField<&VirtualCP::reverseBurst>("reverseBurst", 1, 4),
    InvertedFlagField<&VirtualCP::keypadBeep>("keypadBeep", 1, 3), // the radio stores "beep off"
    FlagField<&VirtualCP::keypadLock>("keypadLock", 1, 2),
    FlagField<&VirtualCP::rogerBeep>("rogerBeep", 1, 1),
    FlagField<&VirtualCP::batteryType>("batteryType", 1, 0),
    FlagField<&VirtualCP::factoryDefaultBlocked>("factoryDefaultBlocked", 2, 7),
    FlagField<&VirtualCP::batterySaveOff>("batterySaveOff", 3, 6),
    FlagField<&VirtualCP::scrambleButtonMode>("scrambleButtonMode", 3, 5),
    NumberField<&VirtualCP::callTone>("callTone", 3, 0, 4),
    BytesField<&VirtualCP::presetChannel>("presetChannel", 4),
    FlagField<&VirtualCP::ledsOff>("ledsOff", 6, 7),
    NumberField<&VirtualCP::channelsInUse>("channelsInUse", 6, 0, 7),
    NumberField<&VirtualCP::backlightTime>("backlightTime", 7, 0, 8),
    NumberField<&VirtualCP::timeOut>("timeOut", 8, 0, 8),
    BytesField<&VirtualCP::password>("password", 9),
    NibblesField<&VirtualCP::buttonNibbles>("buttonNibbles", 13, kProgrammableButtons),
    BytesField<&VirtualCP::scanList>("scanList", 21),
    BytesField<&VirtualCP::powerUpText>("powerUpText", 24),
    NumberField<&VirtualCP::voiceLanguage>("voiceLanguage", 32, 5, 3),
};

} // namespace trelk::radiorecord
