#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace trelk {

// Reads comma-separated text as spreadsheets write it: fields in double quotes may hold
// commas, line breaks and doubled quotes; records end in CR LF, LF or CR; a UTF-8 byte-order
// mark at the start is skipped. A file whose first record holds semicolons and no comma is
// read with the semicolon as the separator (what spreadsheets write in languages with a
// decimal comma). Blank lines are records with one empty field.
//
// Malformed text (a quote that is never closed, characters after a closing quote, a quote
// inside an unquoted field, text that is not UTF-8) is refused as a whole: Read answers
// false and Error() says where.
class CsvReader {
public:
    struct Record {
        std::vector<std::string> fields;
        int line = 0; // the line of the text the record starts on, from 1
    };

    bool Read(const std::string& text);

    const std::vector<Record>& Records() const noexcept { return m_records; }
    char Separator() const noexcept { return m_separator; }
    const std::string& Error() const noexcept { return m_error; }

    // Whether text is UTF-8 (without overlong forms and surrogates).
    static bool IsUtf8(const std::string& text);

private:
    std::vector<Record> m_records;
    char m_separator = ',';
    std::string m_error;
};

} // namespace trelk
