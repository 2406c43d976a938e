#include "platform/text/TextFile.h"
#include "platform/text/MessageIds.h"

#include "platform/base/CZantTrelkException.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <langinfo.h>

namespace trelk::text {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kKeyUnit = kScrambleKey;

// The beginnings that mark a plain (unscrambled) text.
constexpr std::string_view kPlainMarks[] = {"option explicit", "<?xml"};

char LowerAscii(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    return c < 0x80 ? static_cast<char>(c) : '\0';
}

// Whether the text in units (any unit type) begins with one of the plain marks.
template <typename Units> bool BeginsPlain(const Units& units)
{
    for (std::string_view mark : kPlainMarks) {
        if (units.size() < mark.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < mark.size() && same; ++i)
            same = LowerAscii(static_cast<char32_t>(units[i])) == mark[i];
        if (same)
            return true;
    }
    return false;
}

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed input yields U+FFFD and
// consumes one byte, so decoding always makes progress.
char32_t NextUtf8(std::string_view text, size_t& i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    }
    if (length == 0 || i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return c;
}

std::string ValidUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        // Runs of ASCII, nearly all of a profile or schema, are copied as they are.
        size_t end = i;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80)
            ++end;
        out.append(bytes.data() + i, end - i);
        i = end;
        if (i < bytes.size())
            AppendUtf8(out, NextUtf8(bytes, i));
    }
    return out;
}

bool IsUtf8Codeset(const char* codeset)
{
    if (codeset == nullptr || *codeset == '\0')
        return true;
    std::string name;
    for (const char* p = codeset; *p; ++p)
        if (*p != '-' && *p != '_')
            name += LowerAscii(static_cast<unsigned char>(*p));
    // The C locale's ASCII: the bytes of an 8-bit file are then taken as UTF-8.
    return name == "utf8" || name == "ansix3.41968" || name == "ascii" || name == "usascii";
}

std::string ConvertWithIconv(std::string_view bytes, const char* codeset)
{
    iconv_t cd = iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return ValidUtf8(bytes);
    std::string out;
    std::string buffer(4096, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or incomplete sequence: mark it and go on with the next byte.
            AppendUtf8(out, kReplacement);
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

std::string DecodeUtf16(std::string_view bytes)
{
    // Whole units only: a final odd byte is ignored.
    size_t count = bytes.size() / 2;
    std::u16string units;
    units.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                              (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        if (unit == 0)
            break;
        units += unit;
    }
    if (!BeginsPlain(units))
        units = ScrambleText(units);
    return Utf16ToUtf8(units);
}

std::string Decode8Bit(std::string_view bytes)
{
    std::string raw(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
    if (!BeginsPlain(raw)) {
        for (char& c : raw)
            c = static_cast<char>(c ^ static_cast<char>(kScrambleKey));
        // A key byte unscrambles to zero, which ends the text as a stored zero does.
        raw.resize(std::min(raw.find('\0'), raw.size()));
    }
    return LocaleToUtf8(raw);
}

[[noreturn]] void ThrowReadError(const std::string& text)
{
    throw CZantTrelkException(kMsgUnknownError, "ReadText", 1, text);
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string DecodeText(std::string_view bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return DecodeUtf16(bytes.substr(2));
    // A UTF-8 byte-order mark before a plain text, as editors write it: the text is UTF-8
    // whatever the locale says. (No scrambled text begins with these bytes.)
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        std::string_view rest = bytes.substr(kUtf8Mark.size());
        rest = rest.substr(0, std::min(rest.find('\0'), rest.size()));
        if (BeginsPlain(rest))
            return Utf16ToUtf8(Utf8ToUtf16(rest));
    }
    return Decode8Bit(bytes);
}

std::uintmax_t ScrambledUtf16Size(std::string_view utf8)
{
    std::uintmax_t units = 0;
    for (size_t i = 0; i < utf8.size();)
        units += NextUtf8(utf8, i) >= 0x10000 ? 2 : 1;
    return 2 + 2 * units;
}

bool ReadText(std::istream* in, std::string& text)
{
    text.clear();
    if (in == nullptr)
        return false;
    std::string bytes;
    char chunk[64 * 1024];
    while (*in) {
        in->read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<size_t>(in->gcount()));
        if (bytes.size() > kMaxTextFileBytes)
            ThrowReadError("The file is larger than " + std::to_string(kMaxTextFileBytes) + " bytes");
    }
    if (in->bad())
        ThrowReadError("Read error");
    text = DecodeText(bytes);
    return true;
}

TextFileResult ReadTextFile(const std::string& path)
{
    TextFileResult result;
    std::error_code ec;
    // A directory opens as a stream on Linux but cannot be read: count it as not openable.
    if (std::filesystem::is_directory(path, ec)) {
        result.failed = true;
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.failed = true;
        return result;
    }
    try {
        ReadText(&in, result.text);
    } catch (CZantTrelkException& e) {
        e.AddTrail("ReadTextFile", 1, "File='" + path + "'");
        throw;
    }
    return result;
}

bool BeginsWithPlainMark(std::u16string_view units)
{
    return BeginsPlain(units);
}

std::u16string ScrambleText(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& unit : out)
        if (unit != kKeyUnit)
            unit = static_cast<char16_t>(unit ^ kKeyUnit);
    return out;
}

std::string EncodeScrambledUtf16(std::string_view utf8)
{
    std::u16string units = ScrambleText(Utf8ToUtf16(utf8));
    std::string out;
    out.reserve(2 + 2 * units.size());
    out += static_cast<char>(0xFF);
    out += static_cast<char>(0xFE);
    for (char16_t unit : units) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = NextUtf8(text, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string LocaleToUtf8(std::string_view bytes)
{
    const char* codeset = nl_langinfo(CODESET);
    if (IsUtf8Codeset(codeset))
        return ValidUtf8(bytes);
    return ConvertWithIconv(bytes, codeset);
}

} // namespace trelk::text
