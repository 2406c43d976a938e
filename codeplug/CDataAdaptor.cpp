#include "codeplug/CDataAdaptor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "codeplug/AnsiText.h"
#include "codeplug/ProfileTextWriter.h"
#include "model/ModelRules.h"
#include "model/ProfileFormat.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/xml/Document.h"
#include "platform/xml/XmlError.h"

namespace trelk {

namespace attr = format::attr;
namespace element = format::element;

namespace {

constexpr const char* kPlaceVirtualCP2XML = "CDataAdaptor::VirtualCP2XML";
constexpr const char* kPlaceXML2VirtualCP = "CDataAdaptor::XML2VirtualCP";
constexpr const char* kPlaceEditFrequencyFor2w = "CDataAdaptor::EditFrequencyFor2w";

// Customized PL tones exist above this code count, customized DPL codes above the second.
constexpr std::uint32_t kCustomPLCodeCount = 122;
constexpr std::uint32_t kCustomDPLCodeCount = 213;
constexpr int kFirstCustomPL = 124;
constexpr int kFirstCustomDPL = 214;

// --- the limit element: every attribute maps onto one image field of the same meaning ---

struct LimitField {
    const char* name;
    bool flag; // read as a flag ("1" only), else as a number
    std::uint8_t VirtualCP::*byteField;
    std::uint32_t VirtualCP::*wordField;
};

// In the attribute order of the profile text.
const LimitField kLimitFields[] = {
    {attr::kMaxChannels, false, &VirtualCP::channelCount, nullptr},
    {attr::kMaxValidFreqs, false, &VirtualCP::frequencyCount, nullptr},
    {attr::kStartFreq, false, nullptr, &VirtualCP::bandStart},
    {attr::kEndFreq, false, nullptr, &VirtualCP::bandEnd},
    {attr::kDisableTimeOutTimer, true, &VirtualCP::timeOutTimerDisabled, nullptr},
    {attr::kDisableKeypadBeepFeature, true, &VirtualCP::keypadBeepDisabled, nullptr},
    {attr::kDisableRogerBeepFeature, true, &VirtualCP::rogerBeepDisabled, nullptr},
    {attr::kDisableBusyLedMode, true, &VirtualCP::busyLedDisabled, nullptr},
    {attr::kEnableReverseBurst, true, &VirtualCP::reverseBurstEnabled, nullptr},
    {attr::kDisableVoxFeature, true, &VirtualCP::voxDisabled, nullptr},
    {attr::kDisableIvoxFeature, true, &VirtualCP::ivoxDisabled, nullptr},
    {attr::kDisableScrambleFeature, true, &VirtualCP::scrambleDisabled, nullptr},
    {attr::kDisableBatterySaveFeature, true, &VirtualCP::batterySaveDisabled, nullptr},
    {attr::kFactoryResetDisable, true, &VirtualCP::factoryResetDisabled, nullptr},
    {attr::kDisableScanMode, true, &VirtualCP::scanDisabled, nullptr},
    {attr::kMaxCallTones, false, &VirtualCP::callToneCount, nullptr},
    {attr::kMaxPresetButtons, false, &VirtualCP::presetButtonCount, nullptr},
    {attr::kMaxCodes, false, nullptr, &VirtualCP::codeCount},
    {attr::kPowerCntrlEnabled, true, &VirtualCP::powerControl, nullptr},
    {attr::kBacklightButtonEnabled, true, &VirtualCP::backlightButton, nullptr},
    {attr::kProgrammingModeEnabled, true, &VirtualCP::programmingMode, nullptr},
    {attr::kCallFeatureDisable, true, &VirtualCP::callDisabled, nullptr},
    {attr::kMonitorFeatureDisable, true, &VirtualCP::monitorDisabled, nullptr},
    {attr::kDisableKeypadLockFeature, true, &VirtualCP::keypadLockDisabled, nullptr},
    {attr::kDisableRepeaterFeature, true, &VirtualCP::repeaterDisabled, nullptr},
    {attr::kDisableChannelEnable, true, &VirtualCP::channelDisablingAllowed, nullptr},
    {attr::kTalkaroundScanEnable, true, &VirtualCP::talkaroundScanAllowed, nullptr},
    {attr::kVoiceChipEnable, true, &VirtualCP::voiceChip, nullptr},
};

// The five programmable buttons: attribute and nibble, in the attribute order of the text.
struct ButtonField {
    const char* name;
    int nibble;
};
const ButtonField kButtonFields[] = {
    {attr::kSide1But, VirtualCP::kSide1Button},           {attr::kSide2But, VirtualCP::kSide2Button},
    {attr::kUpperRightBut, VirtualCP::kUpperRightButton}, {attr::kLowerLeftBut, VirtualCP::kLowerLeftButton},
    {attr::kLowerRightBut, VirtualCP::kLowerRightButton},
};

std::string CustomCodeName(int code)
{
    return std::string(attr::kPLcodePrefix) + std::to_string(code);
}

// --- image to text ---

// A fixed-size text field of the image up to its first zero byte, as UTF-8.
template <std::size_t N> std::string FieldText(const std::array<char, N>& field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    return AnsiToUtf8(std::string_view(field.data(), static_cast<std::size_t>(end - field.begin())));
}

// One character as UTF-8; a zero character gives no text.
std::string CharText(char c)
{
    return c == 0 ? std::string{} : AnsiToUtf8(std::string_view(&c, 1));
}

// The value of a hexadecimal digit character; anything else gives 0xFFFFFFFF.
std::uint32_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 10);
    return 0xFFFFFFFFu;
}

