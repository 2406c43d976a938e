#pragma once

#include <string>
#include <vector>

namespace trelk {

class CDataItem;
class EditSession;

// The channel table of a profile as comma-separated text, both ways, in two layouts:
//
// - Trelk: one row per channel in use with every channel setting the channel page edits, in
//   the page's own terms (codes as the code lists show them, "12.5"/"25", "Low"/"High",
//   "OFF"/"Scramble Code n", yes/no). Columns are found by their heading, in any order; a
//   missing column or an empty cell leaves that setting as it is.
// - Chirp: the channel-plan layout amateur programming tools exchange (Location, Name,
//   Frequency, Duplex, Offset, Tone, rToneFreq, cToneFreq, DtcsCode, DtcsPolarity,
//   RxDtcsCode, CrossMode, Mode, TStep, Skip, Power, Comment, ...). Rows fill the channels
//   from the first in file order; settings the layout has no column for stay as they are.
//
// Numbers are written with "." as the decimal point in every language, so a file reads the
// same wherever it is opened; the reader also takes a decimal comma.
//
// An import goes through the data items and the rule script (an edit session), one write
// per changed setting, as the channel page would make it; what the radio cannot hold (a
// frequency outside its band or missing from its frequency table, a code it lacks, a
// bandwidth or power its frequency entry forbids) is a problem of that row and column, never
// changed into something else. The caller keeps the profile only when there is no problem.
// Data-layer failures pass on as CZantTrelkException.
class ChannelTableCsv {
public:
    enum class Layout { Trelk, Chirp };

    struct Problem {
        int row = 0; // spreadsheet row, the heading row being 1; 0 for the file as a whole
        std::string column;
        std::string message;
        // "row 3, column Name: ..." in the current language.
        std::string Text() const;
    };

    struct ImportResult {
        std::vector<Problem> problems;
        bool cancelled = false;  // a question was answered No
        int channels = 0;        // rows applied
        int channelsInUse = 0;   // after the import
        bool Ok() const { return problems.empty() && !cancelled; }
    };

    static std::string Export(const CDataItem& root, Layout layout);
    static ImportResult Import(const std::string& text, Layout layout, EditSession& session, const CDataItem& root);
};

} // namespace trelk
