// The channel table as CSV over the installed templates, schema and rule script.
#include "model/EditSession.h"
#include "model/ProductSettings.h"
#include "pages/ChannelTableCsv.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelk::testing {
namespace {

using Layout = ChannelTableCsv::Layout;

// Runs the channel table through export and import on real profiles and checks both the reported
// problems and the stored values. A test opens a model's template, shapes single attributes with
// the fixture's poke helpers, then exports the table or imports CSV text through a short-lived
// edit session on the same profile root. What comes back is judged as text: the problems joined
// into one string, and either single stored attributes or the XML of the whole profile. The
// profile and the recording prompt are shared by all steps of a test, so a step starts from what
// the one before it left unless the test opens the template again. Channel and frequency indexes
// in the profile count from 0, while CSV channel numbers and file rows count from 1, the heading
// being row 1.
class ChannelTableCsvTest : public ChannelPageTest {
protected:
    // Comparing the whole document catches a write to any attribute, also outside the channels,
    // which checks of single values would miss.
    std::string ProfileXml() const { return document->store.GetProfileDocument().Xml(); }

    // The session lives for this call only, so two imports in one test share the profile and the
    // prompt but no session.
    ChannelTableCsv::ImportResult Import(const std::string& csv, Layout layout)
    {
        EditSession session(prompt, false);
        return ChannelTableCsv::Import(csv, layout, session, Root());
    }

    // Gives one line per problem, each ended by a newline, and an empty string when there are
    // none. Tests compare the whole string, so an extra problem or a different order fails them
    // too.
    static std::string Problems(const ChannelTableCsv::ImportResult& result)
    {
        std::string text;
        for (const auto& problem : result.problems)
            text += problem.Text() + "\n";
        return text;
    }

