// The RF frequency page in a profile window without widgets, over the installed templates
// and the real rule script.
#include "pages/CFrequencyView.h"
#include "platform/text/MessageIds.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace trelk::testing {
namespace {

using pages::CFrequencyView;
using pages::PageKind;
using C = CFrequencyView;
using Row = std::vector<std::string>;

// Reads in binary so that the line ends come through unchanged; the script test searches the text
// for an exact run of lines. A file that cannot be opened gives an empty text, which Edited then
// reports as a failed search.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read by the next one.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class FrequencyViewTest : public ChannelPageTest {
protected:
    CFrequencyView& ShowTable() { return Show<CFrequencyView>(PageKind::RfFrequency); }
    // Rows count from 0 while the Index column counts from 1: TableRow(26) is the row that shows
    // "27".
    const Row& TableRow(int row) { return Form().Get(C::kTable).rows[static_cast<std::size_t>(row)]; }
    // Reads the profile and not the table, so a test can tell what was saved from what is merely
    // shown.
    std::string StoredEntry(int index, const char* attribute)
    {
        return Frequency(index).GetAttributeText(attribute);
    }
};

TEST_F(FrequencyViewTest, TableShowsEveryEntryAndOnlyTheCompanderIsOffered)
{
    Open("KUD41904");
    // A level without a text of its own: row 3 has to show "N/A" and not stop the table from
    // loading. It is set before the page is shown, because the rows are filled from the profile at
    // that point.
    PokeFrequency(3, "power_level", "7");
    ShowTable();
    const auto& table = Form().Get(C::kTable);
    ASSERT_EQ(table.rows.size(), 38u);
    EXPECT_EQ(TableRow(0),
              (Row{"1", "464.500000", "12.5 KHz only", "User selectable with high power as default", "OFF"}));
    EXPECT_EQ(TableRow(4),
              (Row{"5", "461.037500", "12.5 KHz only", "User selectable with high power as default", "ON"}));
    EXPECT_EQ(TableRow(3)[3], "N/A");
    EXPECT_EQ(TableRow(26), (Row{"27", "462.762500", "12.5 KHz only", "Low power only", "OFF"}));
    ASSERT_EQ(table.columns.size(), 5u);
    EXPECT_EQ(table.columns[0].heading, "Index");
    EXPECT_EQ(table.columns[4].heading, "Compander");
    // 38 rows need the scroll bar: every column gives way by 6 pixels.
    EXPECT_EQ(table.columns[0].width, table.rect.width * 7 / 100 - 6);

    for (pages::ControlId id : {C::kAdd, C::kDelete, C::kFrequency, C::kBandwidth, C::kPower})
        EXPECT_FALSE(Form().IsVisible(id)) << id;
    EXPECT_TRUE(Form().IsVisible(C::kCompander));
    EXPECT_FALSE(Form().IsEnabled(C::kCompander));
    EXPECT_FALSE(Form().IsEnabled(C::kEdit)) << "nothing selected yet";
    // The compander row moved up into the place of the hidden inputs.
    EXPECT_LT(Form().Get(C::kCompander).rect.y, Form().Get(C::kTable).rect.Bottom() + 40);
}

