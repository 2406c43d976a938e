// The model code read by its parts, from a profile's text and from a radio's image form.
#include "codeplug/ModelCode.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

TEST(ModelCode, PartsOfProfileTexts)
{
    struct Case {
        const char* text;
        char band, kind;
        int power, channels, region;
        bool display, rotary, fourOrFive, repeater, complete;
    };
    const Case cases[] = {
        {"KUD41904", 'U', 'D', 4, 19, 4, true, false, true, false, true},
        {"KVR50604", 'V', 'R', 5, 6, 4, false, true, true, false, true},
        {"KUR20400", 'U', 'R', 2, 4, 0, false, true, false, false, true},
        {"KUP50270", 'U', 'P', 5, 2, 70, false, false, true, true, true},
        {"KUP50273", 'U', 'P', 5, 2, 73, false, false, true, true, true},
        // The display test is exact: a lower-case kind is not a display radio here.
        {"KUd41904", 'U', 'd', 4, 19, 4, false, false, true, false, true},
        // A letter where a digit belongs counts as 0.
        {"KUDX1904", 'U', 'D', 0, 19, 4, true, false, false, false, true},
        // Short texts: the missing characters are zero.
        {"KUD4", 'U', 'D', 4, 0, 0, true, false, true, false, false},
        {"", '\0', '\0', 0, 0, 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ModelCode code = ModelCode::FromText(c.text);
        EXPECT_EQ(code.Band(), c.band);
        EXPECT_EQ(code.Kind(), c.kind);
        EXPECT_EQ(code.PowerClass(), c.power);
        EXPECT_EQ(code.ChannelCount(), c.channels);
        EXPECT_EQ(code.Region(), c.region);
        EXPECT_EQ(code.IsDisplay(), c.display);
        EXPECT_EQ(code.IsRotary(), c.rotary);
        EXPECT_EQ(code.IsFourOrFiveWatt(), c.fourOrFive);
        EXPECT_EQ(code.IsRepeater(), c.repeater);
        EXPECT_EQ(code.IsComplete(), c.complete);
    }
}

TEST(ModelCode, ImageFormAndTextRoundTrip)
{
    const ModelCode::ImageBytes image = {'K', 'U', 'D', 4, 1, 9, 0, 4};
    EXPECT_EQ(ModelCode::FromText("KUD41904").Image(), image);
    const ModelCode radio = ModelCode::FromImage(image);
    EXPECT_EQ(radio.Text(), "KUD41904");
    EXPECT_EQ(radio.RegionDigits(), "04");
    EXPECT_EQ(radio.ChannelCount(), 19);
    // Non-digits of a text go to the image as 0; an image's letters end at the first zero
    // and its digit values are written as they are.
    EXPECT_EQ(ModelCode::FromText("KUD4A9B4").Image(), (ModelCode::ImageBytes{'K', 'U', 'D', 4, 0, 9, 0, 4}));
    EXPECT_EQ(ModelCode::FromImage({'K', 0, 'D', 4, 12, 0, 0, 4}).Text(), "K412004");
}

TEST(ModelCode, SameRegionOnlyForEqualSingleDigits)
{
    struct Case {
        const char* profile;
        ModelCode::ImageBytes radio;
        bool same;
    };
    const Case cases[] = {
        {"KUD41904", {'K', 'U', 'D', 4, 1, 9, 0, 4}, true},
        {"KUR20400", {'K', 'U', 'D', 4, 1, 9, 0, 0}, true}, // only the region counts
        {"KUD41920", {'K', 'U', 'D', 4, 1, 9, 0, 4}, false},
        {"KUD419A4", {'K', 'U', 'D', 4, 1, 9, 0, 4}, false},  // a letter never matches, not even 0
        {"KUD41914", {'K', 'U', 'D', 4, 1, 9, 0, 14}, false}, // a radio value above 9 never matches
        {"KUD4190", {'K', 'U', 'D', 4, 1, 9, 0, 0}, false},   // the profile lacks a region digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        EXPECT_EQ(ModelCode::FromText(c.profile).SameRegion(ModelCode::FromImage(c.radio)), c.same);
        EXPECT_EQ(ModelCode::FromImage(c.radio).SameRegion(ModelCode::FromText(c.profile)), c.same);
    }
}

} // namespace
} // namespace trelk
