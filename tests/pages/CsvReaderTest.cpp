// Comma-separated text both ways: what spreadsheets write is read, what is written reads back.
#include "pages/CsvReader.h"
#include "pages/CsvWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelk::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drops each record's line number, so a whole parse compares with plain nested literals.
Rows Fields(const CsvReader& reader)
{
    Rows rows;
    for (const CsvReader::Record& record : reader.Records())
        rows.push_back(record.fields);
    return rows;
}

TEST(CsvReaderTest, ReadsWhatSpreadsheetsWrite)
{
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    };
    // The heading decides the separator for the whole text: "Name;Freq" has no comma, so
    // semicolons split and "462,5625" stays one field, while in "a,b;c" the comma wins and the
    // semicolon is data. A blank line is a record with one empty field, whereas empty text gives
    // no record at all.
    const Case cases[] = {
        {"CR LF, no break after the last record", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"LF and a lone CR", "a,b\n1,2\r3,4\n", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
        {"quoted separator, quote and line break", "\"x,y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n",
         {{"x,y", "say \"hi\"", "two\r\nlines"}}},
        {"empty fields and a blank line", ",,\r\n\r\nz\r\n", {{"", "", ""}, {""}, {"z"}}},
        {"byte-order mark skipped", "\xEF\xBB\xBF" "Name\r\n\xC3\xA9t\xC3\xA9\r\n", {{"Name"}, {"\xC3\xA9t\xC3\xA9"}}},
        {"semicolons of a decimal-comma language", "Name;Freq\r\nA;\"462,5625\"\r\n", {{"Name", "Freq"}, {"A", "462,5625"}}},
        {"a comma in the heading keeps the comma", "a,b;c\r\n", {{"a", "b;c"}}},
        {"empty text has no record", "", {}},
    };
    for (const Case& c : cases) {
        CsvReader reader;
        ASSERT_TRUE(reader.Read(c.text)) << c.name << ": " << reader.Error();
        EXPECT_EQ(Fields(reader), c.rows) << c.name;
    }
}

TEST(CsvReaderTest, RefusesMalformedTextNamingTheLine)
{
    struct Case {
        std::string text;
        const char* error;
    };
    // An unclosed quote is reported at the line where it opens, here 2, although the reader runs
    // on to the end of the text looking for its partner. Text that is not UTF-8 is refused as a
    // whole, without a line number.
    const Case cases[] = {
        {"a,b\r\n1,\"open\r\n2,3\r\n", "line 2: a quote that is never closed"},
        {"a\r\n\"x\"y\r\n", "line 2: characters after a closing quote"},
        {"a\r\nx\"y\r\n", "line 2: a quote inside a field that does not start with one"},
        {"a\r\n\xFF\xFE\r\n", "the file is not UTF-8 text"},
        {"\xC0\xAF", "the file is not UTF-8 text"}, // overlong "/"
    };
    for (const Case& c : cases) {
        CsvReader reader;
        EXPECT_FALSE(reader.Read(c.text)) << c.text;
        EXPECT_EQ(reader.Error(), c.error) << c.text;
    }
    // Lines are counted inside quoted fields too.
    CsvReader reader;
    ASSERT_TRUE(reader.Read("h\r\n\"a\r\nb\"\r\nc\r\n"));
    EXPECT_EQ(reader.Records()[2].line, 4);
}

TEST(CsvWriterTest, QuotesOnlyWhatNeedsItAndReadsBack)
{
    // The leading space, the semicolon and the leading byte-order mark need quotes too, although
    // the separator written is a comma; the empty field stays bare.
    const Rows rows = {{"plain", "with,comma", "say \"hi\"", "two\nlines", " padded", "a;b", "", "\xEF\xBB\xBFmark"}};
    CsvWriter writer(true);
    writer.AddRecord(rows[0]);
    EXPECT_EQ(writer.Text(), "\xEF\xBB\xBF" "plain,\"with,comma\",\"say \"\"hi\"\"\",\"two\nlines\",\" padded\",\"a;b\",,"
                             "\"\xEF\xBB\xBFmark\"\r\n");
    CsvReader reader;
    ASSERT_TRUE(reader.Read(writer.Text())) << reader.Error();
    // The reader drops the mark that opens the text but keeps the one inside quotes, so the last
    // field returns whole.
    EXPECT_EQ(Fields(reader), rows);
}

} // namespace
} // namespace trelk::testing