TEST_F(FrequencyViewTest, EditAndSaveTheCompander)
{
    Open("KUD51912"); // 5 W, wideband market
    CFrequencyView& view = ShowTable();
    ASSERT_TRUE(Form().Choose(C::kTable, 24)); // 25 kHz only
    EXPECT_FALSE(Form().IsEnabled(C::kEdit)) << "a 25 kHz-only entry keeps its compander off";
    ASSERT_TRUE(Form().Choose(C::kTable, 1)); // selectable bandwidth, compander off
    ASSERT_TRUE(Form().IsEnabled(C::kEdit));

    // One button does both jobs: the first press opens the edit and turns the caption to "Save",
    // the second saves and turns it back. The table is disabled in between, so the user cannot
    // choose another row while this one is being edited.
    ASSERT_TRUE(Form().Press(C::kEdit));
    EXPECT_TRUE(view.IsEditing());
    EXPECT_EQ(Form().Text(C::kEdit), "Save");
    EXPECT_FALSE(Form().IsEnabled(C::kTable));
    ASSERT_TRUE(Form().Choose(C::kCompander, 0)); // ON
    ASSERT_TRUE(Form().Press(C::kEdit));
    EXPECT_FALSE(view.IsEditing());
    EXPECT_EQ(Form().Text(C::kEdit), "Edit");
    // The profile holds a code, not the list index: choice 0 (ON) is stored as 2, and an entry
    // that is off holds 3.
    EXPECT_EQ(StoredEntry(1, "compander_lle_mode"), "2");
    EXPECT_EQ(StoredEntry(1, "freq"), "464550000") << "the rest of the entry is written back unchanged";
    EXPECT_EQ(StoredEntry(1, "bandwidth"), "2");
    EXPECT_EQ(TableRow(1)[4], "ON");
    EXPECT_EQ(Form().Selection(C::kTable), 1);
    EXPECT_EQ(Form().Focus(), C::kTable);
    EXPECT_TRUE(document->modified);
    EXPECT_TRUE(prompt.shown.empty());
}

// On a power class 4 radio a 2 W frequency may only be saved at low power.
TEST_F(FrequencyViewTest, TwoWattFrequencyIsSavedAtLowPowerAfterAsking)
{
    Open("KUD41904");
    // The template has this entry at low power, stored as 0. It is raised to 3 so that the save
    // has a level to lower and a reason to ask.
    PokeFrequency(26, "power_level", "3"); // 462.7625 MHz
    PokeFrequency(0, "freq", "462562500"); // not a 2 W frequency
    ShowTable();

    // The edit is opened and saved with nothing changed, which still runs the checks of a save.
    // The level stays 3, so high power alone does not raise the question; the frequency matters
    // too.
    ASSERT_TRUE(Form().Choose(C::kTable, 0));
    ASSERT_TRUE(Form().Press(C::kEdit));
    ASSERT_TRUE(Form().Press(C::kEdit));
    EXPECT_TRUE(prompt.shown.empty()) << "462.5625 MHz needs no question";
    EXPECT_EQ(StoredEntry(0, "power_level"), "3");

    ASSERT_TRUE(Form().Choose(C::kTable, 26));
    ASSERT_TRUE(Form().Press(C::kEdit));
    // The answer must be in place before the press, since the question is asked and answered while
    // Press is still running.
    prompt.answers = {PromptAnswer::Cancel};
    ASSERT_TRUE(Form().Press(C::kEdit));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgTwoWattPowerQuestion});
    EXPECT_TRUE(dynamic_cast<CFrequencyView&>(Page()).IsEditing()) << "Cancel keeps the edit";
    EXPECT_EQ(StoredEntry(26, "power_level"), "3");

    prompt.answers = {PromptAnswer::Ok};
    // Cancel left the edit open, so a single press is enough to try again, and the question is
    // asked anew. Ok lets the save through with the level lowered from 3 to 0.
    ASSERT_TRUE(Form().Press(C::kEdit));
    EXPECT_EQ(StoredEntry(26, "power_level"), "0");
    EXPECT_EQ(TableRow(26)[3], "Low power only");
    EXPECT_FALSE(dynamic_cast<CFrequencyView&>(Page()).IsEditing());
}

