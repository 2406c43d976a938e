/*
 * Builds CSV text in memory: AddRecord passes each value through Field, joins them with commas and
 * appends the line to m_text, which only grows.
 */
#include "pages/CsvWriter.h"

namespace trelk {

CsvWriter::CsvWriter(bool byteOrderMark)
{
    if (byteOrderMark)
        m_text = "\xEF\xBB\xBF";
}

std::string CsvWriter::Field(const std::string& value)
{
    // Semicolons are quoted too, since a reader that settles on the semicolon as separator would
    // otherwise split the value there.
    const bool quoted = value.find_first_of(",;\"\r\n") != std::string::npos ||
                        (!value.empty() && (value.front() == ' ' || value.back() == ' ')) ||
                        // A leading byte-order mark would be taken for the file's own.
                        value.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (!quoted)
        return value;
    std::string field = "\"";
    for (char c : value) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + "\"";
}

void CsvWriter::AddRecord(const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0)
            m_text += ',';
        m_text += Field(fields[i]);
    }
    m_text += "\r\n";
}

} // namespace trelk
