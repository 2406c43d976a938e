// The customized PL and DPL pages driven as a user drives them, over the installed templates,
// the real rule script and a recording prompt.
#include "pages/CCustomizedDPLView.h"
#include "pages/CCustomizedPLView.h"
#include "platform/text/MessageIds.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using pages::CCustomizedDPLView;
using pages::CCustomizedPLView;
using PL = CCustomizedPLView;
using DPL = CCustomizedDPLView;

class CustomizedCodeViewTest : public ChannelPageTest {
protected:
    CCustomizedPLView& ShowPL() { return Show<CCustomizedPLView>(pages::PageKind::CustomizedPL); }
    CCustomizedDPLView& ShowDPL() { return Show<CCustomizedDPLView>(pages::PageKind::CustomizedDPL); }
    std::string Setting(const char* attribute) const { return Child("setting").GetAttributeText(attribute); }
    // Typing into a field, then moving to the next field of the page.
    void Enter(pages::ControlId field, const std::string& text, pages::ControlId next)
    {
        Form().FocusOn(field);
        Form().Type(field, text);
        Form().Leave(field, next);
        Form().FocusOn(next);
    }
};

TEST_F(CustomizedCodeViewTest, PlTonesShowInHertzWithTheLanguagesSeparator)
{
    Open("KUD41904");
    Poke("setting", "PLcode124", "1035");
    ShowPL();
    EXPECT_EQ(Form().Text(PL::kTitle), "Customized PL");
    EXPECT_EQ(Form().Text(PL::FieldId(0)), "103.5");
    EXPECT_EQ(Form().Text(PL::FieldId(1)), "100.0");
    EXPECT_EQ(Form().Get(PL::FieldId(0)).maxLength, 5);
    EXPECT_FALSE(document->modified) << "loading is no edit";

    ASSERT_TRUE(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_fr.txt").loaded);
    CurrentProductSettings().SetLanguage("French", ",");
    ShowPL();
    EXPECT_EQ(Form().Text(PL::FieldId(0)), "103,5");
    // A "." is not the French separator; the first "," stays, a second goes, and one
    // decimal is all a tone has.
    Form().Type(PL::FieldId(2), "88.5");
    EXPECT_EQ(Form().Text(PL::FieldId(2)), "885");
    Form().Type(PL::FieldId(2), "12,3,4");
    EXPECT_EQ(Form().Text(PL::FieldId(2)), "12,3");
    Form().Leave(PL::FieldId(2), PL::FieldId(3));
    EXPECT_EQ(Setting("PLcode126"), "1230") << "12,3 Hz is below the lowest tone";
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgCustomPlInvalid});
    EXPECT_EQ(prompt.shown.back().text, text::Message(kMsgCustomPlInvalid));
}

TEST_F(CustomizedCodeViewTest, PlTypingIsCutToOneDecimalAndWrittenInTenths)
{
    Open("KUD41904");
    ShowPL();
    Form().FocusOn(PL::FieldId(0));
    Form().Type(PL::FieldId(0), "67.05");
    EXPECT_EQ(Form().Text(PL::FieldId(0)), "67.0");
    EXPECT_TRUE(document->modified) << "the first keystroke marks the profile";
    Form().Leave(PL::FieldId(0), PL::FieldId(1));
    EXPECT_EQ(Setting("PLcode124"), "670");

    const std::pair<const char*, const char*> written[] = {
        {"88.8", "888"}, {"88", "880"}, {"67.1", "671"}, {"254.9", "2549"}};
    for (const auto& [typed, stored] : written) {
        Enter(PL::FieldId(1), typed, PL::FieldId(2));
        EXPECT_EQ(Setting("PLcode125"), stored) << typed;
        EXPECT_EQ(Form().Text(PL::FieldId(1)), typed) << "the field keeps the text as typed";
    }
    EXPECT_TRUE(prompt.shown.empty());

    // The field still counts as changed and is written again when the page is left; the
    // same value again does not mark a saved profile modified.
    document->modified = false;
    EXPECT_TRUE(window->ValidateCurrentPage());
    EXPECT_FALSE(document->modified);
}

