#include "model/ModelRules.h"

#include "model/CDataItem.h"
#include "model/ProductSettings.h"
#include "model/ProfileFormat.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/xml/Document.h"
#include "platform/xml/XmlError.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace trelk {

namespace {

constexpr std::array<std::uint64_t, 5> kMursFrequencies = {151820000, 151880000, 151940000, 154570000,
                                                           154600000};

constexpr std::array<std::uint64_t, 18> k2WFrequencies = {
    467762500, 467812500, 467850000, 467875000, 467900000, 467925000, 462762500, 462787500, 462812500,
    462837500, 462862500, 462887500, 462912500, 467787500, 467837500, 467862500, 467887500, 467912500};

std::string_view LastTwo(std::string_view model)
{
    return model.size() < 2 ? std::string_view{} : model.substr(model.size() - 2);
}

char At(std::string_view model, size_t position)
{
    return model.size() >= position ? model[position - 1] : '\0';
}

namespace el = format::element;
namespace at = format::attr;

std::string ModelCode(const CDataItem& root)
{
    return xml::TypedValueToText(root.GetChildByName(el::kFactorySetting).GetAttributeValue(at::kModel));
}

int NumberChannels(const CDataItem& root)
{
    return static_cast<int>(root.GetChildByName(el::kSetting).GetAttributeNumber(at::kNumberChannels));
}

// Runs a query and adds its name to the trail of a data-layer exception passing through.
template <typename Body> auto Named(const char* name, Body&& body) -> decltype(body())
{
    try {
        return body();
    } catch (CZantTrelkException& e) {
        e.AddCatched(name, 1);
        throw;
    }
}

// A fix-up whose failure is shown as the message of the exception, not passed on.
template <typename Body> void ShowingFailures(IPrompt& prompt, Body&& body)
{
    try {
        body();
    } catch (const CZantTrelkException& e) {
        prompt.Show(text::Message(e.MessageId()), kPromptOk | kPromptError, e.MessageId());
    }
}

// One write through the data item; the fix-ups do not examine the script's answer.
void Write(const CDataItem& item, const char* attribute, std::int32_t value)
{
    int messageNumber = 0;
    int messageStyle = 0;
    item.SetAttributeValue(attribute, xml::TypedValue(value), 0, messageNumber, messageStyle);
}

template <typename Visit> void ForEachChild(const CDataItem& list, Visit&& visit)
{
    const int count = list.GetChildCount();
    for (int i = 0; i < count; ++i) {
        CDataItem child = list.GetChildByIndex(i);
        if (child.IsBound() && child.Element().Type() == xml::NodeType::Element)
            visit(child);
    }
}

} // namespace

bool IsDisplayModelCode(std::string_view model)
{
    char kind = At(model, 3);
    return kind == 'D' || kind == 'd';
}

bool IsRotaryModelCode(std::string_view model)
{
    return At(model, 3) == 'R';
}

bool IsFourFiveWattModelCode(std::string_view model)
{
    char power = At(model, 4);
    return power == '4' || power == '5';
}

bool IsFourFiveWattRotaryModelCode(std::string_view model)
{
    return IsRotaryModelCode(model) && IsFourFiveWattModelCode(model);
}

bool IsRepeaterModelCode(std::string_view model)
{
    // Digits have no case, so "either case" only matters for codes that carry letters there.
    std::string_view tail = LastTwo(model);
    return tail == "70" || tail == "73";
}

bool IsNarrowbandMarketModelCode(std::string_view model)
{
    std::string_view tail = LastTwo(model);
    return tail == "00" || tail == "04" || tail == "70";
}

bool IsMURSFrequency(std::uint64_t hertz)
{
    return std::find(kMursFrequencies.begin(), kMursFrequencies.end(), hertz) != kMursFrequencies.end();
}

std::span<const std::uint64_t> TwoWattFrequencies()
{
    return k2WFrequencies;
}

bool Is2WFrequency(std::uint64_t hertz)
{
    return std::find(k2WFrequencies.begin(), k2WFrequencies.end(), hertz) != k2WFrequencies.end();
}