TEST_F(FrequencyViewTest, RefusedEntriesStayInEditModeAndWriteNothing)
{
    Open("KUD51912");
    PokeFrequency(2, "freq", "151820000"); // a MURS frequency
    PokeFrequency(3, "freq", "480000000"); // outside the radio's range: the script refuses
    ShowTable();
    struct Case {
        int row;
        int message;
        const char* freq;
    };
    // The two rows are refused for different reasons, and each must show its own message and no
    // other. Both leave the page in the same state.
    for (const Case& c : {Case{2, kMsgInvalidFrequency, "151820000"}, Case{3, 269, "480000000"}}) {
        SCOPED_TRACE(c.row);
        // The prompt keeps what it has shown, so without this the second pass would also find the
        // message of the first.
        prompt.shown.clear();
        ASSERT_TRUE(Form().Choose(C::kTable, c.row));
        ASSERT_TRUE(Form().Press(C::kEdit));
        // Switched to ON so that a wrong write would be seen: the stored value would become 2
        // where 3 is expected.
        ASSERT_TRUE(Form().Choose(C::kCompander, 0));
        ASSERT_TRUE(Form().Press(C::kEdit));
        EXPECT_EQ(prompt.Ids(), std::vector<int>{c.message});
        EXPECT_TRUE(dynamic_cast<CFrequencyView&>(Page()).IsEditing());
        EXPECT_EQ(StoredEntry(c.row, "compander_lle_mode"), "3");
        EXPECT_EQ(StoredEntry(c.row, "freq"), c.freq);
        ShowTable(); // leaving the page drops the edit
    }
    EXPECT_FALSE(document->modified);
}

TEST_F(FrequencyViewTest, CommaSeparatorIsShownAndReadBack)
{
    // Set before the page is built, since the texts are formatted as the table fills. No language
    // resource is loaded, so the words stay English and only the separator changes, also inside
    // "12,5 KHz".
    CurrentProductSettings().SetLanguage("French", ",");
    Open("KUD51912");
    ShowTable();
    EXPECT_EQ(TableRow(1)[1], "464,550000");
    EXPECT_EQ(TableRow(1)[2], "User selectable with 12,5 KHz as default");
    ASSERT_TRUE(Form().Choose(C::kTable, 1));
    ASSERT_TRUE(Form().Press(C::kEdit));
    ASSERT_TRUE(Form().Choose(C::kCompander, 0));
    ASSERT_TRUE(Form().Press(C::kEdit));
    // The save has to read the comma back as the decimal point: 464,550000 MHz must end as
    // 464550000 Hz, the value it started from.
    EXPECT_EQ(StoredEntry(1, "freq"), "464550000");
    EXPECT_EQ(StoredEntry(1, "compander_lle_mode"), "2");
}

TEST_F(FrequencyViewTest, ThePageComesBackWhereTheUserLeftIt)
{
    Open("KUD41904");
    ShowTable();
    // The scroll position and the selection are set to different rows, so the test can tell that
    // both are remembered separately.
    ASSERT_TRUE(Form().Send(pages::FormEvent::Scroll(C::kTable, 12)));
    ASSERT_TRUE(Form().Choose(C::kTable, 20));
    // Choosing a channel in the tree leaves the frequency page; the ShowTable that follows has to
    // restore the position.
    ASSERT_TRUE(Tree().SelectItem(Tree().ChannelItem(0)));
    ShowTable();
    EXPECT_EQ(Form().Get(C::kTable).topRow, 12);
    EXPECT_EQ(Form().Selection(C::kTable), 20);
    EXPECT_EQ(dynamic_cast<CFrequencyView&>(Page()).SelectedRow(), 20);
    EXPECT_TRUE(Form().IsEnabled(C::kEdit));

    // A click beside the rows leaves no row unselected: the first row shown is taken.
    ASSERT_TRUE(Form().Choose(C::kTable, -1));
    // Row 12 and not row 0, because the page came back scrolled to 12.
    EXPECT_EQ(Form().Selection(C::kTable), 12);
    EXPECT_TRUE(Form().IsEnabled(C::kEdit));

    // Another document starts at the top.
    Open("KUD41904");
    // The template is the same as before, so the fresh position comes from the document being a
    // new one, not from different content.
    ShowTable();
    EXPECT_EQ(Form().Get(C::kTable).topRow, 0);
    EXPECT_EQ(Form().Selection(C::kTable), -1);
}