// A refused tone stays in its field: the page's message, the field selected again, and the
// page cannot be left until it is corrected.
TEST_F(CustomizedCodeViewTest, RefusedPlValueKeepsThePage)
{
    Open("KUD41904");
    ShowPL();
    Enter(PL::FieldId(3), "300.0", PL::FieldId(4));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgCustomPlInvalid});
    EXPECT_EQ(Setting("PLcode127"), "1500");
    window->DeliverPosted();
    EXPECT_EQ(Form().Focus(), PL::FieldId(3));

    // The tree is clicked: leaving the page checks nothing, ValidatePage says it once.
    prompt.shown.clear();
    Form().Leave(PL::FieldId(3), 0);
    EXPECT_FALSE(window->ValidateCurrentPage());
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgCustomPlInvalid});

    // An emptied field is the value 0, which no tone is.
    prompt.shown.clear();
    Enter(PL::FieldId(3), "", PL::FieldId(4));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgCustomPlInvalid});

    Form().Type(PL::FieldId(3), "123.4");
    EXPECT_TRUE(window->ValidateCurrentPage());
    EXPECT_EQ(Setting("PLcode127"), "1234");
}

TEST_F(CustomizedCodeViewTest, DplCodesAreOctal)
{
    Open("KUD41904");
    ShowDPL();
    EXPECT_EQ(Form().Text(DPL::kTitle), "Customized DPL");
    EXPECT_EQ(Form().Text(DPL::FieldId(0)), "023") << "stored 19";
    EXPECT_EQ(Form().Get(DPL::FieldId(0)).maxLength, 3);

    Form().Type(DPL::FieldId(1), "18");
    EXPECT_EQ(Form().Text(DPL::FieldId(1)), "1") << "8 and 9 are no octal digits";
    Form().Type(DPL::FieldId(1), "17");
    Form().Leave(DPL::FieldId(1), DPL::FieldId(2));
    EXPECT_EQ(Setting("PLcode215"), "15");
    EXPECT_EQ(Form().Text(DPL::FieldId(1)), "017");
    EXPECT_FALSE(static_cast<CCustomizedDPLView&>(Page()).IsChanged(DPL::FieldId(1)));

    Enter(DPL::FieldId(2), "7", DPL::FieldId(3));
    EXPECT_EQ(Form().Text(DPL::FieldId(2)), "007");
    EXPECT_TRUE(prompt.shown.empty());
}

// An emptied DPL field is refused before anything is written; so is code 000.
TEST_F(CustomizedCodeViewTest, EmptyOrZeroDplCodeIsRefused)
{
    Open("KUD41904");
    ShowDPL();
    Enter(DPL::FieldId(4), "", DPL::FieldId(5));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgCustomDplInvalid});
    EXPECT_EQ(Setting("PLcode218"), "293");
    window->DeliverPosted();
    EXPECT_EQ(Form().Focus(), DPL::FieldId(4));

    prompt.shown.clear();
    Form().Type(DPL::FieldId(4), "000");
    EXPECT_FALSE(window->ValidateCurrentPage());
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgCustomDplInvalid});
    EXPECT_EQ(Setting("PLcode218"), "293");
}

// A profile without the codes (a radio whose code range ends before them): the page does not
// come up, and the error names where it arose.
TEST_F(CustomizedCodeViewTest, ProfileWithoutTheCodesFailsTheLoadWithItsPlace)
{
    Open("KUR51612");
    try {
        window->SwitchPage(pages::MakeItemData(pages::PageKind::CustomizedDPL));
        ADD_FAILURE() << "the page came up";
    } catch (const CZantTrelkException& e) {
        EXPECT_NE(e.Trail().find("CCustomizedDPLView::LoadData"), std::string::npos) << e.Trail();
    }
}

} // namespace
} // namespace trelk::testing
