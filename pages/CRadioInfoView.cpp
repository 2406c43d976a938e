#include "pages/CRadioInfoView.h"

#include "model/ProductSettings.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <cinttypes>

namespace trelk::pages {

namespace {

// Rows of label and read-only value, 30 pixels apart; label and value share their top so
// that a hidden row collapses as one.
constexpr int kRowTop = 60;
constexpr int kRowStep = 30;
constexpr Rect Label(int row)
{
    return {20, kRowTop + row * kRowStep, 200, 22};
}
constexpr Rect Value(int row)
{
    return {230, kRowTop + row * kRowStep, 210, 22};
}

constexpr ControlTemplate kControls[] = {
    {CRadioInfoView::kTitle, ControlKind::HeadingBand, {15, 15, 440, 28}, kStyleNone, kMsgRadioInformation},
    {1001, ControlKind::Label, Label(0), kAlignRight, kMsgRegionalCode},
    {CRadioInfoView::kRegionalCode, ControlKind::Edit, Value(0), kStyleNone, 0},
    {1002, ControlKind::Label, Label(1), kAlignRight, kMsgSerialNumber},
    {CRadioInfoView::kSerialNumber, ControlKind::Edit, Value(1), kStyleNone, 0},
    {1003, ControlKind::Label, Label(2), kAlignRight, kMsgFirmwareVersion},
    {CRadioInfoView::kFirmwareVersion, ControlKind::Edit, Value(2), kStyleNone, 0},
    {1004, ControlKind::Label, Label(3), kAlignRight, kMsgCodeplugVersion},
    {CRadioInfoView::kCodeplugVersion, ControlKind::Edit, Value(3), kStyleNone, 0},
    {1005, ControlKind::Label, Label(4), kAlignRight, kMsgFrequencyRange},
    {CRadioInfoView::kFrequencyRange, ControlKind::Edit, Value(4), kStyleNone, 0},
    {1008, ControlKind::Label, Label(5), kAlignRight | kTemplateOnly, kMsgRxFrequencyRange},
    {CRadioInfoView::kRxFrequencyRange, ControlKind::Edit, Value(5), kTemplateOnly, 0},
    {1007, ControlKind::Label, Label(6), kAlignRight | kTemplateOnly, kMsgTxFrequencyRange},
    {CRadioInfoView::kTxFrequencyRange, ControlKind::Edit, Value(6), kTemplateOnly, 0},
    {1006, ControlKind::Label, Label(7), kAlignRight, kMsgMaximumChannel},
    {CRadioInfoView::kMaximumChannel, ControlKind::Edit, Value(7), kStyleNone, 0},
};

// The receive range comes before the transmit range.
constexpr LayoutEntry kLayout[] = {
    {CRadioInfoView::kTitle, LayoutKind::Heading},
    {1001},
    {CRadioInfoView::kRegionalCode},
    {1002},
    {CRadioInfoView::kSerialNumber},
    {1003},
    {CRadioInfoView::kFirmwareVersion},
    {1004},
    {CRadioInfoView::kCodeplugVersion},
    {1005},
    {CRadioInfoView::kFrequencyRange},
    {1008},
    {CRadioInfoView::kRxFrequencyRange},
    {1007},
    {CRadioInfoView::kTxFrequencyRange},
    {1006},
    {CRadioInfoView::kMaximumChannel},
    {0},
};

// A range row: its label, its value field and the limit attributes it shows.
struct RangeRow {
    ControlId label;
    ControlId value;
    const char* start;
    const char* end;
};
constexpr RangeRow kRanges[] = {
    {1005, CRadioInfoView::kFrequencyRange, "start_freq", "end_freq"},
    {1008, CRadioInfoView::kRxFrequencyRange, "rx_start_freq", "rx_end_freq"},
    {1007, CRadioInfoView::kTxFrequencyRange, "tx_start_freq", "tx_end_freq"},
};

// A version text: the phase letter(s) followed by two two-digit numbers ("R01.05").
std::string VersionText(const CDataItem& factory, const char* phase, const char* major, const char* minor)
{
    return factory.GetAttributeText(phase) + text::Format("%02" PRId64 ".%02" PRId64,
                                                          factory.GetAttributeNumber(major),
                                                          factory.GetAttributeNumber(minor));
}

// Hertz as megahertz with six decimals, by whole-number arithmetic so no value is rounded.
std::string Megahertz(std::int64_t hertz, const std::string& separator)
{
    const char* sign = hertz < 0 ? "-" : "";
    const std::uint64_t magnitude =
        hertz < 0 ? static_cast<std::uint64_t>(-hertz) : static_cast<std::uint64_t>(hertz);
    return sign + std::to_string(magnitude / 1000000) + separator +
           text::Format("%06" PRIu64, magnitude % 1000000);
}

} // namespace

CRadioInfoView::CRadioInfoView() : CBaseView(PageKind::RadioInfo, kControls, kLayout) {}

std::string CRadioInfoView::FormatFrequencyRange(const std::string& startAttribute,
                                                 const std::string& endAttribute) const
{
    const CDataItem limit = Root().GetChildByName("limit");
    // The attributes hold 32-bit numbers of hertz.
    const auto start = static_cast<std::int32_t>(limit.GetAttributeNumber(startAttribute));
    const auto end = static_cast<std::int32_t>(limit.GetAttributeNumber(endAttribute));
    const std::string& separator = Site().Settings().DecimalSeparator();
    return Megahertz(start, separator) + " - " + Megahertz(end, separator);
}

void CRadioInfoView::LoadData()
{
    Form& form = GetForm();
    for (const ControlTemplate& control : kControls) {
        if (control.kind == ControlKind::Edit)
            form.SetReadOnly(control.id, true);
    }
    ApplyVisibility(Info().visibilityKey);

    const CDataItem factory = Root().GetChildByName("factory_setting");
    const std::string model = factory.GetAttributeText("model");
    form.SetText(kRegionalCode, model.size() >= 2 ? model.substr(model.size() - 2) : model);
    form.SetText(kSerialNumber, factory.GetAttributeText("serial"));
    form.SetText(kFirmwareVersion,
                 VersionText(factory, "firmware_phase", "firmware_version", "firmware_revision"));
    form.SetText(kCodeplugVersion,
                 VersionText(factory, "codeplug_phase", "codeplug_version", "codeplug_dev_version"));

    // A hidden range is left empty and its attributes unread. The receive and transmit
    // ranges come from the model templates only; a profile read from a radio lacks them, so
    // their rows go when the attributes are missing instead of failing the page.
    const CDataItem limit = Root().GetChildByName("limit");
    bool hidRow = false;
    for (const RangeRow& row : kRanges) {
        if (!form.IsVisible(row.value))
            continue;
        const bool optional = form.Get(row.value).HasStyle(kTemplateOnly);
        if (optional &&
            (!limit.Element().HasAttribute(row.start) || !limit.Element().HasAttribute(row.end))) {
            form.SetVisible(row.label, false);
            form.SetVisible(row.value, false);
            hidRow = true;
            continue;
        }
        form.SetText(row.value, FormatFrequencyRange(row.start, row.end));
    }
    if (hidRow)
        Recollapse();
    form.SetText(kMaximumChannel, std::to_string(limit.GetAttributeNumber("maxChannels")));
}

} // namespace trelk::pages
