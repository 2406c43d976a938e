#include "platform/text/TextFile.h"
#include "platform/text/AtomicFile.h"

#include "platform/base/CZantTrelkException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace trelk::text {
namespace {

std::string Utf16Le(std::u16string_view units, bool mark = true)
{
    std::string out = mark ? std::string("\xFF\xFE") : std::string();
    for (char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::string Xor8(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(c ^ static_cast<char>(kScrambleKey));
    return s;
}

const std::string kKeyChar = Utf16ToUtf8(std::u16string(1, char16_t{kScrambleKey}));

struct FormCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

TEST(ReadingRule, RecognisesTheFourForms)
{
    const FormCase cases[] = {
        {"utf16 plain, capital declaration", Utf16Le(u"<?XML version='1.0'?><a/>"),
         "<?XML version='1.0'?><a/>"},
        {"utf16 plain, script", Utf16Le(u"OPTION EXPLICIT\r\nDim x"), "OPTION EXPLICIT\r\nDim x"},
        {"utf16 scrambled", EncodeScrambledUtf16("<a>caf\xC3\xA9</a>"), "<a>caf\xC3\xA9</a>"},
        {"utf16 scrambled with the key char", EncodeScrambledUtf16("x" + kKeyChar + "y" + kKeyChar),
         "x" + kKeyChar + "y" + kKeyChar},
        {"utf16 scrambled that looks plain once unscrambled", EncodeScrambledUtf16("<?xml?>"), "<?xml?>"},
        {"8-bit plain, small letters", "option explicit\nDim a", "option explicit\nDim a"},
        {"8-bit plain, declaration", "<?xml version=\"1.0\"?>\xC3\xA4", "<?xml version=\"1.0\"?>\xC3\xA4"},
        {"8-bit scrambled", Xor8("<root>\xE2\x82\xAC</root>"), "<root>\xE2\x82\xAC</root>"},
        {"empty after the mark", "\xFF\xFE", ""},
        {"a single byte", "\xFF", Xor8("\xFF")},
        {"zero unit ends the text", Utf16Le(std::u16string(u"<?xml a") + u'\0' + u"tail"), "<?xml a"},
        {"odd final byte ignored", Utf16Le(u"<?xml b") + "\x41", "<?xml b"},
        {"lone surrogate replaced", Utf16Le(std::u16string(u"<?xml ") + char16_t(0xD800) + u"z"),
         "<?xml \xEF\xBF\xBDz"},
        // A UTF-8 byte-order mark, as editors write it, before a plain text is skipped.
        {"utf-8 mark before the declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a b=\"caf\xC3\xA9\"/>",
         "<?xml version=\"1.0\"?><a b=\"caf\xC3\xA9\"/>"},
        {"utf-8 mark before a script", "\xEF\xBB\xBFOption Explicit\r\n", "Option Explicit\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeText(c.bytes), c.expected) << c.name;
}

// Characters that straddle the reader's internal chunk sizes (1023 units, 1023 bytes, 64 KiB)
// must come out whole.
TEST(ReadingRule, ScrambledSizeIsTheSizeOfTheSavedForm)
{
    for (const std::string text : {"", "<?xml?>", "caf\xC3\xA9 \xF0\x9F\x93\xBB", "\xFF bad \xC3"})
        EXPECT_EQ(ScrambledUtf16Size(text), EncodeScrambledUtf16(text).size()) << text;
}

TEST(ReadingRule, LongTextsSurviveChunkBoundaries)
{
    std::string text = "<?xml?>";
    while (text.size() < 200000)
        text += "\xF0\x9F\x93\xBB-\xC3\xA9\xE2\x82\xAC"; // a surrogate pair, 2- and 3-byte chars
    EXPECT_EQ(DecodeText(EncodeScrambledUtf16(text)), text);
    EXPECT_EQ(DecodeText(Utf16Le(Utf8ToUtf16(text))), text);
    EXPECT_EQ(DecodeText(text), text);
    EXPECT_EQ(DecodeText(Xor8(text.substr(7))), text.substr(7));

    std::istringstream stream(Utf16Le(Utf8ToUtf16(text)));
    std::string read;
    ASSERT_TRUE(ReadText(&stream, read));
    EXPECT_EQ(read, text);
    EXPECT_FALSE(ReadText(nullptr, read));
    EXPECT_TRUE(read.empty());
}

TEST(ReadingRule, ConversionsRoundTripAndReplaceMalformedInput)
{
    const std::string samples[] = {"", "plain", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xBB", kKeyChar};
    for (const auto& s : samples) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
        EXPECT_EQ(ScrambleText(ScrambleText(Utf8ToUtf16(s))), Utf8ToUtf16(s));
    }
    // Overlong, truncated, surrogate-coding and out-of-range sequences.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"
                          "a\xE2\x82"
                          "b\xED\xA0\x80\xF4\x90\x80\x80"),
              u"\uFFFD\uFFFDa\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    // A scrambled text never holds a zero unit.
    for (char16_t u : ScrambleText(u"\u00F7\u00F7abc"))
        EXPECT_NE(u, 0);
}

class TextFileTest : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("trelk-text-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(TextFileTest, ReadsFilesAndReportsOnesThatCannotBeOpened)
{
    auto file = dir / "a.stv";
    ASSERT_TRUE(WriteFileAtomically(file.string(), EncodeScrambledUtf16("<x/>")));
    auto result = ReadTextFile(file.string());
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.text, "<x/>");

    EXPECT_TRUE(ReadTextFile((dir / "missing").string()).failed);
    EXPECT_TRUE(ReadTextFile(dir.string()).failed);
}

TEST_F(TextFileTest, AtomicWriteReplacesWholeAndKeepsMode)
{
    auto file = (dir / "f").string();
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "new");
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary left";

    std::string error;
    EXPECT_FALSE(WriteFileAtomically((dir / "no" / "such" / "dir").string(), "x", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace trelk::text