    // The heading of the plan layout and one row of it with the given cells after Name.
    static std::string Plan(const std::vector<std::string>& rows)
    {
        // The heading has 17 columns and is row 1, so the first plan row is reported as row 2.
        // Cells are joined as given, without quoting, so a caller must count the commas.
        std::string text = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                           "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment\r\n";
        for (const std::string& row : rows)
            text += row + "\r\n";
        return text;
    }
};

TEST_F(ChannelTableCsvTest, ExportThenImportOfEveryTemplateLeavesTheProfileUnchanged)
{
    for (const char* model : {"KUD21600", "KUD41904", "KUD51912", "KUP50270", "KUP50273", "KUR20400", "KUR40800",
                              "KUR51612", "KVR50604"}) {
        for (Layout layout : {Layout::Trelk, Layout::Chirp}) {
            SCOPED_TRACE(std::string(model) + (layout == Layout::Trelk ? " trelk" : " chirp"));
            // Opened again for each layout, so the pokes and the import of one pass do not reach
            // the next.
            Open(model);
            // Codes of every kind, so the code texts and tone columns are read back too.
            const bool customCodes = Child("limit").GetAttributeNumber("maxCodes") >= 219;
            PokeChannel(0, "rx_code", customCodes ? "124" : "12");
            PokeChannel(0, "tx_code", customCodes ? "130" : "122");
            // Repeater operation needs two different frequencies, hence indexes 0 and 1. Models
            // whose limits rule out the repeater are left in talkaround.
            if (Child("limit").GetAttributeNumber("disable_repeater_feature") == 0) {
                PokeChannel(0, "repeater", "1");
                PokeChannel(0, "rx_freq_ndx", "0");
                PokeChannel(0, "tx_freq_ndx", "1");
            }
            PokeChannel(1, "rx_code", "45");
            PokeChannel(1, "tx_code", "45");
            // The comma and the quotes force the export to quote this cell and the import to undo
            // it.
            PokeChannel(1, "name", "A,\"B\"");
            // Taken after the pokes, so the comparison covers what the import writes and not the
            // test's own preparation.
            const std::string before = ProfileXml();
            const std::string csv = ChannelTableCsv::Export(Root(), layout);
            const auto result = Import(csv, layout);
            EXPECT_TRUE(result.Ok()) << Problems(result) << csv;
            EXPECT_EQ(ProfileXml(), before) << csv;
            EXPECT_TRUE(prompt.shown.empty());
        }
    }
}

TEST_F(ChannelTableCsvTest, ExportShowsTheChannelPageTerms)
{
    Open("KUD41904");
    PokeChannel(0, "rx_code", "12");
    PokeChannel(0, "tx_code", "214");
    PokeChannel(0, "repeater", "1");
    PokeChannel(0, "tx_freq_ndx", "2");
    PokeChannel(0, "disable_channel", "1");
    const std::string csv = ChannelTableCsv::Export(Root(), Layout::Trelk);
    // The file starts with the UTF-8 byte order mark.
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    // The text searched for runs from the line end before the row to the one after it, so the row
    // must match in full, with no cell added or missing.
    EXPECT_NE(csv.find("\r\n1,CHAN 1,464.500000,469.500000,12 - 100.0 Hz,214 - Customized DPL (023),12.5,12.5,"
                       "High,High,yes,OFF,yes,no,no,yes\r\n"),
              std::string::npos)
        << csv;
    // 8 channels in use: a heading and 8 rows.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 9);

    // In the plan layout the transmit frequency becomes a shift: 469.5 - 464.5 gives "+" and
    // 5.000000. The channel sends DPL 023 and listens to 100.0 Hz, which no single tone mode can
    // say, so the row reads Cross with DTCS->Tone. 100.0 stands in the receive column cToneFreq,
    // and 88.5 in rToneFreq is only a filler.
    const std::string plan = ChannelTableCsv::Export(Root(), Layout::Chirp);
    EXPECT_NE(plan.find("\r\n1,CHAN 1,464.500000,+,5.000000,Cross,88.5,100.0,023,NN,023,DTCS->Tone,NFM,12.50,,"
                        "High,,,,,\r\n"),
              std::string::npos)
        << plan;
}

TEST_F(ChannelTableCsvTest, HandWrittenChannelPlanIsImported)
{
    // 464.5/469.5 and 464.55/469.55 MHz are pairs 5 MHz apart in the 4 W display model's
    // frequency table (indexes 0/2, 1/3), as are 462.7625/467.7625 MHz (26/20).
    Open("KUD41904");
    // The Tone column decides which code cells count. YARD uses rToneFreq 100.0 and ignores 88.5;
    // DOCK uses cToneFreq 67.0 and ignores 88.5. For YARD 464.5 + 5 gives 469.5 MHz, index 2,
    // whereas with "split" the Offset cell of SHOP is the transmit frequency itself. The polarity
    // NR gives the transmit side first.
    const auto result = Import(Plan({
                                   "0,YARD,464.500000,+,5.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,NFM,12.50,,Low,gate",
                                   "1,DOCK,461.0625,,0,TSQL,88.5,67.0,023,NN,023,Tone->Tone,NFM,,S,High,",
                                   "2,SHOP,464.550000,split,469.550000,DTCS,,,023,NR,,,NFM,,,,",
                                   "3,,462.7625,+,5,Cross,,71.9,754,NN,,DTCS->Tone,,,,,",
                               }),
                               Layout::Chirp);
    ASSERT_TRUE(result.Ok()) << Problems(result);
    // Four rows on a profile with 8 channels in use leave the other four in place.
    EXPECT_EQ(result.channelsInUse, 8);
    struct Expected {
        int channel;
        const char* name;
        int rx, tx, repeater, rxCode, txCode, scan;
    };
    // The -1 entries are not compared: a talkaround channel transmits on its receive settings.
    // CHAN 4 has an empty Name cell in the plan and so keeps its stored name.
    const Expected expected[] = {
        {0, "YARD", 0, 2, 1, 0, 12, 1},    // Tone: sends 100.0 Hz, listens to anything
        {1, "DOCK", 5, -1, 0, 1, -1, 0},   // TSQL 67.0 Hz in talkaround, not scanned
        {2, "SHOP", 1, 3, 1, 130, 39, 1},  // DPL 023 sent normal, heard inverted
        {3, "CHAN 4", 26, 20, 1, 2, 121, 1}, // sends DPL 754, listens to 71.9 Hz
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.channel);
        EXPECT_EQ(Stored("name", e.channel), e.name);
        EXPECT_EQ(Stored("rx_freq_ndx", e.channel), std::to_string(e.rx));
        EXPECT_EQ(Stored("repeater", e.channel), std::to_string(e.repeater));
        EXPECT_EQ(Stored("rx_code", e.channel), std::to_string(e.rxCode));
        EXPECT_EQ(Stored("in_scanlist", e.channel), std::to_string(e.scan));
        if (e.repeater) {
            EXPECT_EQ(Stored("tx_freq_ndx", e.channel), std::to_string(e.tx));
            EXPECT_EQ(Stored("tx_code", e.channel), std::to_string(e.txCode));
        }
    }
    // The single Power cell goes to the power of the channel's operation: YARD is a repeater
    // channel, so Low lands in repeater_power, and DOCK is in talkaround, so High lands in
    // talkaround_power.
    EXPECT_EQ(Stored("repeater_power", 0), "0");
    EXPECT_EQ(Stored("talkaround_power", 1), "1");
    // 467.7625 MHz is a low-power-only entry: choosing it brings low power, as on the page.
    EXPECT_EQ(Stored("repeater_power", 3), "0");
}

