#include "platform/text/StringTable.h"

#include "platform/text/EnglishTable.h"
#include "platform/text/FileBytes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace trelk::text {

namespace {

std::string VFormat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size < 0)
        return format;
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(size));
}

const MessageEntry* FindEnglish(int id)
{
    const MessageEntry* end = kEnglishMessages + kEnglishMessageCount;
    const MessageEntry* it = std::lower_bound(kEnglishMessages, end, id,
                                              [](const MessageEntry& e, int value) { return e.id < value; });
    return it != end && it->id == id ? it : nullptr;
}

// The translated texts in use. Readers take a reference under the lock, so replacing the
// table never pulls texts from under a reader on another thread.
std::mutex g_mutex;
std::shared_ptr<const std::map<int, std::string>> g_translated;

std::shared_ptr<const std::map<int, std::string>> Translated()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_translated;
}

// The conversions of a printf format, in order, each reduced to its conversion character and
// length modifier ("%-5.2f" -> "f", "%ld" -> "ld"); "%%" is not a conversion.
std::string Conversions(const std::string& format)
{
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() &&
               std::string_view("-+ #0123456789.*'").find(format[i]) != std::string_view::npos)
            ++i;
        std::string conversion;
        while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos)
            conversion += format[i++];
        if (i < format.size())
            conversion += format[i];
        out += conversion + ",";
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == 'n' || next == 'r' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::string EnglishMessage(int id)
{
    const MessageEntry* entry = FindEnglish(id);
    return entry ? entry->text : std::string();
}

std::vector<int> EnglishMessageIds()
{
    std::vector<int> ids;
    ids.reserve(kEnglishMessageCount);
    for (size_t i = 0; i < kEnglishMessageCount; ++i)
        ids.push_back(kEnglishMessages[i].id);
    return ids;
}

std::string Message(int id)
{
    if (auto translated = Translated()) {
        auto it = translated->find(id);
        if (it != translated->end())
            return it->second;
    }
    return EnglishMessage(id);
}

PromptAnswer ShowMessage(IPrompt& prompt, int id, unsigned style)
{
    return prompt.Show(Message(id), style, id);
}

std::string FormatMessage(int id, ...)
{
    std::string format = Message(id);
    va_list args;
    va_start(args, id);
    std::string result = VFormat(format.c_str(), args);
    va_end(args);
    return result;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormat(format, args);
    va_end(args);
    return result;
}

ResourceLoad ParseLanguageResource(const std::string& text, std::vector<std::pair<int, std::string>>* entries)
{
    ResourceLoad result;
    std::map<int, std::string> seen;
    std::istringstream lines(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    std::string line;
    int number = 0;
    auto problem = [&](const std::string& what) {
        result.problems.push_back("line " + std::to_string(number) + ": " + what);
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab = line.find('\t');
        int id = 0;
        bool digits = tab != std::string::npos && tab > 0 && tab <= 9;
        for (size_t i = 0; digits && i < tab; ++i) {
            digits = line[i] >= '0' && line[i] <= '9';
            id = id * 10 + (line[i] - '0');
        }
        if (!digits) {
            result.error = "line " + std::to_string(number) + ": expected <id><TAB><text>";
            return result;
        }
        std::string message = Unescape(line.substr(tab + 1));
        const MessageEntry* english = FindEnglish(id);
        if (!english) {
            problem("message " + std::to_string(id) + " is not a message of this program");
            continue;
        }
        if (Conversions(message) != Conversions(english->text)) {
            problem("message " + std::to_string(id) +
                    " has other printf conversions than the English text; "
                    "the English text is used");
            continue;
        }
        if (!seen.emplace(id, message).second) {
            problem("message " + std::to_string(id) + " is given twice; the first is used");
            continue;
        }
        if (entries)
            entries->emplace_back(id, message);
    }
    result.loaded = true;
    return result;
}

ResourceLoad LoadLanguageResource(const std::string& path)
{
    ResourceLoad result;
    // A resource file holds a few hundred short lines; anything far larger is not one.
    constexpr std::uintmax_t kMaxResourceBytes = 16u * 1024u * 1024u;
    std::string text;
    std::string why;
    if (!ReadFileBytes(path, kMaxResourceBytes, text, &why)) {
        result.error = "Cannot read '" + path + "': " + why;
        return result;
    }
    std::vector<std::pair<int, std::string>> entries;
    result = ParseLanguageResource(text, &entries);
    if (!result.loaded) {
        result.error = "'" + path + "': " + result.error;
        return result;
    }
    auto table = std::make_shared<std::map<int, std::string>>(entries.begin(), entries.end());
    std::lock_guard<std::mutex> lock(g_mutex);
    g_translated = std::move(table);
    return result;
}

void UnloadLanguageResource()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_translated.reset();
}

bool IsLanguageResourceLoaded()
{
    return Translated() != nullptr;
}

} // namespace trelk::text
