#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace trelk::text {

// Every text file the system reads (settings, schema, rule script, templates, profiles) is in
// one of four forms:
//
//   UTF-16, plain      FF FE, then UTF-16LE text beginning with "<?xml" or "Option Explicit"
//   UTF-16, scrambled  FF FE, then UTF-16LE units; every unit other than kScrambleKey is
//                      XORed with it, units equal to the key are stored unchanged
//   8-bit, plain       text in the locale charset beginning with "<?xml" or "Option Explicit"
//   8-bit, scrambled   every byte of the locale-charset text XORed with kScrambleKey
//
// A UTF-8 byte-order mark (EF BB BF) before a plain 8-bit text is skipped; that text is read
// as UTF-8.
//
// The beginnings are compared without regard to case. A zero unit (or byte) ends the text.
//
// 0xF7 never occurs in UTF-8, so an 8-bit scrambled text never turns a character into a zero
// byte; in UTF-16 it is the unit U+00F7, which the rule leaves unchanged.
inline constexpr std::uint8_t kScrambleKey = 0xF7;

// Files larger than this are refused rather than read into memory: every real settings file,
// template or profile is a small fraction of it.
inline constexpr std::uintmax_t kMaxTextFileBytes = std::uintmax_t{256} * 1024 * 1024;

struct TextFileResult {
    std::string text; // UTF-8
    bool failed = false;
};

// Opens path for binary reading and applies the reading rule. failed is true when the file
// cannot be opened. A read error (or a file above kMaxTextFileBytes) raises
// CZantTrelkException with message 131.
TextFileResult ReadTextFile(const std::string& path);

// The reading rule on an open stream, from its current position to its end. Returns false
// and leaves text empty when there is no stream; raises CZantTrelkException (131) on a read
// error.
bool ReadText(std::istream* in, std::string& text);

// The reading rule on bytes already in memory.
std::string DecodeText(std::string_view bytes);

// The scrambling of the UTF-16 form: every unit other than the key is XORed with it. The
// same operation unscrambles.
std::u16string ScrambleText(std::u16string_view text);

// Whether units begin with a plain mark ("<?xml" or "Option Explicit", any case). A text
// whose scrambled form begins so would read back as plain: writers of the scrambled form
// start with the XML declaration, whose scrambled form never does.
bool BeginsWithPlainMark(std::u16string_view units);

// The saved form of a profile: FF FE followed by the scrambled UTF-16LE text of utf8.
std::string EncodeScrambledUtf16(std::string_view utf8);
// The size in bytes of EncodeScrambledUtf16(utf8), without making it.
std::uintmax_t ScrambledUtf16Size(std::string_view utf8);

// Conversions. Malformed input (lone surrogates, invalid UTF-8) becomes U+FFFD; nothing is
// dropped silently.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
// Appends the UTF-8 form of the code point c (at most U+10FFFF) to out.
void AppendUtf8(std::string& out, char32_t c);
// The 8-bit form's bytes in the locale charset (nl_langinfo(CODESET)) to UTF-8. An ASCII or
// unset locale counts as UTF-8, the charset of every current Linux system.
std::string LocaleToUtf8(std::string_view bytes);

} // namespace trelk::text
