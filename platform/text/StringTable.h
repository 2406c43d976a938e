#pragma once

#include "platform/base/Prompt.h"

#include <string>
#include <vector>

namespace trelk::text {

// The text of message `id` in the current language: the translated resource file when one
// is loaded and holds the id, the built-in English table otherwise. Empty for an id that
// neither holds.
std::string Message(int id);

// Message(id) used as a printf format with the given arguments (pass C strings, not
// std::string).
std::string FormatMessage(int id, ...);

// Shows message id through prompt with the given style (buttons | icon); the prompt is also
// told the id, which is how the recording prompts of the tests and the log know it.
PromptAnswer ShowMessage(IPrompt& prompt, int id, unsigned style);

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The built-in English text (empty when there is none), and every id of the English table in
// rising order.
std::string EnglishMessage(int id);
std::vector<int> EnglishMessageIds();

// Translated resource files. A file is plain UTF-8 text (an optional byte-order mark is
// skipped), one message per line:
//
//   # comment (lines starting with '#', and blank lines, are ignored)
//   315<TAB>Certains fichiers ... sont absents.\nVeuillez réinstaller Trelk.
//
// the decimal id, one tab, the text. In the text \n, \r, \t and \\ stand for a line feed, a
// carriage return, a tab and a backslash; any other character stands for itself.
//
// An entry whose printf conversions (%s, %d, ... in order) differ from the English text's is
// not taken: the English text is used for that id, so a faulty translation can never make a
// formatted message read arguments it was not given. Such entries, duplicates and ids the
// English table lacks are listed in `problems` ("line 12: ...").
struct ResourceLoad {
    bool loaded = false; // false: file missing, unreadable or not a resource file
    std::string error;   // why it was not loaded
    std::vector<std::string> problems;
};

// Loads a resource file and makes it the source of all messages. On failure the current
// language's table is left as it was.
ResourceLoad LoadLanguageResource(const std::string& path);
// Parses resource text without installing it (the translation tests use this).
ResourceLoad ParseLanguageResource(const std::string& text,
                                   std::vector<std::pair<int, std::string>>* entries);
// Back to the built-in English texts.
void UnloadLanguageResource();
// Whether a translated resource file is in use.
bool IsLanguageResourceLoaded();

} // namespace trelk::text
