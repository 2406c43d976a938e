// The three radio records through their field tables: every field alone, and whole records
// against byte images written out by hand.
#include "codeplug/RadioRecords.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <vector>

namespace trelk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bits a field takes in the record, one bitset per byte.
template <typename Record> std::vector<std::uint8_t> FieldBits(const RecordField<Record>& f, std::size_t size)
{
    std::vector<std::uint8_t> bits(size, 0);
    switch (f.coding) {
    case FieldCoding::Bytes:
        for (std::size_t i = 0; i < f.count; ++i)
            bits.at(f.byte + i) = 0xFF;
        break;
    case FieldCoding::Chars7:
        for (std::size_t i = 0; i < f.count; ++i)
            bits.at(f.byte + i) = 0x7F;
        break;
    case FieldCoding::Nibbles:
        for (std::size_t i = 0; i < f.count / 2u; ++i)
            bits.at(f.byte + i) = 0xFF;
        break;
    default: {
        int byte = f.byte, bit = f.bit;
        for (int got = 0; got < f.width; ++got) {
            bits.at(static_cast<std::size_t>(byte)) |= static_cast<std::uint8_t>(1u << bit);
            if (++bit == 8) {
                bit = 0;
                --byte;
            }
        }
    }
    }
    return bits;
}

// Every field lies inside the record and no two fields share a bit.
template <typename Record> void ExpectDisjoint(std::span<const RecordField<Record>> fields, std::size_t size)
{
    std::vector<std::uint8_t> taken(size, 0);
    for (const RecordField<Record>& f : fields) {
        SCOPED_TRACE(f.name);
        const std::vector<std::uint8_t> bits = FieldBits(f, size);
        for (std::size_t i = 0; i < size; ++i) {
            EXPECT_EQ(taken[i] & bits[i], 0) << "byte " << i;
            taken[i] |= bits[i];
        }
    }
}