void WriteFactorySetting(ProfileTextWriter& w, const VirtualCP& cp)
{
    w.OpenTag(1, element::kFactorySetting);
    w.Number(attr::kSerialCloneCompatibility, cp.cloneCompatibility);
    w.Raw(attr::kFirmwarePhase, CharText(cp.firmwarePhase));
    w.Number(attr::kFirmwareVersion, HexDigitValue(cp.firmwareVersion));
    w.Number(attr::kFirmwareRevision, HexDigitValue(cp.firmwareRevision));
    w.Raw(attr::kCodeplugPhase, CharText(cp.codeplugPhase));
    w.Number(attr::kCodeplugVersion, cp.codeplugVersion);
    w.Number(attr::kCodeplugDevVersion, cp.codeplugDevVersion);
    w.Raw(attr::kModel, AnsiToUtf8(cp.Model().Text()));
    w.Text(attr::kSerial, FieldText(cp.serial));
    w.Number(attr::kSynthBaseIntPart, cp.synthBase);
    w.Number(attr::kSubRegion, 1);
    w.CloseEmptyTag();
}

void WriteLimit(ProfileTextWriter& w, const VirtualCP& cp)
{
    w.LineBreak();
    w.OpenTag(1, element::kLimit);
    for (const LimitField& field : kLimitFields)
        w.Number(field.name, field.byteField != nullptr ? cp.*field.byteField : cp.*field.wordField);
    w.CloseEmptyTag();
    w.LineBreak();
}

