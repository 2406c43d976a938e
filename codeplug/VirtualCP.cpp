#include "codeplug/VirtualCP.h"

#include "codeplug/RadioRecords.h"

#include <algorithm>

namespace trelk {

namespace {

std::uint8_t Bit(std::uint8_t byte, int bit)
{
    return static_cast<std::uint8_t>((byte >> bit) & 1u);
}

std::uint16_t BigEndian16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void PutBigEndian16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value >> 8);
    p[1] = static_cast<std::uint8_t>(value);
}

// The double nearest to 1 / 1 050 000: hertz to synthesizer steps. The product is truncated,
// so this exact constant (not a division) decides which step a frequency falls into.
constexpr double kStepsPerHertz = 9.523809523809523e-07;
constexpr std::uint32_t kReferenceClock = 16800000;
constexpr std::uint8_t kSystemReferenceCode = 7;
constexpr std::uint8_t kSystemStepCode = 4;

} // namespace

void VirtualCP::Reset()
{
    *this = VirtualCP{};
}

std::uint8_t VirtualCP::ButtonNibble(int k) const
{
    if (k < 0 || k >= 16)
        return 0;
    const std::uint8_t byte = buttonNibbles[static_cast<std::size_t>(k / 2)];
    return static_cast<std::uint8_t>((k % 2 == 0) ? (byte & 0x0F) : (byte >> 4));
}

void VirtualCP::SetButtonNibble(int k, std::uint8_t code)
{
    if (k < 0 || k >= 16)
        return;
    std::uint8_t& byte = buttonNibbles[static_cast<std::size_t>(k / 2)];
    const std::uint8_t nibble = code & 0x0F;
    if (k % 2 == 0)
        byte = static_cast<std::uint8_t>((byte & 0xF0) | nibble);
    else
        byte = static_cast<std::uint8_t>((byte & 0x0F) | (nibble << 4));
}

bool VirtualCP::InScanList(int slot) const
{
    if (slot < 0 || slot >= kMaxChannels)
        return false;
    return Bit(scanList[static_cast<std::size_t>(slot / 8)], slot % 8) != 0;
}