TEST_F(ChannelTableCsvTest, WhatTheRadioCannotHoldIsReportedWithRowAndColumnAndNothingIsWritten)
{
    Open("KUD41904");
    const std::string before = ProfileXml();
    struct Case {
        std::string row;
        std::string problem;
    };
    // Each row has one fault and must give exactly one problem. For example, 146.52 MHz is
    // reported as outside the band and not also as absent from the frequency table, and a Tone row
    // without a shift fails because it would send 100.0 Hz but listen without a code.
    const Case cases[] = {
        {"1,A,146.520000,,0,,88.5,88.5,023,NN,023,,FM,,,,",
         "row 2, column Frequency: 146.520000 MHz is outside the radio's band (450.000000 to 470.000000 MHz)"},
        {"1,A,462.550000,,0,,88.5,88.5,023,NN,023,,NFM,,,,",
         "row 2, column Frequency: 462.550000 MHz is not in the radio's RF frequency table"},
        {"1,A,464.5,,0,TSQL,88.5,69.4,023,NN,023,,NFM,,,,", "row 2, column cToneFreq: the radio has no PL/DPL code 69.4 Hz"},
        {"1,A,464.5,+,5,DTCS,,,017,RN,,,NFM,,,,", "row 2, column DtcsCode: the radio has no PL/DPL code DPL 017"},
        {"1,A,464.5,,0,Tone,100.0,88.5,023,NN,023,,NFM,,,,",
         "row 2, column Tone: in talkaround operation the radio transmits with the receive code: give both sides the "
         "same code, or a repeater offset"},
        {"1,A,464.5,off,0,,,,,,,,NFM,,,,", "row 2, column Duplex: \"off\" is not one of: +, -, split"},
        {"1,A,464.5,,0,,,,,,,,AM,,,,", "row 2, column Mode: \"AM\" is not one of: FM, NFM"},
        {"1,A,464.5,,0,,,,,,,,FM,,,,", "row 2, column Mode: the frequency 464.500000 MHz allows only: 12.5 KHz only"},
        {"1,A,467.7625,,0,,,,,,,,NFM,,,High,", "row 2, column Power: the frequency 467.762500 MHz allows only: Low power only"},
        {"1,A,464.5,split,464.5,,,,,,,,NFM,,,,",
         "row 2, column Duplex: in repeater operation the transmit frequency must differ from the receive frequency"},
    };
    for (const Case& c : cases) {
        // One opened profile serves all cases, because a refused import must leave it as it was.
        const auto result = Import(Plan({c.row}), Layout::Chirp);
        EXPECT_EQ(Problems(result), c.problem + "\n") << c.row;
        EXPECT_EQ(ProfileXml(), before) << c.row;
    }
    // More rows than the radio has channels: the rows beyond are named.
    std::vector<std::string> rows(20, "0,,464.5,,0,,,,,,,,NFM,,,,");
    // Plan rows fill the channels in file order. All 20 rows have Location 0, yet none is called a
    // duplicate: rows 2 to 20 take the 19 channels and row 21 is one too many.
    EXPECT_EQ(Problems(Import(Plan(rows), Layout::Chirp)), "row 21: the radio holds at most 19 channels\n");
}