void WriteSetting(ProfileTextWriter& w, const VirtualCP& cp)
{
    w.OpenTag(1, element::kSetting);
    w.Text(attr::kPassword, FieldText(cp.password));
    w.Number(attr::kDisableLED, cp.ledsOff);
    w.Number(attr::kDisableRestoreFactoryDefault, cp.factoryDefaultBlocked);
    w.Number(attr::kBacklightEnabled, cp.backlightOn);
    w.Number(attr::kTimeoutTimer, cp.timeOut);
    w.Number(attr::kReverseBurst, cp.reverseBurst);
    w.Number(attr::kVoxLevel, cp.voxLevel);
    w.Number(attr::kIvolLevel, cp.ivoxLevel);
    w.Number(attr::kMicrophoneGain, cp.microphoneGain);
    w.Number(attr::kAccessoryMicrophoneGain, cp.accessoryMicrophoneGain);
    w.Number(attr::kBatteryType, cp.batteryType);
    w.Number(attr::kDisableBatterySave, cp.batterySaveOff);
    for (const ButtonField& button : kButtonFields)
        w.Number(button.name, cp.ButtonNibble(button.nibble));
    w.Number(attr::kNumberChannels, cp.channelsInUse);
    w.Number(attr::kVoiceLanguage, cp.voiceLanguage);
    if (cp.codeCount > kCustomPLCodeCount) {
        for (int i = 0; i < VirtualCP::kCustomCodeCount; ++i)
            w.Number(CustomCodeName(kFirstCustomPL + i), cp.customPL[static_cast<std::size_t>(i)]);
    }
    if (cp.codeCount > kCustomDPLCodeCount) {
        for (int i = 0; i < VirtualCP::kCustomCodeCount; ++i)
            w.Number(CustomCodeName(kFirstCustomDPL + i), cp.customDPL[static_cast<std::size_t>(i)]);
    }
    w.Text(attr::kPowerupString, FieldText(cp.powerUpText));
    w.Number(attr::kRogerBeepTone, cp.rogerBeep);
    w.Number(attr::kDisableSelectableScramble, cp.scrambleButtonMode);
    w.Number(attr::kBacklightTimeout, cp.backlightTime);
    w.Number(attr::kCallTone, cp.callTone);
    w.Number(attr::kKeypadLock, cp.keypadLock);
    w.Number(attr::kKeypadBeep, cp.keypadBeep);
    w.CloseStartTag();
    for (std::uint8_t preset : cp.presetChannel) {
        w.OpenTag(2, element::kPreset);
        w.Number(attr::kPresetChannel, preset);
        w.DropTrailingBlank();
        w.CloseEmptyTag();
        w.LineBreak();
    }
    w.EndTag(1, element::kSetting);
}

void WriteChannels(ProfileTextWriter& w, const VirtualCP& cp)
{
    w.StartTag(1, element::kChannels);
    const int slots = std::min<int>(cp.channelCount, VirtualCP::kMaxChannels);
    for (int slot = 0; slot < slots; ++slot) {
        const VirtualCP::Channel& c = cp.channels[static_cast<std::size_t>(slot)];
        w.OpenTag(2, element::kChannel);
        w.Number(attr::kRxFreqNdx, c.rxFreqIndex);
        w.Number(attr::kRxCode, c.rxCode);
        w.Number(attr::kTxFreqNdx, c.txFreqIndex);
        w.Number(attr::kTxCode, c.txCode);
        w.Number(attr::kRxBw, c.rxBandwidth);
        w.Number(attr::kTxBw, c.txBandwidth);
        w.Number(attr::kTalkaroundPower, c.talkaroundPower);
        w.Number(attr::kRepeaterPower, c.repeaterPower);
        w.Number(attr::kRepeater, c.repeater);
        w.Number(attr::kAutoScan, c.autoScan);
        w.Number(attr::kScrambleCode, c.scrambleCode);
        w.Text(attr::kName, FieldText(c.name));
        w.Number(attr::kDisableChannel, c.disabled);
        w.Number(attr::kTalkaroundScan, c.talkaroundScan);
        w.Number(attr::kInScanlist, cp.InScanList(slot) ? 1 : 0);
        w.CloseEmptyTag();
        w.LineBreak();
    }
    w.EndTag(1, element::kChannels);
}

void WriteFrequencies(ProfileTextWriter& w, const VirtualCP& cp)
{
    w.StartTag(1, element::kFrequencies);
    const int records = std::min<int>(cp.frequencyCount, VirtualCP::kMaxFrequencies);
    for (int i = 0; i < records; ++i) {
        const VirtualCP::Frequency& f = cp.frequencies[static_cast<std::size_t>(i)];
        w.OpenTag(2, element::kFrequency);
        w.Number(attr::kFreq, VirtualCP::FrequencyHz(f, cp.synthBase));
        w.Number(attr::kBandwidth, f.bandwidth & 0x03u);
        w.Number(attr::kPowerLevel, f.powerLevel & 0x03u);
        w.Number(attr::kCompanderLleMode, f.compander);
        w.CloseEmptyTag();
        w.LineBreak();
    }
    w.EndTag(1, element::kFrequencies);
}