void VirtualCP::SetInScanList(int slot, bool member)
{
    if (slot < 0 || slot >= kMaxChannels)
        return;
    std::uint8_t& byte = scanList[static_cast<std::size_t>(slot / 8)];
    const auto mask = static_cast<std::uint8_t>(1u << (slot % 8));
    byte = member ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

void VirtualCP::UnpackFactory(std::span<const std::uint8_t, radiomem::kFactoryBlockSize> bytes)
{
    std::copy_n(bytes.begin(), serial.size(), reinterpret_cast<std::uint8_t*>(serial.data()));
    std::copy_n(bytes.begin() + 10, model.size(), model.begin());
    codeplugPhase = static_cast<char>(bytes[18]);
    codeplugVersion = bytes[19];
    codeplugDevVersion = bytes[20];
}

void VirtualCP::SetSynthBase(std::span<const std::uint8_t, radiomem::kSynthBaseSize> bytes)
{
    synthBase = BigEndian16(bytes.data());
}

void VirtualCP::SetFirmware(std::span<const std::uint8_t, 3> bytes)
{
    firmwarePhase = static_cast<char>(bytes[0]);
    firmwareVersion = static_cast<char>(bytes[1]);
    firmwareRevision = static_cast<char>(bytes[2]);
}

void VirtualCP::SetBand(std::span<const std::uint8_t, radiomem::kBandSize> bytes)
{
    bandStart = BigEndian32(bytes.data());
    bandEnd = BigEndian32(bytes.data() + 4);
}

void VirtualCP::SetCloneCompatibility(std::span<const std::uint8_t, radiomem::kCloneCompatibilitySize> bytes)
{
    cloneCompatibility = bytes[0];
}

VirtualCP::LimitLayout VirtualCP::SelectLimitLayout() const
{
    // Character comparisons, as the firmware reports its version and revision as digits.
    const bool laterR = firmwarePhase == 'R' &&
                        (firmwareVersion > '1' || (firmwareVersion == '1' && firmwareRevision >= '7'));
    const bool laterD = firmwarePhase == 'D' && firmwareVersion >= '7';
    return (laterR || laterD) ? LimitLayout::B : LimitLayout::A;
}

void VirtualCP::UnpackLimit(std::span<const std::uint8_t, radiomem::kLimitBlockSize> b, LimitLayout layout)
{
    channelCount = b[4] & 0x1F;
    codeCount = (layout == LimitLayout::A) ? (b[5] & 0x7Fu) : b[18];
    frequencyCount = b[6];

    programmingMode = Bit(b[7], 5);
    presetButtonCount = static_cast<std::uint8_t>((b[7] >> 3) & 0x03);
    voiceChip = Bit(b[7], 2);
    channelDisablingAllowed = Bit(b[7], 1);
    talkaroundScanAllowed = Bit(b[7], 0);

    callToneCount = b[8] & 0x07;

    timeOutTimerDisabled = Bit(b[10], 7);
    unnamedLimitFlag = Bit(b[10], 6);
    keypadBeepDisabled = Bit(b[10], 5);
    rogerBeepDisabled = Bit(b[10], 4);
    busyLedDisabled = Bit(b[10], 3);
    reverseBurstEnabled = Bit(b[10], 2);
    voxDisabled = Bit(b[10], 1);
    ivoxDisabled = Bit(b[10], 0);

    scrambleDisabled = Bit(b[11], 7);
    batterySaveDisabled = Bit(b[11], 6);
    factoryResetDisabled = Bit(b[11], 5);
    scanDisabled = Bit(b[11], 4);
    backlightButton = Bit(b[11], 3);
    powerControl = Bit(b[11], 2);

    repeaterDisabled = Bit(b[13], 7);
    callDisabled = Bit(b[13], 6);
    monitorDisabled = Bit(b[13], 5);

    keypadLockDisabled = Bit(b[16], 3);
}

void VirtualCP::ApplyRepeaterDisabledRule()
{
    if (Model().IsFourOrFiveWatt() && !Model().IsDisplay())
        repeaterDisabled = 0;
}

void VirtualCP::UnpackSettings(std::span<const std::uint8_t, radiomem::kSettingsSize> b)
{
    UnpackRecord<VirtualCP>(radiorecord::kSettings, b, *this);
}

void VirtualCP::PackSettings(std::span<std::uint8_t, radiomem::kSettingsSize> b, bool displayModel) const
{
    PackRecord<VirtualCP>(radiorecord::kSettings, *this, b);

    // Bit 4 of byte 3 belongs to the radio but only means something while a button toggles
    // scramble in on/off mode; otherwise it must go back cleared.
    auto carries = [this](int nibble) { return ButtonNibble(nibble) == kScrambleButtonFeature; };
    bool scrambleButton = carries(kSide1Button) || carries(kSide2Button);
    if (displayModel)
        scrambleButton = scrambleButton || carries(kLowerLeftButton) || carries(kLowerRightButton) ||
                         carries(kUpperRightButton);
    if (scrambleButtonMode == 0 || !scrambleButton)
        b[3] = static_cast<std::uint8_t>(b[3] & ~0x10u);
}

void VirtualCP::UnpackChannel(std::span<const std::uint8_t, radiomem::kChannelRecordSize> b, Channel& c)
{
    UnpackRecord<Channel>(radiorecord::kChannel, b, c);
}

void VirtualCP::PackChannel(const Channel& c, std::span<std::uint8_t, radiomem::kChannelRecordSize> b)
{
    // The radio keeps no bits of its own in a channel record.
    std::fill(b.begin(), b.end(), std::uint8_t{0});
    PackRecord<Channel>(radiorecord::kChannel, c, b);
}

void VirtualCP::UnpackFrequency(std::span<const std::uint8_t, radiomem::kFrequencyRecordSize> b, Frequency& f)
{
    UnpackRecord<Frequency>(radiorecord::kFrequency, b, f);
}

void VirtualCP::PackFrequency(const Frequency& f, std::span<std::uint8_t, radiomem::kFrequencyRecordSize> b)
{
    std::fill(b.begin(), b.end(), std::uint8_t{0});
    PackRecord<Frequency>(radiorecord::kFrequency, f, b);
}

std::uint32_t VirtualCP::FrequencyHz(const Frequency& f, std::uint32_t base)
{
    // Unsigned 32-bit throughout: (16.8 MHz / (R + 1)) * (N + base) counts half-hertz steps of
    // twice the synthesizer unit, so the remainder is doubled before the final halving.
    const std::uint32_t reference = kReferenceClock / (std::uint32_t{f.referenceCode} + 1u);
    const std::uint32_t remainder = (f.fractionHigh << 16) | f.fractionLow;
    return (reference * (std::uint32_t{f.integerPart} + base) + 2u * remainder) >> 1;
}

void VirtualCP::SetFrequencyHz(Frequency& f, std::uint32_t hz, std::uint32_t base)
{
    const auto steps = static_cast<std::uint32_t>(static_cast<double>(hz) * kStepsPerHertz);
    f.integerPart = static_cast<std::uint8_t>((steps - base) & 0xFFu);
    // 2f and 2 100 000 T are exact in a double; the difference is never negative because the
    // step count is truncated, but guard the conversion all the same.
    const double doubled = (2.0 * static_cast<double>(hz)) - (2100000.0 * static_cast<double>(steps));
    const std::uint32_t remainder = doubled > 0.0 ? static_cast<std::uint32_t>(doubled) >> 1 : 0u;
    f.fractionHigh = remainder >> 16;
    f.fractionLow = remainder & 0xFFFFu;
    f.referenceCode = kSystemReferenceCode;
    f.stepCode = kSystemStepCode;
}

bool VirtualCP::UnpackSettingBlock(std::span<const std::uint8_t> block)
{
    if (block.size() < radiomem::kSettingBlockReadSize)
        return false;
    UnpackSettings(block.first<radiomem::kSettingsSize>());
    // The channel count comes from the radio; never read past the 19 slots.
    const int slots = std::min<int>(channelCount, kMaxChannels);
    for (int j = 0; j < slots; ++j) {
        const std::size_t at =
            radiomem::kChannelRecordsOffset + radiomem::kChannelRecordSize * static_cast<std::size_t>(j);
        UnpackChannel(block.subspan(at).first<radiomem::kChannelRecordSize>(),
                      channels[static_cast<std::size_t>(j)]);
    }
    if (codeCount > 122) {
        for (std::size_t i = 0; i < customPL.size(); ++i)
            customPL[i] = BigEndian16(block.data() + radiomem::kCustomPLOffset + 2 * i);
    }
    if (codeCount > 213) {
        for (std::size_t i = 0; i < customDPL.size(); ++i)
            customDPL[i] = BigEndian16(block.data() + radiomem::kCustomDPLOffset + 2 * i);
    }
    return true;
}

std::size_t VirtualCP::PackSettingBlock(std::span<std::uint8_t> work) const
{
    if (work.size() < radiomem::kSettingBlockReadSize)
        return 0;
    PackSettings(work.first<radiomem::kSettingsSize>(), IsDisplayModel());
    const int slots = std::min<int>(channelCount, kMaxChannels);
    for (int j = 0; j < slots; ++j) {
        const std::size_t at =
            radiomem::kChannelRecordsOffset + radiomem::kChannelRecordSize * static_cast<std::size_t>(j);
        PackChannel(channels[static_cast<std::size_t>(j)],
                    work.subspan(at).first<radiomem::kChannelRecordSize>());
    }
    if (codeCount > 213) {
        for (std::size_t i = 0; i < customPL.size(); ++i) {
            PutBigEndian16(work.data() + radiomem::kCustomPLOffset + 2 * i, customPL[i]);
            PutBigEndian16(work.data() + radiomem::kCustomDPLOffset + 2 * i, customDPL[i]);
        }
        return radiomem::kSettingBlockWriteSizeFull;
    }
    if (codeCount > 122) {
        for (std::size_t i = 0; i < customPL.size(); ++i)
            PutBigEndian16(work.data() + radiomem::kCustomPLOffset + 2 * i, customPL[i]);
        return radiomem::kSettingBlockWriteSizePL;
    }
    return radiomem::kSettingBlockWriteSizePlain;
}

int VirtualCP::UnpackFrequencyBlock(std::span<const std::uint8_t> bytes)
{
    const int records = std::min({static_cast<int>(frequencyCount), kMaxFrequencies,
                                  static_cast<int>(bytes.size() / radiomem::kFrequencyRecordSize)});
    for (int i = 0; i < records; ++i) {
        const std::size_t at = radiomem::kFrequencyRecordSize * static_cast<std::size_t>(i);
        UnpackFrequency(bytes.subspan(at).first<radiomem::kFrequencyRecordSize>(),
                        frequencies[static_cast<std::size_t>(i)]);
    }
    return records;
}

} // namespace trelk
