// The checks a write to a radio makes of the profile against the identified radio, and the
// identity the image takes from the radio.
#include "codeplug/WriteCheck.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/VirtualCP.h"
#include "platform/text/MessageIds.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

RadioInfo Radio(const char* model, std::uint8_t clone = 1, std::uint8_t codeCount = 255,
                std::uint8_t codeplugVersion = 3)
{
    RadioInfo radio;
    radio.model = ModelCode::FromText(model).Image();
    radio.cloneCompatibility = clone;
    radio.codeCount = codeCount;
    radio.codeplugVersion = codeplugVersion;
    return radio;
}

ProfileWriteFacts Profile(const char* model, std::int64_t clone = 1, std::int64_t maxCodes = 255,
                          std::int64_t highestCode = 1, std::int64_t codeplugVersion = 3)
{
    return {ModelCode::FromText(model), clone, maxCodes, highestCode, codeplugVersion};
}

TEST(WriteCheck, RefusalsInTheirOrder)
{
    struct Case {
        const char* name;
        ProfileWriteFacts profile;
        RadioInfo radio;
        int refusal;
    };
    const Case cases[] = {
        {"same model", Profile("KUD41904"), Radio("KUD41904"), 0},
        {"short model code", Profile("KUD4190"), Radio("KUD41904"), kMsgModelMismatch},
        {"other region", Profile("KUD41920"), Radio("KUD41904"), kMsgModelMismatch},
        // The region is checked before the power class.
        {"other region, 2 W radio", Profile("KUD41920"), Radio("KUR20404"), kMsgModelMismatch},
        {"4 W profile, 2 W radio", Profile("KUD41904"), Radio("KUR20404"), kMsgProfileIncompatible},
        {"clone numbers differ", Profile("KUD41904", 2), Radio("KUD41904", 1), kMsgProfileIncompatible},
        // Between models the clone numbers are not compared.
        {"2 W profile, 4 W radio", Profile("KUR20404", 2), Radio("KUD41904", 1), 0},
        {"rotary profile, display radio", Profile("KUR51604", 2), Radio("KUD41904", 1), 0},
        {"display profile, rotary radio", Profile("KUD41904", 2), Radio("KUR51604", 1), 0},
        {"rotary into rotary, clones differ", Profile("KUR51604", 2), Radio("KUR41604", 1),
         kMsgProfileIncompatible},
        {"2 W into 2 W, clones differ", Profile("KUR20404", 2), Radio("KUR20404", 1),
         kMsgProfileIncompatible},
        {"other band", Profile("KVD41904"), Radio("KUD41904"), kMsgFrequencyNotSupported},
        // The clone check comes before the band.
        {"other band, clones differ", Profile("KVD41904", 2), Radio("KUD41904"), kMsgProfileIncompatible},
        {"code beyond a 122-code radio", Profile("KUD41904", 1, 213, 123), Radio("KUD41904", 1, 122),
         kMsgCodesNotTransferred},
        {"codes within a 122-code radio", Profile("KUD41904", 1, 213, 122), Radio("KUD41904", 1, 122), 0},
        {"code beyond a 213-code radio", Profile("KUD41904", 1, 255, 214), Radio("KUD41904", 1, 213),
         kMsgCodesNotTransferred},
        {"limit no larger than the radio's", Profile("KUD41904", 1, 122, 200), Radio("KUD41904", 1, 122), 0},
        {"radio of another code count", Profile("KUD41904", 1, 255, 250), Radio("KUD41904", 1, 200), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteRefusal(c.profile, c.radio), c.refusal);
    }
}

TEST(WriteCheck, NoticeForAnOlderRadioCodeplug)
{
    EXPECT_EQ(WriteNotice(Profile("KUD41904", 1, 255, 1, 3), Radio("KUD41904", 1, 255, 2)),
              kMsgRadioCodeplugOlder);
    EXPECT_EQ(WriteNotice(Profile("KUD41904", 1, 255, 1, 3), Radio("KUD41904", 1, 255, 3)), 0);
    EXPECT_EQ(WriteNotice(Profile("KUD41904", 1, 255, 1, 2), Radio("KUD41904", 1, 255, 3)), 0);
}

TEST(WriteCheck, ImageTakesTheRadiosIdentity)
{
    VirtualCP image;
    image.Reset();
    image.model = ModelCode::FromText("KUR20404").Image();
    image.codeCount = 213;
    RadioInfo radio = Radio("KUD41904", 1, 122);
    radio.firmwarePhase = 'R';
    radio.firmwareVersion = '1';
    radio.firmwareRevision = '7';
    TakeRadioIdentity(image, radio);
    EXPECT_EQ(image.model, radio.model);
    EXPECT_EQ(image.codeCount, 122u);
    EXPECT_EQ(std::string({image.firmwarePhase, image.firmwareVersion, image.firmwareRevision}), "R17");
    // A radio with more codes than the profile does not raise the profile's count.
    image.codeCount = 100;
    TakeRadioIdentity(image, radio);
    EXPECT_EQ(image.codeCount, 100u);
}

} // namespace
} // namespace trelk