// The frequency rule on the text just built and parsed: its frequency elements are exactly
// the image's records 0 to frequencyCount - 1 in hertz, so the rule is applied to those values
// instead of parsing the text a second time.
bool HoldsMURSFrequency(const VirtualCP& cp)
{
    for (int i = 0; i < cp.frequencyCount && i < VirtualCP::kMaxFrequencies; ++i) {
        if (IsMURSFrequency(
                VirtualCP::FrequencyHz(cp.frequencies[static_cast<std::size_t>(i)], cp.synthBase)))
            return true;
    }
    return false;
}

// --- text to image ---

// The attribute's text; an absent attribute reads as empty text.
std::string AttributeText(const xml::Node& e, const char* name)
{
    return e.GetAttribute(name).value_or(std::string{});
}

// Leading decimal digits as an unsigned number; no digits give 0. Digits beyond 32 bits wrap,
// as the field the number goes to keeps only its low bits anyway.
std::uint32_t ReadNumber(const xml::Node& e, const char* name)
{
    const std::string text = AttributeText(e, name);
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::uint8_t ReadByte(const xml::Node& e, const char* name)
{
    return static_cast<std::uint8_t>(ReadNumber(e, name));
}

// A flag is set exactly when its text is "1".
std::uint8_t ReadFlag(const xml::Node& e, const char* name)
{
    return AttributeText(e, name) == "1" ? 1 : 0;
}

// The first character of the text in the radio's code page (0 for empty text).
char ReadChar(const xml::Node& e, const char* name)
{
    const std::string bytes = Utf8ToAnsi(AttributeText(e, name));
    return bytes.empty() ? '\0' : bytes[0];
}

// Clears the field, then stores as many characters as it holds.
template <std::size_t N> void ReadChars(const xml::Node& e, const char* name, std::array<char, N>& field)
{
    const std::string bytes = Utf8ToAnsi(AttributeText(e, name));
    field.fill('\0');
    std::copy_n(bytes.begin(), std::min(bytes.size(), N), field.begin());
}

// The character "%X" makes of the number first: the image holds versions as one hex digit.
char ReadHexDigitChar(const xml::Node& e, const char* name)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(ReadNumber(e, name)));
    return digits[0];
}

void ReadModel(const xml::Node& e, VirtualCP& cp)
{
    cp.model = ModelCode::FromText(Utf8ToAnsi(AttributeText(e, attr::kModel))).Image();
}

// The element a query must find; a profile without it cannot be converted.
xml::Node RequiredElement(const xml::Document& doc, const char* xpath, const char* place)
{
    xml::Node node = doc.SelectSingleNode(xpath);
    if (!node)
        throw CZantTrelkException(kMsgUnknownError, place, 3,
                                  CZantTrelkException::PlatformErrorText("Required element missing",
                                                                         std::string("No match for ") + xpath,
                                                                         place));
    return node;
}

// The next element after node among its siblings (comments and other non-elements skipped).
xml::Node NextElement(const xml::Node& node)
{
    xml::Node next = node.NextSibling();
    while (next && next.Type() != xml::NodeType::Element)
        next = next.NextSibling();
    return next;
}

// The elements from the first match of xpath on, through its next siblings, at most limit.
template <typename Visit>
void ForEachFromFirstMatch(const xml::Document& doc, const char* xpath, int limit, Visit visit)
{
    xml::Node node = doc.SelectSingleNode(xpath);
    for (int index = 0; node && index < limit; ++index, node = NextElement(node))
        visit(index, node);
}