// Each number or flag alone, at its highest value: a pack into a cleared record sets exactly
// its bits, and an unpack gives the value back.
template <typename Record>
void ExpectEachFieldAlone(std::span<const RecordField<Record>> fields, std::size_t size)
{
    for (const RecordField<Record>& f : fields) {
        if (f.coding != FieldCoding::Number && f.coding != FieldCoding::Flag)
            continue;
        SCOPED_TRACE(f.name);
        Record record{};
        const std::uint32_t highest = f.width >= 32 ? 0xFFFFFFFFu : (1u << f.width) - 1u;
        f.set(record, highest);
        Bytes bytes(size, 0);
        PackRecord<Record>(fields, record, bytes);
        const std::vector<std::uint8_t> bits = FieldBits(f, size);
        for (const RecordField<Record>& other : fields) {
            // The defaults of the other fields and the check byte add bits of their own.
            if (&other == &f || other.coding == FieldCoding::Number || other.coding == FieldCoding::Flag)
                continue;
            const std::vector<std::uint8_t> otherBits = FieldBits(other, size);
            for (std::size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<std::uint8_t>(bytes[i] & ~otherBits[i]);
        }
        EXPECT_EQ(bytes, Bytes(bits.begin(), bits.end()));
        Record back{};
        UnpackRecord<Record>(fields, std::span<const std::uint8_t>(bytes), back);
        EXPECT_EQ(f.get(back), highest);
    }
}

TEST(RadioRecords, FieldsAreDisjointAndEachPacksAlone)
{
    {
        SCOPED_TRACE("channel");
        ExpectDisjoint<VirtualCP::Channel>(radiorecord::kChannel, radiomem::kChannelRecordSize);
        ExpectEachFieldAlone<VirtualCP::Channel>(radiorecord::kChannel, radiomem::kChannelRecordSize);
    }
    {
        SCOPED_TRACE("frequency");
        ExpectDisjoint<VirtualCP::Frequency>(radiorecord::kFrequency, radiomem::kFrequencyRecordSize);
        ExpectEachFieldAlone<VirtualCP::Frequency>(radiorecord::kFrequency, radiomem::kFrequencyRecordSize);
    }
    {
        SCOPED_TRACE("settings");
        ExpectDisjoint<VirtualCP>(radiorecord::kSettings, radiomem::kSettingsSize);
        ExpectEachFieldAlone<VirtualCP>(radiorecord::kSettings, radiomem::kSettingsSize);
    }
}

TEST(RadioRecords, ChannelRecordByHand)
{
    VirtualCP::Channel c;
    c.rxFreqIndex = 3;
    c.rxCode = 17;
    c.txFreqIndex = 4;
    c.txCode = 200;
    c.txBandwidth = 1;
    c.autoScan = 1;
    c.scrambleCode = 2;
    c.rxBandwidth = 1;
    c.repeaterPower = 1;
    std::memcpy(c.name.data(), "CH-A", 4);
    c.disabled = 1;
    c.talkaroundScan = 1;
    // Names and flags share bytes 5 and 6; the check byte is 0x5A plus bytes 0 to 12.
    const Bytes expected = {0x03, 0x11, 0x04, 0xC8, 0xB3, 0xC3, 0xC8, 0x2D, 0x41, 0, 0, 0, 0, 0xE6};
    Bytes bytes(radiomem::kChannelRecordSize, 0xFF);
    VirtualCP::PackChannel(c,
                           std::span<std::uint8_t, radiomem::kChannelRecordSize>(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, expected);

    VirtualCP::Channel back;
    VirtualCP::UnpackChannel(
        std::span<const std::uint8_t, radiomem::kChannelRecordSize>(expected.data(), expected.size()), back);
    EXPECT_EQ(back.rxCode, 17);
    EXPECT_EQ(back.txCode, 200);
    EXPECT_EQ(back.scrambleCode, 2);
    EXPECT_EQ(std::string(back.name.data(), 4), "CH-A");
    EXPECT_EQ(back.disabled, 1);
    EXPECT_EQ(back.talkaroundScan, 1);
    EXPECT_EQ(back.talkaroundPower, 0);
    EXPECT_EQ(back.checkByte, 0xE6);
}

TEST(RadioRecords, FrequencyRecordByHand)
{
    VirtualCP::Frequency f;
    f.referenceCode = 7;
    f.integerPart = 91; // 0x5B: three bits in byte 0, four in byte 1
    f.powerLevel = 3;
    f.compander = 1;
    f.bandwidth = 2;
    f.stepCode = 4;
    f.fractionHigh = 0x5A3; // eleven bits over bytes 2 and 3
    f.fractionLow = 0xBEEF;
    const Bytes expected = {0x3D, 0xBD, 0xA5, 0xA3, 0xBE, 0xEF};
    Bytes bytes(radiomem::kFrequencyRecordSize, 0xFF);
    VirtualCP::PackFrequency(
        f, std::span<std::uint8_t, radiomem::kFrequencyRecordSize>(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, expected);

    VirtualCP::Frequency back;
    VirtualCP::UnpackFrequency(
        std::span<const std::uint8_t, radiomem::kFrequencyRecordSize>(expected.data(), expected.size()),
        back);
    EXPECT_EQ(back.referenceCode, 7);
    EXPECT_EQ(back.integerPart, 91);
    EXPECT_EQ(back.powerLevel, 3);
    EXPECT_EQ(back.compander, 1);
    EXPECT_EQ(back.bandwidth, 2);
    EXPECT_EQ(back.stepCode, 4);
    EXPECT_EQ(back.fractionHigh, 0x5A3u);
    EXPECT_EQ(back.fractionLow, 0xBEEFu);
}

TEST(RadioRecords, SettingsByHandKeepTheRadiosBits)
{
    VirtualCP cp;
    cp.Reset();
    cp.accessoryMicrophoneGain = 9;
    cp.microphoneGain = 2;
    cp.voxLevel = 1;
    cp.ivoxLevel = 3;
    cp.backlightOn = 1;
    cp.keypadBeep = 0; // stored as "beep off"
    cp.keypadLock = 1;
    cp.batteryType = 1;
    cp.factoryDefaultBlocked = 1;
    cp.scrambleButtonMode = 1; // no button toggles scramble: the radio's bit 4 goes back clear
    cp.callTone = 0xA;
    cp.presetChannel = {5, 12};
    cp.ledsOff = 1;
    cp.channelsInUse = 19;
    cp.backlightTime = 10;
    cp.timeOut = 60;
    std::memcpy(cp.password.data(), "12ab", 4);
    cp.buttonNibbles.fill(0x77);
    cp.scanList = {0x01, 0x80, 0x04};
    std::memcpy(cp.powerUpText.data(), "HELLO", 5);
    cp.voiceLanguage = 5;
    // Written over a block whose bits are all set: what no field covers is the radio's.
    const Bytes expected = {
        0x99, 0xED, 0xFF, 0xAA, 0x05, 0x0C, 0x93, 0x0A, 0x3C, // bytes 0-8
        0x31, 0x32, 0x61, 0x62,                               // password
        0xFF, 0xFF, 0x7F, 0xF7, 0x77, 0x7F, 0xFF, 0xFF,       // the five programmable buttons
        0x01, 0x80, 0x04,                                     // scan list
        0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0x00, 0x00,       // power-up text
        0xBF,                                                 // voice language, bits 5-7
    };
    Bytes bytes(radiomem::kSettingsSize, 0xFF);
    cp.PackSettings(std::span<std::uint8_t, radiomem::kSettingsSize>(bytes.data(), bytes.size()), false);
    EXPECT_EQ(bytes, expected);

    VirtualCP back;
    back.Reset();
    back.UnpackSettings(
        std::span<const std::uint8_t, radiomem::kSettingsSize>(expected.data(), expected.size()));
    EXPECT_EQ(back.accessoryMicrophoneGain, 9);
    EXPECT_EQ(back.microphoneGain, 2);
    EXPECT_EQ(back.ivoxLevel, 3);
    EXPECT_EQ(back.keypadBeep, 0);
    EXPECT_EQ(back.reverseBurst, 0);
    EXPECT_EQ(back.callTone, 0xA);
    EXPECT_EQ(back.presetChannel, cp.presetChannel);
    EXPECT_EQ(back.channelsInUse, 19);
    EXPECT_EQ(back.password, cp.password);
    EXPECT_EQ(back.buttonNibbles,
              (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0x7F, 0xF7, 0x77, 0x7F, 0xFF, 0xFF}));
    EXPECT_EQ(back.powerUpText, cp.powerUpText);
    EXPECT_EQ(back.voiceLanguage, 5);
    // Packed again over the same block, the block does not change.
    Bytes again = expected;
    back.PackSettings(std::span<std::uint8_t, radiomem::kSettingsSize>(again.data(), again.size()), false);
    EXPECT_EQ(again, expected);
}

} // namespace
} // namespace trelk
