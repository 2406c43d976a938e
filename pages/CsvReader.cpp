/*
 * Splits CSV text into records in one pass over its bytes. Read first has IsUtf8 check the whole
 * text, then takes the separator DetectSeparator finds in the first record, and collects
 * characters into a field, fields into a record and records into m_records. Each call starts
 * afresh. Records() is complete only when Read returned true; after a failure Error() holds the
 * reason.
 */
#include "pages/CsvReader.h"

namespace trelk {
namespace {

// The separator of the first record: ';' when it holds semicolons outside quotes and no
// comma, ',' otherwise.
char DetectSeparator(const std::string& text, std::size_t start)
{
    bool quoted = false;
    bool semicolon = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote flips this twice and so leaves the state as it was.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            return ',';
        else if (!quoted && c == ';')
            semicolon = true;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
    }
    return semicolon ? ';' : ',';
}

} // namespace

bool CsvReader::IsUtf8(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned code = 0;
        // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: in hex, E2 82 AC goes from 2 to 82 to 20AC.
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool CsvReader::Read(const std::string& text)
{
    m_records.clear();
    m_error.clear();
    if (!IsUtf8(text)) {
        m_error = "the file is not UTF-8 text";
        return false;
    }
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    m_separator = DetectSeparator(text, i);

    int line = 1;
    Record record;
    record.line = line;
    std::string field;
    // After a quoted field closed: only a separator or the record's end may follow.
    bool closed = false;
    auto endField = [&] {
        record.fields.push_back(std::move(field));
        field.clear();
        closed = false;
    };
    auto endRecord = [&] {
        endField();
        m_records.push_back(std::move(record));
        record = Record{};
        record.line = line;
    };
    while (i < text.size()) {
        const char c = text[i];
        // Tested before closed, because a separator may directly follow a closing quote.
        if (c == m_separator) {
            endField();
            ++i;
        } else if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            // Counted before endRecord, which stamps the new number on the next record.
            ++line;
            endRecord();
        } else if (closed) {
            m_error = "line " + std::to_string(line) + ": characters after a closing quote";
            return false;
        } else if (c == '"') {
            if (!field.empty()) {
                m_error = "line " + std::to_string(line) + ": a quote inside a field that does not start with one";
                return false;
            }
            // Line breaks inside the quotes move line on, while the error has to name where the
            // quote opened.
            const int opened = line;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    m_error = "line " + std::to_string(opened) + ": a quote that is never closed";
                    return false;
                }
                const char q = text[i];
                if (q == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // A CR LF pair counts once, at its LF, though both characters are kept in the
                // field.
                if (q == '\n' || (q == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                    ++line;
                field += q;
                ++i;
            }
            // Also makes a text that ends in an empty quoted field keep that field, which the
            // check after the loop could otherwise miss.
            closed = true;
        } else {
            field += c;
            ++i;
        }
    }
    // The last record needs no line break after it.
    if (!field.empty() || !record.fields.empty() || closed)
        endRecord();
    return true;
}

} // namespace trelk