void ReadFactorySetting(const xml::Node& e, VirtualCP& cp)
{
    cp.cloneCompatibility = ReadByte(e, attr::kSerialCloneCompatibility);
    cp.firmwarePhase = ReadChar(e, attr::kFirmwarePhase);
    cp.firmwareVersion = ReadHexDigitChar(e, attr::kFirmwareVersion);
    cp.firmwareRevision = ReadHexDigitChar(e, attr::kFirmwareRevision);
    cp.codeplugPhase = ReadChar(e, attr::kCodeplugPhase);
    cp.codeplugVersion = ReadByte(e, attr::kCodeplugVersion);
    cp.codeplugDevVersion = ReadByte(e, attr::kCodeplugDevVersion);
    ReadModel(e, cp);
    ReadChars(e, attr::kSerial, cp.serial);
    cp.synthBase = ReadNumber(e, attr::kSynthBaseIntPart);
}

void ReadLimit(const xml::Node& e, VirtualCP& cp)
{
    for (const LimitField& field : kLimitFields) {
        const std::uint32_t value = field.flag ? ReadFlag(e, field.name) : ReadNumber(e, field.name);
        if (field.byteField != nullptr)
            cp.*field.byteField = static_cast<std::uint8_t>(value);
        else
            cp.*field.wordField = value;
    }
}

