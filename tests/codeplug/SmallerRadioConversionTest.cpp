// The conversion of an image for a radio of smaller capacity or of the rotary kind.
#include "codeplug/SmallerRadioConversion.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/VirtualCP.h"
#include "platform/text/MessageIds.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

// A 19-channel image of the given model with every channel in use, codes 1..19 on receive
// and 200 + slot on transmit, the presets on channels 17 and 18 and every button set.
VirtualCP Image(const char* model)
{
    VirtualCP image;
    image.Reset();
    image.model = ModelCode::FromText(model).Image();
    image.channelCount = 19;
    image.channelsInUse = 19;
    for (std::size_t slot = 0; slot < image.channels.size(); ++slot) {
        image.channels[slot].rxCode = static_cast<std::uint8_t>(slot + 1);
        image.channels[slot].txCode = static_cast<std::uint8_t>(200 + slot);
    }
    image.presetChannel = {17, 18};
    for (int button = 0; button < 10; ++button)
        image.SetButtonNibble(button, 7);
    return image;
}

RadioInfo Radio(const char* model, std::uint8_t codeCount = 255)
{
    RadioInfo radio;
    radio.model = ModelCode::FromText(model).Image();
    radio.codeCount = codeCount;
    return radio;
}

TEST(SmallerRadioConversion, PlanAsksOnlyForACutOrLostButtons)
{
    struct Case {
        const char* image;
        const char* radio;
        bool cut, clearButtons;
    };
    const Case cases[] = {
        {"KUD41904", "KUD41904", false, false},
        {"KUD41904", "KUR40804", true, true},
        {"KUD41904", "KUD40804", true, false},
        {"KUD40804", "KUD41904", false, false}, // a larger radio needs nothing
        {"KUD41904", "KUR51904", false, true},
        {"KUR41904", "KUR51904", false, false},
        {"KUR51904", "KUD41904", false, false}, // a rotary image loses nothing in a display radio
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " into " + c.radio);
        const auto plan = SmallerRadioConversion::Plan(Image(c.image), Radio(c.radio));
        EXPECT_EQ(plan.cutChannels, c.cut);
        EXPECT_EQ(plan.clearDisplayButtons, c.clearButtons);
        EXPECT_EQ(plan.question, c.cut || c.clearButtons ? kMsgConvertToSmallerRadio : 0);
    }
}

TEST(SmallerRadioConversion, CutToTheRadioOnlyWhenAgreed)
{
    const RadioInfo radio = Radio("KUR40804", 204);
    for (bool agreed : {true, false}) {
        SCOPED_TRACE(agreed ? "agreed" : "refused");
        VirtualCP image = Image("KUD41904");
        const auto plan = SmallerRadioConversion::Plan(image, radio);
        plan.Apply(image, agreed);
        // Codes the radio does not know become 1 either way.
        EXPECT_EQ(image.channels[4].txCode, 204) << "the radio's highest code fits";
        EXPECT_EQ(image.channels[5].txCode, 1);
        EXPECT_EQ(image.channels[7].txCode, 1);
        EXPECT_EQ(image.channels[7].rxCode, 8);
        if (agreed) {
            EXPECT_EQ(image.channelCount, 8);
            EXPECT_EQ(image.channelsInUse, 8);
            EXPECT_EQ(image.channels[8].rxCode, 0) << "slots above the radio's capacity are cleared";
            EXPECT_EQ(image.channels[18].rxCode, 0);
            EXPECT_EQ(image.presetChannel[0], 0);
            EXPECT_EQ(image.presetChannel[1], 1);
            for (int button :
                 {VirtualCP::kUpperRightButton, VirtualCP::kLowerLeftButton, VirtualCP::kLowerRightButton})
                EXPECT_EQ(image.ButtonNibble(button), 0) << button;
            EXPECT_EQ(image.ButtonNibble(0), 7) << "the buttons a rotary radio has stay";
        } else {
            EXPECT_EQ(image.channelCount, 19);
            EXPECT_EQ(image.channels[18].rxCode, 19);
            EXPECT_EQ(image.presetChannel[0], 17);
            EXPECT_EQ(image.ButtonNibble(VirtualCP::kUpperRightButton), 7);
        }
    }
}

} // namespace
} // namespace trelk
