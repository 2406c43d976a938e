// Squelch code texts and lists over the installed templates.
#include "pages/SquelchCodes.h"
#include "platform/text/StringTable.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace trelk::testing {
namespace {

// Checks how squelch codes become text, from single codes up to the whole list. Fixed codes take
// their text from the standard tables, while customized ones are read from PLcode attributes of
// the open profile's setting element, so the tests poke or remove those before formatting. The
// list test opens further templates to vary maxCodes. The table test at the end needs no profile
// and runs without this fixture.
class SquelchCodesTest : public ChannelPageTest {
protected:
    void SetUp() override
    {
        ChannelPageTest::SetUp();
        // 4 W display model: maxCodes 219, customized PL 690, 1000, ... and DPL 19, 76, ...
        Open("KUD41904");
    }
};

TEST_F(SquelchCodesTest, EveryKindOfCodeInEnglish)
{
    // Customized PL values are stored in tenths of a hertz, so 1035 reads 103.5 Hz. The 0 for code
    // 219 shows that DPL values are padded to three octal digits.
    Poke("setting", "PLcode129", "1035");
    Poke("setting", "PLcode219", "0");
    struct Case {
        int code;
        const char* shown;
    };
    // Customized DPL values are stored as numbers and shown in octal: 19 gives 023 and 76 gives
    // 114. Inverted codes 130 to 212 lie 91 above their normal code, but 213 belongs to 123,
    // because 122 is a tone. Numbers outside 0 to 219 are shown bare.
    const Case cases[] = {
        {0, "No PL/DPL code"},
        {1, "1 - 67.0 Hz"},
        {12, "12 - 100.0 Hz"},
        {38, "38 - 250.3 Hz"},
        {39, "39 - DPL 023"},
        {121, "121 - DPL 754"},
        {122, "122 - 69.30 Hz"},
        {123, "123 - DPL 645"},
        {124, "124 - Customized PL (69.0 Hz)"},
        {125, "125 - Customized PL (100.0 Hz)"},
        {129, "129 - Customized PL (103.5 Hz)"},
        {130, "130 - Inverted DPL 39"},
        {212, "212 - Inverted DPL 121"},
        {213, "213 - Inverted DPL 123"},
        {214, "214 - Customized DPL (023)"},
        {215, "215 - Customized DPL (114)"},
        {219, "219 - Customized DPL (000)"},
        {220, "220"},
        {-1, "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSquelchCode(c.code, Root(), "."), c.shown) << c.code;
}

TEST_F(SquelchCodesTest, FrenchUsesItsSeparatorAndTexts)
{
    ASSERT_TRUE(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_fr.txt").loaded);
    CurrentProductSettings().SetLanguage("French", ",");
    Poke("setting", "PLcode124", "1035");
    // Without a third argument the separator comes from the product settings, here the comma set
    // above.
    EXPECT_EQ(FormatSquelchCode(12, Root()), "12 - 100,0 Hz");
    EXPECT_EQ(FormatSquelchCode(122, Root()), "122 - 69,30 Hz");
    EXPECT_EQ(FormatSquelchCode(124, Root()), "124 - PL personnalisés (103,5 Hz)");
    EXPECT_EQ(FormatSquelchCode(131, Root()), "131 - DPL inversé 40");
    EXPECT_EQ(FormatSquelchCode(0, Root()), "Aucun code PL/DPL");
}

TEST_F(SquelchCodesTest, MissingCustomizedValueIsTheDataLayersError)
{
    Child("setting").Element().RemoveAttribute("PLcode126");
    CZantTrelkException error = [&] {
        try {
            FormatSquelchCode(126, Root(), ".");
        } catch (const CZantTrelkException& e) {
            return e;
        }
        // ADD_FAILURE does not return, so it can be used in a lambda that yields a value; the
        // placeholder's id 0 then fails the check below as well.
        ADD_FAILURE() << "no error";
        return CZantTrelkException(0, "", 0, "");
    }();
    EXPECT_EQ(error.MessageId(), 133);
    // Codes that need no customized value never read the setting element.
    EXPECT_EQ(FormatSquelchCode(130, Root(), "."), "130 - Inverted DPL 39");
}

// The list offers codes 0 to maxCodes, each at the position of its number.
TEST_F(SquelchCodesTest, ListEndsAtTheProfilesMaxCodes)
{
    struct Case {
        const char* templateName;
        std::size_t entries;
        const char* last;
    };
    // Code 0 takes a place too, so maxCodes 219 gives 220 entries.
    const Case cases[] = {
        {"KUD41904", 220, "219 - Customized DPL (606)"},
        {"KUD51912", 214, "213 - Inverted DPL 123"},
        {"KUR20400", 123, "122 - 69.30 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        Open(c.templateName);
        std::vector<std::string> items = SquelchCodeListItems(Root(), ".");
        ASSERT_EQ(items.size(), c.entries);
        EXPECT_EQ(items.back(), c.last);
        // Starts at 1 because the entry for code 0 carries no number. Searching backwards from
        // position 0 matches only a prefix.
        for (std::size_t code = 1; code < items.size(); ++code)
            EXPECT_EQ(items[code].rfind(std::to_string(code) + " - ", 0), 0u) << items[code];
    }
    // A maxCodes beyond the last code with a meaning offers no codes without one.
    Open("KUD41904");
    Poke("limit", "maxCodes", "230");
    EXPECT_EQ(SquelchCodeListItems(Root(), ".").size(), 220u);
}

// The standard tables: tones rise, DPL codes are distinct three-digit octal numbers in
// rising order, and inverted codes point back at exactly the normal DPL codes.
TEST(SquelchTable, TonesAndCodesAreWellFormed)
{
    // Starting from 0 also requires the first tone to be positive.
    double lastTone = 0;
    for (int code = squelch::kFirstPlTone; code <= squelch::kLastPlTone; ++code) {
        std::string text = squelch::TableText(code);
        ASSERT_EQ(text.substr(text.size() - 3), " Hz") << code;
        double tone = std::stod(text);
        EXPECT_GT(tone, lastTone) << code;
        lastTone = tone;
    }
    int lastDpl = 0;
    for (int code = squelch::kFirstDplCode; code <= squelch::kLastDplCode; ++code) {
        std::string text = squelch::TableText(code);
        ASSERT_EQ(text.size(), 7u) << code;
        ASSERT_EQ(text.substr(0, 4), "DPL ");
        EXPECT_EQ(text.find_first_not_of("01234567", 4), std::string::npos) << text;
        // Base 8 turns "023" into 19, the form in which customized DPL values are stored.
        int value = std::stoi(text.substr(4), nullptr, 8);
        EXPECT_GT(value, lastDpl) << text;
        lastDpl = value;
    }
    EXPECT_EQ(squelch::kLastDplCode - squelch::kFirstDplCode + 1, 83);
    EXPECT_STREQ(squelch::TableText(122), "69.30 Hz");
    EXPECT_STREQ(squelch::TableText(123), "DPL 645");
    EXPECT_EQ(squelch::TableText(0), nullptr);
    EXPECT_EQ(squelch::TableText(124), nullptr);

    std::set<int> inverted;
    for (int code = squelch::kFirstInvertedDpl; code <= squelch::kInvertedDpl645; ++code) {
        int normal = squelch::InvertedOf(code);
        std::string text = squelch::TableText(normal);
        EXPECT_EQ(text.substr(0, 4), "DPL ") << code;
        inverted.insert(normal);
    }
    // The set drops duplicates, so 84 entries mean that no two inverted codes share a normal one:
    // the 83 codes from 39 to 121, plus 123.
    EXPECT_EQ(inverted.size(), 84u);
    // 129 and 214 are the neighbours of the inverted range, and 0 marks a code that is not
    // inverted.
    EXPECT_EQ(squelch::InvertedOf(129), 0);
    EXPECT_EQ(squelch::InvertedOf(214), 0);
    EXPECT_EQ(squelch::CustomAttributeName(124), "PLcode124");
    EXPECT_EQ(squelch::CustomAttributeName(219), "PLcode219");
    EXPECT_EQ(squelch::CustomAttributeName(213), "");
}

} // namespace
} // namespace trelk::testing