// A rule script that asks before it writes an entry: No leaves the entry and the edit as
// they were, Yes writes it.
TEST_F(FrequencyViewTest, TheScriptsQuestionDecidesTheSave)
{
    // The test works on a copy of the installation, because it rewrites the rule script and other
    // tests read the shared one.
    const std::string install = MakeTempDir("trelk-asking-script");
    // Deletes the copy on every way out, including the early return of a failed ASSERT. It is
    // declared before the inner block, so the copy outlives the configuration that points at it.
    struct Removal {
        std::string dir;
        ~Removal() { std::filesystem::remove_all(dir); }
    } removal{install};
    std::filesystem::copy(TRELK_DATA_DIR, install, std::filesystem::copy_options::recursive);
    const std::string script = install + "/profiletemplate/DataProfile.vbs";
    // The write of SetFrequencyEntry (AddNewFrequency's follows another line).
    const std::string write = "    WriteFrequencyEntry entry, frequency, bandwidth, powerLevel, compander\n";
    // Without a Yes the script returns a question before it reaches the write, so nothing is
    // stored. The write can only be reached by a call that brings the answer Yes. Edited replaces
    // the first match only, hence the "End If" line in the search text, which picks out the right
    // procedure.
    WriteFile(script, Edited(ReadFile(script), "    End If\n" + write,
                             "    End If\n"
                             "    If answer <> ANSWER_YES Then\n"
                             "        msgId = MSG_TWO_WATT_FREQUENCY\n"
                             "        msgStyle = STYLE_YES_NO\n"
                             "        SetFrequencyEntry = RESULT_QUESTION\n"
                             "        Exit Function\n"
                             "    End If\n" +
                                 write));
    {
        ScopedConfig asking(install);
        Open("KUD51912");
        ShowTable();
        ASSERT_TRUE(Form().Choose(C::kTable, 1));
        ASSERT_TRUE(Form().Press(C::kEdit));
        ASSERT_TRUE(Form().Choose(C::kCompander, 0));
        prompt.answers = {PromptAnswer::No};
        ASSERT_TRUE(Form().Press(C::kEdit));
        EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgTwoWattPowerQuestion});
        EXPECT_TRUE(dynamic_cast<CFrequencyView&>(Page()).IsEditing());
        EXPECT_EQ(StoredEntry(1, "compander_lle_mode"), "3");
        EXPECT_FALSE(document->modified);

        // After No the edit is still open and still holds the choice ON, so one more press is
        // enough and the value stored is 2.
        prompt.answers = {PromptAnswer::Yes};
        ASSERT_TRUE(Form().Press(C::kEdit));
        EXPECT_EQ(StoredEntry(1, "compander_lle_mode"), "2");
        EXPECT_FALSE(dynamic_cast<CFrequencyView&>(Page()).IsEditing());
        EXPECT_TRUE(document->modified);
        // Closes the window while the edited installation is still the current one; the
        // configuration ends with this block and the directory is removed after it.
        window.reset();
    }
}

// Where the settings hide the compander, the table has no compander column and the power
// column takes its room.
TEST_F(FrequencyViewTest, WithoutTheCompanderListTheTableHasFourColumns)
{
    // The node refers into the shared product settings and is not a copy, so setting its attribute
    // changes what the page sees.
    xml::Node compander = CurrentProductSettings().VisibilitySettings().SelectSingleNode(
        "//dfns:Americas/dfns:Frequency/dfns:Control[@ID='1068']");
    ASSERT_FALSE(compander.IsNull());
    compander.SetAttribute("isVisible", "0");
    Open("KUD41904");
    ShowTable();
    // Put back as soon as the page is built and ahead of the ASSERT below, whose early return
    // would otherwise leave the list hidden for later tests.
    compander.SetAttribute("isVisible", "1");
    const auto& table = Form().Get(C::kTable);
    ASSERT_EQ(table.columns.size(), 4u);
    // The power column's own 35 percent and the compander's 12 make 47 percent of the width, less
    // the 6 pixels given up for the scroll bar.
    EXPECT_EQ(table.columns[3].width, table.rect.width * (35 + 12) / 100 - 6);
    EXPECT_EQ(TableRow(0).size(), 4u);
    EXPECT_FALSE(Form().IsVisible(C::kCompander));
}

} // namespace
} // namespace trelk::testing