void ReadSetting(const xml::Node& e, VirtualCP& cp)
{
    ReadChars(e, attr::kPassword, cp.password);
    cp.timeOut = ReadByte(e, attr::kTimeoutTimer);
    cp.voxLevel = ReadByte(e, attr::kVoxLevel);
    cp.ivoxLevel = ReadByte(e, attr::kIvolLevel);
    cp.microphoneGain = ReadByte(e, attr::kMicrophoneGain);
    cp.accessoryMicrophoneGain = ReadByte(e, attr::kAccessoryMicrophoneGain);
    cp.channelsInUse = ReadByte(e, attr::kNumberChannels);
    cp.voiceLanguage = ReadByte(e, attr::kVoiceLanguage);
    cp.backlightTime = ReadByte(e, attr::kBacklightTimeout);
    cp.callTone = ReadByte(e, attr::kCallTone);
    for (const ButtonField& button : kButtonFields)
        cp.SetButtonNibble(button.nibble, static_cast<std::uint8_t>(ReadNumber(e, button.name) % 16u));
    if (cp.codeCount > kCustomPLCodeCount) {
        for (int i = 0; i < VirtualCP::kCustomCodeCount; ++i)
            cp.customPL[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(ReadNumber(e, CustomCodeName(kFirstCustomPL + i).c_str()));
    }
    if (cp.codeCount > kCustomDPLCodeCount) {
        for (int i = 0; i < VirtualCP::kCustomCodeCount; ++i)
            cp.customDPL[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(ReadNumber(e, CustomCodeName(kFirstCustomDPL + i).c_str()));
    }
    ReadChars(e, attr::kPowerupString, cp.powerUpText);
    cp.ledsOff = ReadFlag(e, attr::kDisableLED);
    cp.factoryDefaultBlocked = ReadFlag(e, attr::kDisableRestoreFactoryDefault);
    cp.backlightOn = ReadFlag(e, attr::kBacklightEnabled);
    cp.reverseBurst = ReadFlag(e, attr::kReverseBurst);
    cp.batteryType = ReadFlag(e, attr::kBatteryType);
    cp.batterySaveOff = ReadFlag(e, attr::kDisableBatterySave);
    cp.rogerBeep = ReadFlag(e, attr::kRogerBeepTone);
    cp.scrambleButtonMode = ReadFlag(e, attr::kDisableSelectableScramble);
    cp.keypadLock = ReadFlag(e, attr::kKeypadLock);
    cp.keypadBeep = ReadFlag(e, attr::kKeypadBeep);
}

void ReadChannel(const xml::Node& e, int slot, VirtualCP& cp, const RadioInfo& info)
{
    VirtualCP::Channel& c = cp.channels[static_cast<std::size_t>(slot)];
    c.rxFreqIndex = ReadByte(e, attr::kRxFreqNdx);
    c.rxCode = ReadByte(e, attr::kRxCode);
    c.txFreqIndex = ReadByte(e, attr::kTxFreqNdx);
    c.txCode = ReadByte(e, attr::kTxCode);
    c.scrambleCode = ReadByte(e, attr::kScrambleCode);
    c.rxBandwidth = ReadFlag(e, attr::kRxBw);
    c.txBandwidth = ReadFlag(e, attr::kTxBw);
    c.talkaroundPower = ReadFlag(e, attr::kTalkaroundPower);
    c.repeaterPower = ReadFlag(e, attr::kRepeaterPower);
    c.repeater = ReadFlag(e, attr::kRepeater);
    c.autoScan = ReadFlag(e, attr::kAutoScan);
    c.disabled = ReadFlag(e, attr::kDisableChannel);
    c.talkaroundScan = ReadFlag(e, attr::kTalkaroundScan);
    ReadChars(e, attr::kName, c.name);
    cp.SetInScanList(slot, ReadNumber(e, attr::kInScanlist) != 0);
    // Radios before codeplug version 3 know neither disabled channels nor talkaround scan.
    if (info.codeplugVersion < 3) {
        c.disabled = 0;
        c.talkaroundScan = 0;
    }
}

void ReadFrequency(const xml::Node& e, VirtualCP::Frequency& f, std::uint32_t synthBase)
{
    VirtualCP::SetFrequencyHz(f, ReadNumber(e, attr::kFreq), synthBase);
    f.bandwidth = ReadByte(e, attr::kBandwidth);
    f.powerLevel = ReadByte(e, attr::kPowerLevel);
    f.compander = ReadByte(e, attr::kCompanderLleMode);
}

// Low power only on the 2 W frequencies of a power class 4 radio: every such entry with a power
// level other than 0 gets 0, and so do the talkaround power of the channels receiving on it and
// the repeater power of the channels transmitting on it. The user is told once.
void TakeHighPowerFrom2WFrequencies(xml::Document& doc, IPrompt& prompt)
{
    bool told = false;
    const xml::NodeList frequencies = doc.SelectNodes("//dfns:frequencies/dfns:frequency");
    for (std::size_t i = 0; i < frequencies.Length(); ++i) {
        xml::Node frequency = frequencies.Item(i);
        const std::uint32_t hz = ReadNumber(frequency, attr::kFreq);
        const auto powerLevel = static_cast<std::uint16_t>(ReadNumber(frequency, attr::kPowerLevel));
        if (powerLevel == 0 || !Is2WFrequency(hz))
            continue;
        if (!told) {
            text::ShowMessage(prompt, kMsgHighPowerConverted, kPromptOk | kPromptWarning);
            told = true;
        }
        frequency.SetAttribute(attr::kPowerLevel, "0");

        const int index = static_cast<int>(i);
        // The channels receiving or transmitting on entry i.
        const std::string query =
            text::Format("//dfns:channels/dfns:channel[@rx_freq_ndx = '%d'] |                                "
                         "    //dfns:channels/dfns:channel[@tx_freq_ndx = '%d']",
                         index, index);
        for (xml::Node channel : doc.SelectNodes(query)) {
            if (ReadNumber(channel, attr::kRxFreqNdx) == i &&
                ReadNumber(channel, attr::kTalkaroundPower) != 0)
                channel.SetAttribute(attr::kTalkaroundPower, "0");
            if (ReadNumber(channel, attr::kTxFreqNdx) == i && ReadNumber(channel, attr::kRepeaterPower) != 0)
                channel.SetAttribute(attr::kRepeaterPower, "0");
        }
    }
}

// A new document with the profile prefix bound, as every conversion uses.
xml::Document NewProfileDocument(const char* place)
{
    try {
        xml::Document doc;
        doc.SetSelectionNamespaces(format::kProfileSelectionNamespaces);
        return doc;
    } catch (const std::exception&) {
        throw CZantTrelkException(kMsgNoXmlDocument, place, 1, "create XML document failed");
    }
}

// Parses text into doc; a text that does not parse cannot be converted.
void LoadProfileText(xml::Document& doc, std::string_view text, const char* place)
{
    if (doc.LoadXml(text))
        return;
    const xml::ParseError& error = doc.GetParseError();
    const std::string where =
        text::Format("Line: %ld, Pos: %ld\nSRC: %s", error.line, error.linePos, error.srcText.c_str());
    throw CZantTrelkException(kMsgUnknownError, place, 2,
                              CZantTrelkException::PlatformErrorText(error.reason, where, place));
}

// Runs body with the data layer's error convention: a CZantTrelkException passing through
// gains the place, an XML layer error becomes one with message 131.
template <typename Body> auto WithDataLayerErrors(const char* place, Body body)
{
    try {
        return body();
    } catch (CZantTrelkException& e) {
        e.AddCatched(place, 9);
        throw;
    } catch (const xml::XmlException& e) {
        throw CZantTrelkException(
            kMsgUnknownError, place, 10,
            CZantTrelkException::PlatformErrorText(e.Message(), e.Description(), e.Source()));
    }
}

// The profile text parsed into a new document with high power taken from its 2 W
// frequencies; failures carry the place of the 2 W edit.
xml::Document ParseAndEditFor2w(std::string_view text, IPrompt& prompt)
{
    return WithDataLayerErrors(kPlaceEditFrequencyFor2w, [&] {
        xml::Document doc = NewProfileDocument(kPlaceEditFrequencyFor2w);
        LoadProfileText(doc, text, kPlaceEditFrequencyFor2w);
        TakeHighPowerFrom2WFrequencies(doc, prompt);
        return doc;
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------

bool CDataAdaptor::IsValidSerial(std::span<const char, 10> serial)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto upperNotO = [&](char c) { return upper(c) && c != 'O'; };
    auto upperNotOI = [&](char c) { return upperNotO(c) && c != 'I'; };
    for (int i = 0; i < 10; ++i) {
        const char c = serial[static_cast<std::size_t>(i)];
        bool ok = false;
        if (i < 3)
            ok = digit(c);
        else if (i == 3)
            ok = upperNotO(c);
        else if (i < 6)
            ok = upperNotOI(c);
        else if (i == 6)
            ok = digit(c) || upper(c);
        else
            ok = digit(c) || upperNotOI(c);
        if (!ok)
            return false;
    }
    return true;
}

void CDataAdaptor::MakeChannelNamesUnique(VirtualCP& cp)
{
    const int count = std::min<int>(cp.channelCount, VirtualCP::kMaxChannels);
    auto nameOf = [&cp](int slot) -> std::array<char, 8>& {
        return cp.channels[static_cast<std::size_t>(slot)].name;
    };
    auto taken = [&](const std::array<char, 8>& name) {
        for (int s = 0; s < count; ++s) {
            if (nameOf(s) == name)
                return true;
        }
        return false;
    };

    // One counter for the whole pass, so generated names never repeat.
    int counter = 1;
    for (int i = 1; i < count; ++i) {
        for (int k = 0; k < i; ++k) {
            if (nameOf(i) != nameOf(k))
                continue;
            std::array<char, 8> candidate{};
            do {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, counter < 10 ? "CHAN 0%d" : "CHAN %d", counter);
                candidate.fill('\0');
                std::copy_n(buffer, std::min<std::size_t>(std::strlen(buffer), candidate.size()),
                            candidate.begin());
                ++counter;
            } while (taken(candidate));
            nameOf(i) = candidate;
        }
    }
}

std::string CDataAdaptor::BuildProfileText(const VirtualCP& cp)
{
    ProfileTextWriter w;
    w.Reserve(16 * 1024);
    w.StartDocument(element::kZantProfile, format::kProfileNamespace);
    WriteFactorySetting(w, cp);
    WriteLimit(w, cp);
    WriteSetting(w, cp);
    WriteChannels(w, cp);
    WriteFrequencies(w, cp);
    w.EndDocument(element::kZantProfile);
    return w.Take();
}

bool CDataAdaptor::VirtualCP2XML(VirtualCP& cp, std::string& outText, IPrompt& prompt)
{
    xml::Document doc;
    return VirtualCP2XML(cp, outText, doc, prompt);
}

bool CDataAdaptor::VirtualCP2XML(VirtualCP& cp, std::string& outText, xml::Document& outDocument,
                                 IPrompt& prompt)
{
    if (!IsValidSerial(cp.serial)) {
        text::ShowMessage(prompt, kMsgInvalidSerial, kPromptOk | kPromptError);
        return false;
    }
    // No supported radio has more slots than the image; such counts mean the read went wrong,
    // and a profile built from them would not describe the radio.
    if (cp.channelCount > VirtualCP::kMaxChannels || cp.frequencyCount > VirtualCP::kMaxFrequencies) {
        text::ShowMessage(prompt, kMsgCodeplugCorrupted, kPromptOk | kPromptError);
        return false;
    }

    MakeChannelNamesUnique(cp);
    outText = BuildProfileText(cp);

    outDocument = NewProfileDocument(kPlaceVirtualCP2XML);
    if (!outDocument.LoadXml(outText)) {
        text::ShowMessage(prompt, kMsgCodeplugCorrupted, kPromptOk | kPromptError);
        return false;
    }
    if (HoldsMURSFrequency(cp)) {
        text::ShowMessage(prompt, kMsgInvalidFrequency, kPromptOk | kPromptError);
        return false;
    }
    return true;
}

bool CDataAdaptor::XML2VirtualCP(const std::string& text, VirtualCP& cp, const RadioInfo& info,
                                 IPrompt& prompt)
{
    return WithDataLayerErrors(kPlaceXML2VirtualCP, [&] {
        // For a power class 4 radio the 2 W edit parses the text and edits that document in
        // place: the same document as serializing the edit and parsing it again, without the
        // second parse. A failure on the way reports the edit's place first, as the edit run
        // on its own would.
        xml::Document doc = info.PowerClass() == 4 ? ParseAndEditFor2w(text, prompt)
                                                   : NewProfileDocument(kPlaceXML2VirtualCP);
        if (info.PowerClass() != 4)
            LoadProfileText(doc, text, kPlaceXML2VirtualCP);

        ReadFactorySetting(RequiredElement(doc, "//dfns:factory_setting", kPlaceXML2VirtualCP), cp);
        ReadLimit(RequiredElement(doc, "//dfns:limit", kPlaceXML2VirtualCP), cp);
        ReadSetting(RequiredElement(doc, "//dfns:setting", kPlaceXML2VirtualCP), cp);

        ForEachFromFirstMatch(doc, "//dfns:preset", 2, [&](int index, const xml::Node& preset) {
            cp.presetChannel[static_cast<std::size_t>(index)] = ReadByte(preset, attr::kPresetChannel);
        });
        ForEachFromFirstMatch(
            doc, "//dfns:channel", VirtualCP::kMaxChannels,
            [&](int slot, const xml::Node& channel) { ReadChannel(channel, slot, cp, info); });
        ForEachFromFirstMatch(
            doc, "//dfns:frequency", VirtualCP::kMaxFrequencies, [&](int index, const xml::Node& frequency) {
                ReadFrequency(frequency, cp.frequencies[static_cast<std::size_t>(index)], cp.synthBase);
            });
        return true;
    });
}

void CDataAdaptor::EditFrequencyFor2w(std::string& text, IPrompt& prompt)
{
    const xml::Document doc = ParseAndEditFor2w(text, prompt);
    WithDataLayerErrors(kPlaceEditFrequencyFor2w, [&] { text = doc.Xml(); });
}

} // namespace trelk
