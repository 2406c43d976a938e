#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codeplug/ModelCode.h"
#include "codeplug/RadioMemory.h"

namespace trelk {

// The radio's configuration memory held in unpacked form: one field for every setting the
// program transfers, in the radio's units and codings. The read job fills it from the radio
// blocks, the write job packs it back; CDataAdaptor converts it to and from a profile.
//
// Flags are 8-bit fields holding 0 or 1; characters are 8-bit codes. Multi-byte numbers are
// native here and big-endian in radio memory.
class VirtualCP {
public:
    static constexpr int kMaxChannels = 19;
    static constexpr int kMaxFrequencies = 99;
    static constexpr int kCustomCodeCount = 6;
    static constexpr std::uint16_t kUnsetCustomCode = 0xFFFF;

    // Button nibbles that carry the five programmable buttons; the other eleven are carried
    // unchanged.
    static constexpr int kUpperRightButton = 5;
    static constexpr int kSide1Button = 6;
    static constexpr int kLowerLeftButton = 8;
    static constexpr int kLowerRightButton = 9;
    static constexpr int kSide2Button = 11;
    // The feature code that makes the radio-owned scramble bit (setting byte 3 bit 4) matter.
    static constexpr std::uint8_t kScrambleButtonFeature = 12;

    // Which limit block layout a firmware uses: B moves the code count from byte 5 to 18.
    enum class LimitLayout { A, B };

    struct Channel {
        std::uint8_t rxFreqIndex = 0;
        std::uint8_t rxCode = 0;
        std::uint8_t txFreqIndex = 0;
        std::uint8_t txCode = 0;
        std::uint8_t rxBandwidth = 0;
        std::uint8_t txBandwidth = 0;
        std::uint8_t talkaroundPower = 0;
        std::uint8_t repeaterPower = 0;
        std::uint8_t repeater = 0;
        std::uint8_t autoScan = 0;
        std::uint8_t disabled = 0;
        std::uint8_t talkaroundScan = 0;
        std::uint8_t scrambleCode = 0; // 0-3
        std::array<char, 8> name{};    // 7-bit codes, zero-padded, unterminated when 8 long
        std::uint8_t checkByte = 0;    // as last read; recomputed when packing
    };

    struct Frequency {
        std::uint8_t referenceCode = 0; // R: reference divider minus one
        std::uint8_t integerPart = 0;   // N: synthesizer integer counted from the base
        std::uint8_t powerLevel = 0;    // 0-3
        std::uint8_t compander = 0;     // 0-3
        std::uint8_t bandwidth = 0;     // 0-3
        std::uint8_t stepCode = 0;      // 3-bit code carried to the radio
        std::uint32_t fractionHigh = 0; // remainder >> 16 (11 bits used)
        std::uint32_t fractionLow = 0;  // remainder & 0xFFFF
    };

    // --- identity ---
    char firmwarePhase = 0;
    char firmwareVersion = 0;  // one hexadecimal digit character
    char firmwareRevision = 0; // one hexadecimal digit character
    char codeplugPhase = 0;
    std::uint8_t codeplugVersion = 0;
    std::uint8_t codeplugDevVersion = 0;
    // Three character codes, then five digit values 0-9 stored as numbers.
    std::array<std::uint8_t, 8> model{};
    std::array<char, 10> serial{}; // not terminated
    std::uint32_t synthBase = 0;

    // --- limit ---
    std::uint8_t channelCount = 0;
    std::uint8_t frequencyCount = 0;
    std::uint32_t bandStart = 0;
    std::uint32_t bandEnd = 0;
    std::uint8_t timeOutTimerDisabled = 0;
    std::uint8_t unnamedLimitFlag = 0; // read from the radio, never converted
    std::uint8_t keypadBeepDisabled = 0;
    std::uint8_t rogerBeepDisabled = 0;
    std::uint8_t busyLedDisabled = 0;
    std::uint8_t reverseBurstEnabled = 0;
    std::uint8_t voxDisabled = 0;
    std::uint8_t ivoxDisabled = 0;
    std::uint8_t scrambleDisabled = 0;
    std::uint8_t batterySaveDisabled = 0;
    std::uint8_t factoryResetDisabled = 0;
    std::uint8_t scanDisabled = 0;
    std::uint8_t voiceChip = 0;
    std::uint8_t channelDisablingAllowed = 0;
    std::uint8_t talkaroundScanAllowed = 0;
    std::uint8_t callToneCount = 0;
    std::uint8_t presetButtonCount = 0;
    std::uint32_t codeCount = 0;
    std::uint8_t powerControl = 0;
    std::uint8_t backlightButton = 0;
    std::uint8_t programmingMode = 0;
    std::uint8_t callDisabled = 0;
    std::uint8_t monitorDisabled = 0;
    std::uint8_t keypadLockDisabled = 0;
    std::uint8_t repeaterDisabled = 0;

    // --- setting ---
    std::array<char, 4> password{}; // zero bytes when none
    std::uint8_t ledsOff = 0;
    std::uint8_t factoryDefaultBlocked = 0;
    std::uint8_t backlightOn = 0;
    std::uint8_t timeOut = 0;
    std::uint8_t reverseBurst = 0;
    std::uint8_t voxLevel = 0;
    std::uint8_t ivoxLevel = 0;
    std::uint8_t microphoneGain = 0;
    std::uint8_t accessoryMicrophoneGain = 0;
    std::uint8_t batteryType = 0;
    std::uint8_t batterySaveOff = 0;
    // 16 four-bit feature codes: nibble k is the low half of byte k/2 for even k, the high
    // half for odd k.
    std::array<std::uint8_t, 8> buttonNibbles{};
    // Bit j (bit j mod 8 of byte j/8) is the scan-list membership of channel slot j.
    std::array<std::uint8_t, 3> scanList{};
    std::uint8_t channelsInUse = 0;
    std::uint8_t voiceLanguage = 0;
    std::array<char, 8> powerUpText{}; // zero-padded, unterminated when 8 long
    std::uint8_t scrambleButtonMode = 0;
    std::uint8_t rogerBeep = 0;
    std::uint8_t keypadLock = 0;
    std::uint8_t keypadBeep = 0;
    std::uint8_t callTone = 0;
    std::array<std::uint8_t, 2> presetChannel{};
    std::uint8_t backlightTime = 0;