TEST_F(ChannelTableCsvTest, TrelkLayoutRefusalsOfTheRuleScriptNameTheirRow)
{
    Open("KUD41904");
    const std::string heading = "Channel,Name,Receive code,Disabled,Scramble\r\n";
    struct Case {
        std::string rows;
        std::string problems;
    };
    // A code may be given as number and text, but the two must agree: 12 is 100.0 Hz, so "12 -
    // 103.5 Hz" is refused. In the second case the ten-character name of row 2 is absent from the
    // expected text; only the unknown code and the repeated channel are reported. The gap before
    // channel 11 is a problem of the file as a whole and has no row.
    const Case cases[] = {
        {"1,CHAN 2,,,\r\n", "row 2, column Name: " + text::Message(298) + "\n"},
        {"1,TOO LONG 9,,,\r\n2,,250,,\r\n2,,,,\r\n",
         "row 3, column Receive code: the radio has no PL/DPL code 250\nrow 4, column Channel: channel 2 is already "
         "given in row 3\n"},
        {"1,,12 - 103.5 Hz,,\r\n", "row 2, column Receive code: the radio has no PL/DPL code 12 - 103.5 Hz\n"},
        {"1,,220 - x,,\r\n", "row 2, column Receive code: the radio has no PL/DPL code 220 - x\n"},
        {"1,,67.1 Hz,,\r\n", "row 2, column Receive code: the radio has no PL/DPL code 67.1 Hz\n"},
        {"20,,,,\r\n", "row 2, column Channel: \"20\" is not a channel number from 1 to 19\n"},
        {"11,,,,\r\n", "channel 9 cannot be added: the profile has 8 channels, and channels are added in order\n"},
        {"1,,,,Scramble Code 4\r\n", "row 2, column Scramble: \"Scramble Code 4\" is not one of: OFF, Scramble Code 1, "
                                     "Scramble Code 2, Scramble Code 3\n"},
    };
    for (const Case& c : cases) {
        // The expected texts rely on the template's names and its 8 channels, so no case may see
        // what an earlier one wrote.
        Open("KUD41904");
        EXPECT_EQ(Problems(Import(heading + c.rows, Layout::Trelk)), c.problems) << c.rows;
    }
    // A repeater channel whose receive frequency moves onto its transmit frequency.
    Open("KUD41904");
    PokeChannel(0, "repeater", "1");
    // Index 2 is 469.5 MHz, the receive frequency the next import asks for.
    PokeChannel(0, "tx_freq_ndx", "2");
    EXPECT_EQ(Problems(Import("Channel,Receive frequency (MHz)\r\n1,469.5\r\n", Layout::Trelk)),
              "row 2, column Receive frequency (MHz): " + text::Message(kMsgCsvRepeaterSameFrequency) + "\n");

    // A model without repeater operation sends on its receive settings.
    Open("KUD21600");
    // Channel 1 asks for transmit code 12 while its receive code stays as stored, so the two
    // differ and it is refused. Channel 2 gives 12 for both sides, which the model can do, and is
    // accepted.
    EXPECT_EQ(Problems(Import("Channel,Transmit code,Receive code\r\n1,12,\r\n2,12,12\r\n", Layout::Trelk)),
              "row 2, column Transmit code: " + text::Message(kMsgCsvNoRepeater) + "\n");

    Open("KUD41904");
    // Faults in the file's form: an unknown heading, no Channel column, an open quote. The last is
    // given by line, not by row, since an unclosed quote leaves no row to count.
    EXPECT_EQ(Problems(Import("Channel,Nmae\r\n1,X\r\n", Layout::Trelk)), "row 1, column Nmae: unknown column\n");
    EXPECT_EQ(Problems(Import("Name\r\nX\r\n", Layout::Trelk)), "row 1: the file has no column Channel\n");
    EXPECT_EQ(Problems(Import("Channel\r\n\"1\r\n", Layout::Trelk)), "line 2: a quote that is never closed\n");
}

TEST_F(ChannelTableCsvTest, TrelkLayoutMovesNamesAndKeepsOneChannelEnabled)
{
    Open("KUR20400");
    // A chain of renames goes through whatever the order of the rows (2 gives its name to
    // 1 and takes a free one); columns come in any order, an empty cell keeps the value.
    const auto chain = Import("Name,Receive code,Channel\r\nCHAN 2,,1\r\nCHAN 5,1 - 67.0 Hz,2\r\n", Layout::Trelk);
    EXPECT_TRUE(chain.Ok()) << Problems(chain);
    EXPECT_EQ(Stored("name", 0), "CHAN 2");
    EXPECT_EQ(Stored("name", 1), "CHAN 5");
    // The empty cell in the first row left this code alone.
    EXPECT_EQ(Stored("rx_code", 0), "0");
    EXPECT_EQ(Stored("rx_code", 1), "1");

    // A cycle cannot be untangled one write at a time: every name that still clashes is named.
    Open("KUR20400");
    // Each name asked for is still held by the other channel, so neither write can go first.
    const auto cycle = Import("Channel,Name\r\n1,CHAN 2\r\n2,CHAN 1\r\n", Layout::Trelk);
    EXPECT_EQ(Problems(cycle), "row 2, column Name: " + text::Message(298) + "\nrow 3, column Name: " +
                                   text::Message(298) + "\n");

    // Disabling every channel: the last enabled one stays, and its row says so; enabling
    // another in the same file lets it go.
    Open("KUR20400");
    Poke("limit", "disable_channel_enable", "1");
    // With two channels in use and the second disabled, channel 1 is the last enabled one. The
    // file disables it a row before it enables channel 2, so the import must not judge the rows
    // strictly in order.
    Poke("setting", "numberChannels", "2");
    PokeChannel(1, "disable_channel", "1");
    const auto swapped = Import("Channel,Disabled\r\n1,yes\r\n2,no\r\n", Layout::Trelk);
    EXPECT_TRUE(swapped.Ok()) << Problems(swapped);
    EXPECT_EQ(Stored("disable_channel", 0), "1");
    EXPECT_EQ(Stored("disable_channel", 1), "0");
    // Continues on the same profile, where only channel 2 is enabled now.
    const auto last = Import("Channel,Disabled\r\n2,yes\r\n", Layout::Trelk);
    ASSERT_EQ(last.problems.size(), 1u);
    EXPECT_EQ(last.problems[0].row, 2);
    EXPECT_EQ(last.problems[0].column, "Disabled");
}

