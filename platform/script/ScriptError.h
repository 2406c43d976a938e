#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace trelk::script {

// A script error: the language's error number and text. `line` counts from 0 (-1 until the
// statement that raised it is known); `detail` is the name the error concerns, shown after
// the text ("Type mismatch: 'x'") in the description the site receives.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int number, std::string description, std::string detail = {});

    int Number() const noexcept { return m_number; }
    const std::string& Description() const noexcept { return m_description; }
    const std::string& Detail() const noexcept { return m_detail; }
    int Line() const noexcept { return m_line; }
    void SetLine(int line) noexcept
    {
        if (m_line < 0)
            m_line = line;
    }
    int Column() const noexcept { return m_column; }
    void SetColumn(int column) noexcept { m_column = column; }
    // Fatal errors (the host's step budget spent) are not caught by On Error Resume Next:
    // they end the whole run.
    bool Fatal() const noexcept { return m_fatal; }
    void SetFatal() noexcept { m_fatal = true; }
    // What Err.Source reports: the raiser's text for Err.Raise, else the kind of error.
    const std::string& Source() const noexcept { return m_source; }
    void SetSource(std::string source) { m_source = std::move(source); }
    // Err.HelpFile and Err.HelpContext as Err.Raise gave them.
    const std::string& HelpFile() const noexcept { return m_helpFile; }
    int32_t HelpContext() const noexcept { return m_helpContext; }
    void SetHelp(std::string file, int32_t context)
    {
        m_helpFile = std::move(file);
        m_helpContext = context;
    }

    // "text" or "text: 'detail'".
    std::string FullDescription() const;

private:
    int m_number;
    std::string m_description;
    std::string m_detail;
    int m_line = -1;
    int m_column = -1;
    bool m_fatal = false;
    std::string m_source;
    std::string m_helpFile;
    int32_t m_helpContext = 0;
};

// The language's text for an error number; "Unknown runtime error" for numbers it has none for.
std::string ErrorText(int number);

// Throws ScriptError(number, ErrorText(number), detail).
[[noreturn]] void Raise(int number, const std::string& detail = {});

// Error numbers used by the engine.
enum ErrorNumber : int {
    kErrInvalidCall = 5,
    kErrOverflow = 6,
    kErrOutOfMemory = 7,
    kErrSubscript = 9,
    kErrArrayFixed = 10,
    kErrDivByZero = 11,
    kErrTypeMismatch = 13,
    kErrOutOfStringSpace = 14,
    kErrOutOfStack = 28,
    kErrSubNotDefined = 35,
    kErrObjectNotSet = 91,
    kErrForNotInitialized = 92,
    kErrInvalidNull = 94,
    kErrObjectRequired = 424,
    kErrNoMember = 438,
    kErrWrongArgs = 450,
    kErrNotCollection = 451,
    kErrUndefined = 500,
    kErrIllegalAssign = 501,
    kErrInvalidReference = 505,
    kErrClassNotDefined = 506,
    kErrPermissionDenied = 70,
    kErrStepBudget = 1234567, // not a language error: the host's step budget ran out

    kErrSyntax = 1002,
    kErrExpectedColon = 1003,
    kErrExpectedLParen = 1005,
    kErrExpectedRParen = 1006,
    kErrExpectedIdentifier = 1010,
    kErrExpectedEquals = 1011,
    kErrExpectedIf = 1012,
    kErrExpectedTo = 1013,
    kErrExpectedEnd = 1014,
    kErrExpectedFunction = 1015,
    kErrExpectedSub = 1016,
    kErrExpectedThen = 1017,
    kErrExpectedWend = 1018,
    kErrExpectedLoop = 1019,
    kErrExpectedNext = 1020,
    kErrExpectedCase = 1021,
    kErrExpectedSelect = 1022,
    kErrExpectedExpression = 1023,
    kErrExpectedStatement = 1024,
    kErrExpectedEndOfStatement = 1025,
    kErrExpectedInteger = 1026,
    kErrExpectedWhileUntil = 1027,
    kErrExpectedWith = 1029,
    kErrInvalidNumber = 1031,
    kErrInvalidCharacter = 1032,
    kErrUnterminatedString = 1033,
    kErrInvalidMe = 1037,
    kErrLoopWithoutDo = 1038,
    kErrInvalidExit = 1039,
    kErrInvalidForVariable = 1040,
    kErrNameRedefined = 1041,
    kErrMustBeFirst = 1042,
    kErrParensOnSub = 1044,
    kErrExpectedLiteral = 1045,
    kErrExpectedIn = 1046,
    kErrExpectedClass = 1047,
    kErrInsideClass = 1048,
    kErrExpectedLetSetGet = 1049,
    kErrExpectedProperty = 1050,
    kErrUnexpectedNext = 1055,
};

} // namespace trelk::script