bool IsCodeplugVersionSupported(std::string_view phase, int version, int maxSupported)
{
    return phase == "D" || maxSupported >= version;
}

void ReportUnsupportedRegion(int regionCode, const std::map<int, std::string>& modelRegions, IPrompt& prompt)
{
    auto found = modelRegions.find(regionCode);
    if (found == modelRegions.end() || found->second.empty()) {
        text::ShowMessage(prompt, kMsgProfileRegionUnsupported, kPromptOk | kPromptWarning);
        return;
    }
    std::string message = text::Message(kMsgProfileRegionUnsupported) + " " +
                          text::FormatMessage(kMsgUseProfileEdition, found->second.c_str());
    prompt.Show(message, kPromptOk | kPromptWarning, kMsgProfileRegionUnsupported);
}

bool IsCodeplugVersionSupported(std::string_view phase, int version)
{
    return IsCodeplugVersionSupported(phase, version, CurrentProductSettings().GetMaxCodeplugVersion());
}

void ReportUnsupportedRegion(int regionCode)
{
    ReportUnsupportedRegion(regionCode, CurrentProductSettings().ModelRegions(), CurrentPrompt());
}

bool CheckMURFreq(const std::string& profileText)
{
    xml::Document document;
    document.SetSelectionNamespaces(format::kSettingsSelectionNamespaces);
    if (!document.LoadXml(profileText))
        return false;
    for (const xml::Node& frequency : document.SelectNodes("//dfns:frequencies/*")) {
        // The leading decimal digits, as a C library would read them: trailing junk does not
        // hide a MURS frequency.
        std::string value = frequency.GetAttribute(at::kFreq).value_or(std::string());
        const char* begin = value.c_str();
        while (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n')
            ++begin;
        std::uint64_t hertz = 0;
        auto [last, error] = std::from_chars(begin, value.c_str() + value.size(), hertz);
        if (error == std::errc() && last != begin && IsMURSFrequency(hertz))
            return false;
    }
    return true;
}

bool IsDisplayModel(const CDataItem& root)
{
    return Named("IsDisplayModel", [&] { return IsDisplayModelCode(ModelCode(root)); });
}

bool IsRepeaterModel(const CDataItem& root)
{
    return Named("IsRepeaterModel", [&] { return IsRepeaterModelCode(ModelCode(root)); });
}

int GetEnabledChannelCount(const CDataItem& root)
{
    return Named("GetEnabledChannelCount", [&] {
        const int numberChannels = NumberChannels(root);
        CDataItem channels = root.GetChildByName(el::kChannels);
        int enabled = 0;
        for (int i = 0; i < numberChannels; ++i) {
            CDataItem channel = channels.GetChildByIndex(i);
            if (!channel.IsBound())
                break;
            if (channel.GetAttributeNumber(at::kDisableChannel) == 0)
                ++enabled;
        }
        return enabled;
    });
}

bool AreChannelFrequenciesInRange(const CDataItem& root)
{
    CDataItem limit = root.GetChildByName(el::kLimit);
    const std::int64_t lower = limit.GetAttributeNumber(at::kStartFreq);
    const std::int64_t upper = limit.GetAttributeNumber(at::kEndFreq);
    const int numberChannels = NumberChannels(root);
    CDataItem channels = root.GetChildByName(el::kChannels);
    CDataItem frequencies = root.GetChildByName(el::kFrequencies);
    auto inRange = [&](const CDataItem& channel, const char* indexAttribute) {
        CDataItem frequency =
            frequencies.GetChildByIndex(static_cast<int>(channel.GetAttributeNumber(indexAttribute)));
        if (!frequency.IsBound() || frequency.Element().Type() != xml::NodeType::Element)
            return false;
        const std::int64_t hertz = frequency.GetAttributeNumber(at::kFreq);
        return hertz >= lower && hertz <= upper;
    };
    for (int i = 0; i < numberChannels; ++i) {
        CDataItem channel = channels.GetChildByIndex(i);
        if (!channel.IsBound())
            break;
        if (!inRange(channel, at::kTxFreqNdx) || !inRange(channel, at::kRxFreqNdx))
            return false;
    }
    return true;
}

bool AreChannelCodesWithin(const CDataItem& root, int highestCode)
{
    return HighestChannelCode(root) <= highestCode;
}

std::int64_t HighestChannelCode(const CDataItem& root)
{
    const int numberChannels = NumberChannels(root);
    CDataItem channels = root.GetChildByName(el::kChannels);
    std::int64_t highest = 0;
    for (int i = 0; i < numberChannels; ++i) {
        CDataItem channel = channels.GetChildByIndex(i);
        if (!channel.IsBound())
            break;
        highest = std::max(
            {highest, channel.GetAttributeNumber(at::kRxCode), channel.GetAttributeNumber(at::kTxCode)});
    }
    return highest;
}

void EnableRepeaterFeature(const CDataItem& root, IPrompt& prompt)
{
    ShowingFailures(prompt, [&] {
        if (IsFourFiveWattRotaryModelCode(ModelCode(root)))
            Write(root.GetChildByName(el::kLimit), at::kDisableRepeaterFeature, 0);
    });
}

void MarkFourFiveWattNonDisplay(const CDataItem& root, IPrompt& prompt)
{
    ShowingFailures(prompt, [&] {
        if (!IsFourFiveWattRotaryModelCode(ModelCode(root)))
            return;
        // Straight onto the node: this marker is not the script's business.
        xml::Node factory = root.GetChildByName(el::kFactorySetting).Element();
        try {
            factory.SetAttribute("Specific_Info", "4_5WNondisplay");
        } catch (const xml::XmlException& e) {
            throw CZantTrelkException(
                kMsgUnknownError, "MarkFourFiveWattNonDisplay", 1,
                CZantTrelkException::PlatformErrorText(e.Message(), e.Description(), e.Source()));
        }
    });
}

void ConvertToNarrowband(const CDataItem& root, IPrompt& prompt)
{
    if (!IsNarrowbandMarketModelCode(ModelCode(root)))
        return;
    bool written = false;
    auto clear = [&](const CDataItem& item, const char* attribute) {
        if (item.GetAttributeNumber(attribute) != 0) {
            Write(item, attribute, 0);
            written = true;
        }
    };
    ForEachChild(root.GetChildByName(el::kFrequencies),
                 [&](const CDataItem& f) { clear(f, at::kBandwidth); });
    ForEachChild(root.GetChildByName(el::kChannels), [&](const CDataItem& channel) {
        clear(channel, at::kRxBw);
        clear(channel, at::kTxBw);
    });
    if (written)
        text::ShowMessage(prompt, kMsgNarrowbandOnly, kPromptOk | kPromptInformation);
}

void SetWidebandCompander(const CDataItem& root)
{
    ForEachChild(root.GetChildByName(el::kFrequencies), [&](const CDataItem& frequency) {
        if (frequency.GetAttributeNumber(at::kBandwidth) == 1)
            Write(frequency, at::kCompanderLleMode, 3);
    });
}

void DisableVoiceChip(const CDataItem& root)
{
    CDataItem factory = root.GetChildByName(el::kFactorySetting);
    const std::int64_t version = factory.GetAttributeNumber(at::kCodeplugVersion);
    if (version == 3 && factory.GetAttributeNumber(at::kCodeplugDevVersion) == version &&
        IsFourFiveWattModelCode(ModelCode(root)))
        Write(root.GetChildByName(el::kLimit), at::kVoiceChipEnable, 0);
}

void ApplyModelFixups(const CDataItem& root, IPrompt& prompt)
{
    EnableRepeaterFeature(root, prompt);
    MarkFourFiveWattNonDisplay(root, prompt);
    ConvertToNarrowband(root, prompt);
    SetWidebandCompander(root);
    DisableVoiceChip(root);
    if (!AreChannelFrequenciesInRange(root))
        text::ShowMessage(prompt, kMsgFrequencyOutOfRange, kPromptOk | kPromptWarning);
}

} // namespace trelk
