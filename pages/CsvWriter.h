#pragma once

#include <string>
#include <vector>

namespace trelk {

// Writes comma-separated text as spreadsheets read it: fields that hold a comma, a double
// quote, a line break or surrounding blanks are put in double quotes, a double quote inside
// one is doubled, and every record ends in CR LF.
class CsvWriter {
public:
    // byteOrderMark: the text starts with the UTF-8 byte-order mark, by which spreadsheets
    // tell UTF-8 from the system code page.
    explicit CsvWriter(bool byteOrderMark = false);

    void AddRecord(const std::vector<std::string>& fields);
    const std::string& Text() const noexcept { return m_text; }

    // One field as it appears in the text.
    static std::string Field(const std::string& value);

private:
    std::string m_text;
};

} // namespace trelk