TEST_F(ChannelTableCsvTest, PresetQuestionAnsweredNoCancels)
{
    // Display model whose upper right button carries Preset 1 on channel 1.
    Open("KUD41904");
    // Only one answer is queued, for the first import; the second is expected to go through.
    prompt.answers.push_back(PromptAnswer::No);
    const auto result = Import("Channel,Disabled\r\n1,yes\r\n", Layout::Trelk);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPresetChannelQuestion});
    EXPECT_EQ(Stored("disable_channel", 0), "0");

    const auto yes = Import("Channel,Disabled\r\n1,yes\r\n", Layout::Trelk);
    EXPECT_TRUE(yes.Ok()) << Problems(yes);
    // Channel index 0 is now disabled, so Preset 1 moves to index 1, the first channel still
    // enabled.
    EXPECT_EQ(Child("setting").GetChildByIndex(0).GetAttributeText("channel"), "1");
}

TEST_F(ChannelTableCsvTest, AddedChannelTakesTheRulesOfItsFrequencyEntry)
{
    // 8 channels in use; the ninth slot is added by the channel list's hook (high power, on the
    // first frequency) and then moved to a low-power-only entry, which brings low power.
    Open("KUD41904");
    // The unused slot already names index 20, the very entry the file asks for. Low power must
    // still follow, so the import may not skip the frequency rule because the leftover index
    // happens to match.
    PokeChannel(8, "rx_freq_ndx", "20");
    const auto result = Import("Channel,Name,Receive frequency (MHz)\r\n9,ANNEX,467.762500\r\n", Layout::Trelk);
    ASSERT_TRUE(result.Ok()) << Problems(result);
    EXPECT_EQ(result.channelsInUse, 9);
    EXPECT_EQ(Stored("name", 8), "ANNEX");
    EXPECT_EQ(Stored("rx_freq_ndx", 8), "20");
    EXPECT_EQ(Stored("talkaround_power", 8), "0");
}

TEST_F(ChannelTableCsvTest, GermanTextsWithThePointInNumbersReadBack)
{
    // The language is set before the profile is opened. Words in the table follow it, but numbers
    // keep the point although German uses a comma.
    ASSERT_TRUE(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_de.txt").loaded);
    CurrentProductSettings().SetLanguage("German", ",");
    Open("KUD41904");
    PokeChannel(0, "rx_code", "124");
    PokeChannel(1, "scramble_code", "2");
    const std::string before = ProfileXml();
    const std::string csv = ChannelTableCsv::Export(Root(), Layout::Trelk);
    EXPECT_NE(csv.find("\r\n1,CHAN 1,464.500000,464.500000,124 - " + text::Message(kMsgCustomizedPlCode) +
                       " (69.0 Hz),Kein PL/DPL-Code,12.5,12.5,Hoch,Hoch,"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find(",Verschlüsselungscode 2,"), std::string::npos) << csv;
    const auto result = Import(csv, Layout::Trelk);
    EXPECT_TRUE(result.Ok()) << Problems(result);
    EXPECT_EQ(ProfileXml(), before);
    // The English texts and a decimal comma are taken too.
    const auto english = Import("Channel,Talkaround power,Receive bandwidth (kHz),Receive code\r\n1,Low,\"12,5\",\"12 - 100,0 Hz\"\r\n",
                                Layout::Trelk);
    EXPECT_TRUE(english.Ok()) << Problems(english);
    EXPECT_EQ(Stored("talkaround_power", 0), "0");
    EXPECT_EQ(Stored("rx_code", 0), "12");
    // The code list text of another language is taken by its number.
    text::UnloadLanguageResource();
    const auto german = Import("Channel,Receive code\r\n1,124 - Eigene PL-Töne (69.0 Hz)\r\n", Layout::Trelk);
    EXPECT_TRUE(german.Ok()) << Problems(german);
    // The import before this one stored 12, so 124 proves that the German text was really read and
    // written.
    EXPECT_EQ(Stored("rx_code", 0), "124");
}

} // namespace
} // namespace trelk::testing
