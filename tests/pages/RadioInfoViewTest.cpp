// The Radio Information page over the installed templates and settings: what it shows, in
// which format, which rows the settings keep, and that it never writes.
#include "pages/CRadioInfoView.h"
#include "tests/pages/PageFixture.h"

namespace trelk::testing {
namespace {

using pages::CRadioInfoView;

class RadioInfoViewTest : public PageTest {};

TEST_F(RadioInfoViewTest, ADisplayModelShowsItsIdentityAndHidesTheSeparateBands)
{
    OpenTemplate("KUD41904.ky0");
    ASSERT_EQ(Page().Kind(), pages::PageKind::RadioInfo) << "a new profile opens on Radio Information";
    pages::Form& form = Form();
    EXPECT_EQ(form.Text(CRadioInfoView::kTitle), "Radio Information");
    EXPECT_EQ(form.Text(CRadioInfoView::kRegionalCode), "04");
    EXPECT_EQ(form.Text(CRadioInfoView::kSerialNumber), "000TRK0000");
    EXPECT_EQ(form.Text(CRadioInfoView::kFirmwareVersion), "R01.00");
    EXPECT_EQ(form.Text(CRadioInfoView::kCodeplugVersion), "R03.01");
    EXPECT_EQ(form.Text(CRadioInfoView::kFrequencyRange), "450.000000 - 470.000000");
    EXPECT_EQ(form.Text(CRadioInfoView::kMaximumChannel), "19");

    // These are captions of the two range rows. They have to go together with their fields, or a
    // label would stand beside nothing.
    for (pages::ControlId id : {1008u, 1007u})
        EXPECT_FALSE(form.IsVisible(id)) << id;
    for (pages::ControlId id : {CRadioInfoView::kRxFrequencyRange, CRadioInfoView::kTxFrequencyRange}) {
        EXPECT_FALSE(form.IsVisible(id)) << id;
        EXPECT_EQ(form.Get(id).text, "") << "a hidden range stays empty";
    }
    // Maximum Channel moves up into the place of the first hidden row.
    EXPECT_EQ(form.Get(CRadioInfoView::kMaximumChannel).rect.y,
              form.Get(CRadioInfoView::kFrequencyRange).rect.y + 30);
    // After the move the field must still carry the name of its own caption, not that of the row
    // whose place it took.
    EXPECT_EQ(form.Get(CRadioInfoView::kMaximumChannel).accessibleName, "Maximum Channel");
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(RadioInfoViewTest, FormatsVersionsAndRangesInTheLanguagesDecimalSeparator)
{
    std::string text = TemplateText("KUR51612.ky0"); // a rotary model: separate bands shown
    // Phase D, version 0 and revision 12 must come out as D00.12: the letter, then both numbers
    // filled up to two digits, so 0 becomes 00 and 12 stays as it is.
    text = Edited(text, "firmware_phase=\"R\" firmware_version=\"1\" firmware_revision=\"0\"",
                  "firmware_phase=\"D\" firmware_version=\"0\" firmware_revision=\"12\"");
    // Version 3 and development version 7 become R03.07. The letter stays R although the
    // firmware's is now D, so the two versions do not share one.
    text = Edited(text, "codeplug_version=\"3\" codeplug_dev_version=\"0\"",
                  "codeplug_version=\"3\" codeplug_dev_version=\"7\"");
    // The profile stores hertz and the page shows MHz with six decimals: 462550000 becomes
    // 462.550000. Unequal ends, neither a round number, would show a swapped or shortened value.
    text = Edited(text, "start_freq=\"450000000\" end_freq=\"470000000\"",
                  "start_freq=\"462550000\" end_freq=\"467725000\"");

    // A null resource stands for the built-in English texts. English has to come first, because a
    // loaded resource stays in force until TearDown unloads it.
    struct Case {
        const char* language;
        const char* separator;
        const char* resource;
        const char* range;
        const char* rxLabel;
    } cases[] = {
        {"English", ".", nullptr, "462.550000 - 467.725000", "Rx Frequency Range (MHz)"},
        {"French", ",", TRELK_DATA_DIR "/lang/trelk_fr.txt", "462,550000 - 467,725000",
         "Plage de fréquences de réception (MHz)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The separator comes from this call and the translated captions from the resource below.
        // Both must be set before the page is built, as it formats its texts while loading.
        CurrentProductSettings().SetLanguage(c.language, c.separator);
        if (c.resource) {
            ASSERT_TRUE(text::LoadLanguageResource(c.resource).loaded);
        }
        // Opens a new window on the same edited profile in each pass, so any difference between
        // the passes comes from the language alone.
        OpenText(text);
        pages::Form& form = Form();
        EXPECT_EQ(form.Text(CRadioInfoView::kRegionalCode), "12");
        EXPECT_EQ(form.Text(CRadioInfoView::kFirmwareVersion), "D00.12");
        EXPECT_EQ(form.Text(CRadioInfoView::kCodeplugVersion), "R03.07");
        EXPECT_EQ(form.Text(CRadioInfoView::kFrequencyRange), c.range);
        EXPECT_TRUE(form.IsVisible(CRadioInfoView::kRxFrequencyRange));
        EXPECT_EQ(form.Text(1008), c.rxLabel);
        EXPECT_EQ(form.Get(CRadioInfoView::kRxFrequencyRange).accessibleName, c.rxLabel);
        EXPECT_EQ(form.Text(CRadioInfoView::kMaximumChannel), "16");
    }
}

TEST_F(RadioInfoViewTest, AProfileWithoutTheSeparateBandsLoadsWithoutAMessageWhateverTheModel)
{
    // The display model's settings hide the rows; the rotary model's show them, but a profile
    // read from a radio carries no such attributes, so the rows go instead of the page failing.
    const std::string bands = " rx_start_freq=\"450000000\" rx_end_freq=\"470000000\" "
                              "tx_start_freq=\"450000000\" tx_end_freq=\"470000000\"";
    for (const char* name : {"KUD41904.ky0", "KUR51612.ky0"}) {
        SCOPED_TRACE(name);
        // The search text is the whole run of four attributes with its leading space, so what is
        // left is still well-formed XML. Edited fails the test if a template writes them in
        // another order.
        OpenText(Edited(TemplateText(name), bands, ""));
        EXPECT_TRUE(prompt.shown.empty());
        EXPECT_FALSE(Form().IsVisible(CRadioInfoView::kRxFrequencyRange));
        EXPECT_FALSE(Form().IsVisible(1007));
        // The third letter of the template name tells the models apart: D is the display model
        // with 19 channels, the other is the rotary one with 16.
        EXPECT_EQ(Form().Text(CRadioInfoView::kMaximumChannel), name[2] == 'D' ? "19" : "16");
        EXPECT_EQ(Form().Get(CRadioInfoView::kMaximumChannel).rect.y,
                  Form().Get(CRadioInfoView::kFrequencyRange).rect.y + 30);
    }
}

TEST_F(RadioInfoViewTest, NothingCanBeTypedAndTheProfileIsNeverMarkedModified)
{
    // The rotary model is used because it shows the separate bands. On the display model they are
    // hidden, and a hidden field cannot take the focus, so the loop would fail there.
    OpenTemplate("KUR51612.ky0");
    // The whole text is compared at the end, which would catch a write that did not set the
    // modified flag.
    const std::string before = document->ProfileXml();
    for (pages::ControlId id : {CRadioInfoView::kRegionalCode, CRadioInfoView::kSerialNumber,
                                CRadioInfoView::kFirmwareVersion, CRadioInfoView::kCodeplugVersion,
                                CRadioInfoView::kFrequencyRange, CRadioInfoView::kRxFrequencyRange,
                                CRadioInfoView::kTxFrequencyRange, CRadioInfoView::kMaximumChannel}) {
        EXPECT_TRUE(Form().Get(id).readOnly) << id;
        EXPECT_FALSE(Form().Type(id, "X")) << id;
        // Focusing and leaving must work on a read-only field, so that its text can be read and
        // the user is not held in it.
        EXPECT_TRUE(Form().FocusOn(id));
        EXPECT_TRUE(Form().Leave(id));
    }
    EXPECT_TRUE(Page().ValidatePage());
    EXPECT_FALSE(document->modified);
    EXPECT_EQ(document->ProfileXml(), before);
}

TEST_F(RadioInfoViewTest, FocusPointsAShownHelpPaneAtTheControlsTopic)
{
    OpenTemplate("KUD41904.ky0");
    // Hidden help pane: focusing changes nothing.
    Form().FocusOn(CRadioInfoView::kSerialNumber);

    RecordingHelpPane pane;
    window->SetHelpPane(&pane);
    Form().FocusOn(CRadioInfoView::kFrequencyRange);
    Form().FocusOn(CRadioInfoView::kRxFrequencyRange); // hidden: the form drops it
    Form().FocusOn(CRadioInfoView::kMaximumChannel);
    Form().FocusOn(CRadioInfoView::kMaximumChannel); // already there: no second navigation
    // Four focus calls with the pane attached give two visits. Each address joins the help file
    // that the window was given with the page's topic and an anchor for the control. The serial
    // number is missing, as it had the focus before the pane was set.
    EXPECT_EQ(pane.visited,
              (std::vector<std::string>{"help:help/trelk_en.qch::/html/radio_information.htm#band",
                                        "help:help/trelk_en.qch::/html/radio_information.htm#capacity"}));
}

TEST_F(RadioInfoViewTest, ADataErrorWhileLoadingNamesThePageInItsTrail)
{
    OpenTemplate("KUD41904.ky0");
    // Removed only after the window has opened, since opening already loads this page once. The
    // switch below loads it again and meets the gap.
    Root().GetChildByName("limit").Element().RemoveAttribute("maxChannels");
    try {
        window->SwitchPage(pages::MakeItemData(pages::PageKind::RadioInfo));
        FAIL() << "no error";
    } catch (const CZantTrelkException& e) {
        EXPECT_EQ(e.MessageId(), 133);
        // The trail names the method that the error passed through, so a report shows which page
        // failed and not just the message number.
        EXPECT_NE(e.Trail().find("(CRadioInfoView::LoadData:1) Exception Catched"), std::string::npos)
            << e.Trail();
    }
    // A failed load leaves no page current. Validation then has nothing to object to and returns
    // true, so the window is not stuck after the error.
    EXPECT_EQ(window->CurrentPage(), nullptr);
    EXPECT_TRUE(window->ValidateCurrentPage());
}

} // namespace
} // namespace trelk::testing