    std::array<Channel, kMaxChannels> channels{};

    // Customized codes, 65535 when unset.
    std::array<std::uint16_t, kCustomCodeCount> customPL{kUnsetCustomCode, kUnsetCustomCode,
                                                         kUnsetCustomCode, kUnsetCustomCode,
                                                         kUnsetCustomCode, kUnsetCustomCode};
    std::array<std::uint16_t, kCustomCodeCount> customDPL{kUnsetCustomCode, kUnsetCustomCode,
                                                          kUnsetCustomCode, kUnsetCustomCode,
                                                          kUnsetCustomCode, kUnsetCustomCode};

    std::array<Frequency, kMaxFrequencies> frequencies{};

    std::uint8_t cloneCompatibility = 0;

    // --- whole image ---

    // Every field zero, the twelve customized codes 65535. A new image starts so.
    void Reset();

    // --- helpers on fields ---

    std::uint8_t ButtonNibble(int k) const;
    void SetButtonNibble(int k, std::uint8_t code); // code taken modulo 16
    bool InScanList(int slot) const;
    void SetInScanList(int slot, bool member);
    // The model code, read by its parts.
    ModelCode Model() const { return ModelCode::FromImage(model); }
    // Third model character "D" (exact): the display-model argument of PackSettings.
    bool IsDisplayModel() const { return Model().IsDisplay(); }
    // First model digit value (4 or 5 for 4/5 W radios).
    std::uint8_t PowerClass() const { return static_cast<std::uint8_t>(Model().PowerClass()); }

    // --- radio blocks: single records and groups ---

    // 32-byte factory block: serial, model, codeplug phase, version, development version.
    void UnpackFactory(std::span<const std::uint8_t, radiomem::kFactoryBlockSize> bytes);
    // Big-endian 16-bit synthesizer base.
    void SetSynthBase(std::span<const std::uint8_t, radiomem::kSynthBaseSize> bytes);
    // Firmware phase, version and revision characters as the firmware request returns them.
    void SetFirmware(std::span<const std::uint8_t, 3> bytes);
    // Band start and band end, big-endian 32-bit each.
    void SetBand(std::span<const std::uint8_t, radiomem::kBandSize> bytes);
    void SetCloneCompatibility(std::span<const std::uint8_t, radiomem::kCloneCompatibilitySize> bytes);

    // The limit layout of the firmware in the identity fields (which must be filled first).
    LimitLayout SelectLimitLayout() const;
    void UnpackLimit(std::span<const std::uint8_t, radiomem::kLimitBlockSize> bytes, LimitLayout layout);
    // After a read: 4/5 W radios that are not display models always offer repeater operation.
    void ApplyRepeaterDisabledRule();

    // Setting block bytes 0-32 into the setting group.
    void UnpackSettings(std::span<const std::uint8_t, radiomem::kSettingsSize> bytes);
    // Writes the setting group into bytes that already hold the radio's current values, so
    // radio-owned bits, unused bytes and the eleven unnamed button nibbles keep the radio's
    // values. displayModel: third model character "D" (widens the scramble rule).
    void PackSettings(std::span<std::uint8_t, radiomem::kSettingsSize> bytes, bool displayModel) const;

    static void UnpackChannel(std::span<const std::uint8_t, radiomem::kChannelRecordSize> bytes,
                              Channel& channel);
    static void PackChannel(const Channel& channel,
                            std::span<std::uint8_t, radiomem::kChannelRecordSize> bytes);
    static void UnpackFrequency(std::span<const std::uint8_t, radiomem::kFrequencyRecordSize> bytes,
                                Frequency& frequency);
    static void PackFrequency(const Frequency& frequency,
                              std::span<std::uint8_t, radiomem::kFrequencyRecordSize> bytes);

    // Record and synthesizer base to hertz.
    static std::uint32_t FrequencyHz(const Frequency& frequency, std::uint32_t base);
    // Hertz and synthesizer base to record: sets R 7, step code 4, N and the fraction;
    // power level, compander and bandwidth are left to the caller.
    static void SetFrequencyHz(Frequency& frequency, std::uint32_t hz, std::uint32_t base);

    // --- radio blocks: what the transfer jobs read and write whole ---

    // The setting block as read (kSettingBlockReadSize bytes at kSettingBlockAddress): the
    // settings, the channel records of slots 0 to channelCount - 1 (at most 19) and the
    // customized codes the code count allows. channelCount and codeCount must be filled first
    // (limit block). Returns false, changing nothing, when the block is shorter than read.
    bool UnpackSettingBlock(std::span<const std::uint8_t> block);
    // Packs the settings, channel records and customized codes into a work block that holds
    // the radio's current setting block (at least kSettingBlockReadSize bytes). Returns the
    // number of leading bytes to write: 386, 398 or 410 depending on the code count; 0 when
    // the work block is too short.
    std::size_t PackSettingBlock(std::span<std::uint8_t> work) const;
    // Frequency records as read at kFrequencyRecordsAddress: one 6-byte record per index,
    // for min(frequencyCount, 99, bytes / 6) records. Returns the number unpacked.
    int UnpackFrequencyBlock(std::span<const std::uint8_t> bytes);
};

} // namespace trelk
