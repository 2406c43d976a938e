#include "platform/script/RegExpObject.h"

#include "platform/script/ScriptError.h"
#include "platform/script/ScriptObject.h"
#include "platform/script/VariantOps.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>
#include <vector>

namespace trelk::script {

namespace {

constexpr int kErrRegExpSyntax = 5017;
// Work and memory one match may take: far beyond what a sane pattern needs on a profile's
// texts, small enough that a pattern with catastrophic backtracking fails in well under a
// second instead of hanging the program.
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;

// Characters before a byte offset of a UTF-8 text (what FirstIndex and Len count).
int32_t CharsBefore(const std::string& text, size_t offset)
{
    int32_t n = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string ArgText(ArgList args, size_t i)
{
    if (args.size() <= i)
        Raise(kErrWrongArgs);
    return ops::ToStr(*args[i]);
}

// One match: where it lies in the subject (bytes) and its groups (npos: did not take part).
struct MatchData {
    std::string subject;
    size_t start = 0, end = 0;
    std::vector<std::pair<size_t, size_t>> groups;
};

class SubMatchesObject final : public IScriptObject {
public:
    explicit SubMatchesObject(std::shared_ptr<const MatchData> m) : m_match(std::move(m)) {}
    std::string TypeName() const override { return "ISubMatches"; }
    Variant Invoke(std::string_view name, InvokeKind kind, ArgList args) override
    {
        if (kind == InvokeKind::Put || kind == InvokeKind::PutRef)
            Raise(kErrNoMember, std::string(name));
        if (name == "count" && args.empty())
            return Variant(static_cast<int32_t>(m_match->groups.size()));
        if (name.empty() || name == "item") {
            if (args.size() != 1)
                Raise(kErrWrongArgs, "Item");
            int32_t i = ops::ToLong(*args[0]);
            if (i < 0 || static_cast<size_t>(i) >= m_match->groups.size())
                Raise(kErrInvalidCall);
            return Group(static_cast<size_t>(i));
        }
        Raise(kErrNoMember, std::string(name));
    }
    bool Enumerate(std::vector<Variant>& items) override
    {
        for (size_t i = 0; i < m_match->groups.size(); ++i)
            items.push_back(Group(i));
        return true;
    }

private:
    Variant Group(size_t i) const
    {
        auto [b, e] = m_match->groups[i];
        if (b == std::string::npos)
            return Variant();
        return Variant(m_match->subject.substr(b, e - b));
    }
    std::shared_ptr<const MatchData> m_match;
};

class MatchObject final : public IScriptObject {
public:
    explicit MatchObject(std::shared_ptr<const MatchData> m) : m_match(std::move(m)) {}
    std::string TypeName() const override { return "IMatch2"; }
    Variant Invoke(std::string_view name, InvokeKind kind, ArgList args) override
    {
        if (kind == InvokeKind::Put || kind == InvokeKind::PutRef)
            Raise(kErrNoMember, std::string(name));
        if (name == "submatches") {
            // m.SubMatches(0): the collection's default member takes the arguments.
            auto subs = std::make_shared<SubMatchesObject>(m_match);
            if (!args.empty())
                return subs->Invoke("", InvokeKind::Get, args);
            return Variant(std::shared_ptr<IScriptObject>(std::move(subs)));
        }
        if (!args.empty())
            Raise(kErrWrongArgs, std::string(name));
        const MatchData& m = *m_match;
        if (name.empty() || name == "value")
            return Variant(m.subject.substr(m.start, m.end - m.start));
        if (name == "firstindex")
            return Variant(CharsBefore(m.subject, m.start));
        if (name == "length")
            return Variant(CharsBefore(m.subject, m.end) - CharsBefore(m.subject, m.start));
        Raise(kErrNoMember, std::string(name));
    }

private:
    std::shared_ptr<const MatchData> m_match;
};

class MatchesObject final : public IScriptObject {
public:
    explicit MatchesObject(std::vector<Variant> matches) : m_matches(std::move(matches)) {}
    std::string TypeName() const override { return "IMatchCollection2"; }
    Variant Invoke(std::string_view name, InvokeKind kind, ArgList args) override
    {
        if (kind == InvokeKind::Put || kind == InvokeKind::PutRef)
            Raise(kErrNoMember, std::string(name));
        if (name == "count" && args.empty())
            return Variant(static_cast<int32_t>(m_matches.size()));
        if (name.empty() || name == "item") {
            if (args.size() != 1)
                Raise(kErrWrongArgs, "Item");
            int32_t i = ops::ToLong(*args[0]);
            if (i < 0 || static_cast<size_t>(i) >= m_matches.size())
                Raise(kErrInvalidCall);
            return m_matches[static_cast<size_t>(i)];
        }
        Raise(kErrNoMember, std::string(name));
    }
    bool Enumerate(std::vector<Variant>& items) override
    {
        items = m_matches;
        return true;
    }

private:
    std::vector<Variant> m_matches;
};

struct CodeDeleter {
    void operator()(pcre2_code* c) const noexcept { pcre2_code_free(c); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* d) const noexcept { pcre2_match_data_free(d); }
};
struct ContextDeleter {
    void operator()(pcre2_match_context* c) const noexcept { pcre2_match_context_free(c); }
};

class RegExpObject final : public IScriptObject {
public:
    std::string TypeName() const override { return "IRegExp2"; }

    Variant Invoke(std::string_view name, InvokeKind kind, ArgList args) override
    {
        const bool put = kind == InvokeKind::Put || kind == InvokeKind::PutRef;
        if (name == "pattern")
            return Property(put, args, m_pattern);
        if (name == "global")
            return Flag(put, args, m_global);
        if (name == "ignorecase")
            return Flag(put, args, m_ignoreCase);
        if (name == "multiline")
            return Flag(put, args, m_multiline);
        if (put)
            Raise(kErrNoMember, std::string(name));
        if (name == "test") {
            MatchData m;
            return Variant(Find(ArgText(args, 0), 0, m));
        }
        if (name == "execute")
            return Execute(ArgText(args, 0));
        if (name == "replace") {
            if (args.size() != 2)
                Raise(kErrWrongArgs, "Replace");
            return Variant(Replace(ArgText(args, 0), ArgText(args, 1)));
        }
        Raise(kErrNoMember, std::string(name));
    }

private:
    Variant Property(bool put, ArgList args, std::string& field)
    {
        if (!put) {
            if (!args.empty())
                Raise(kErrWrongArgs);
            return Variant(field);
        }
        field = ops::ToStr(*args.back());
        m_code.reset();
        return Variant();
    }
    Variant Flag(bool put, ArgList args, bool& field)
    {
        if (!put) {
            if (!args.empty())
                Raise(kErrWrongArgs);
            return Variant(field);
        }
        field = ops::ToBool(*args.back());
        m_code.reset();
        return Variant();
    }

    void Compile()
    {
        if (m_code)
            return;
        // JavaScript's rules: $ only at the very end unless Multiline, \u1234 and \x41 escapes.
        uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX;
        if (m_ignoreCase)
            options |= PCRE2_CASELESS;
        options |= m_multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_pattern.data()), m_pattern.size(), options,
                                         &error, &offset, nullptr);
        if (!code)
            Raise(kErrRegExpSyntax);
        m_code.reset(code);
        m_data.reset(pcre2_match_data_create_from_pattern(code, nullptr));
        if (!m_context) {
            m_context.reset(pcre2_match_context_create(nullptr));
            if (m_context) {
                pcre2_set_match_limit(m_context.get(), kMatchLimit);
                pcre2_set_heap_limit(m_context.get(), kHeapLimitKiB);
            }
        }
        if (!m_data || !m_context)
            Raise(kErrOutOfMemory);
    }

    // The first match at or after byte `from`; false when there is none.
    bool Find(const std::string& subject, size_t from, MatchData& m)
    {
        Compile();
        int rc = pcre2_match(m_code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from, 0,
                             m_data.get(), m_context.get());
        if (rc == PCRE2_ERROR_NOMATCH)
            return false;
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT)
            Raise(kErrOutOfStack); // the pattern backtracks beyond any reasonable bound
        if (rc < 0)
            Raise(kErrInvalidCall);
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_data.get());
        const uint32_t pairs = pcre2_get_ovector_count(m_data.get());
        m.start = ov[0];
        m.end = ov[1];
        uint32_t groups = 0;
        pcre2_pattern_info(m_code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
        m.groups.clear();
        for (uint32_t g = 1; g <= groups; ++g) {
            if (g < pairs && static_cast<int>(g) < rc && ov[2 * g] != PCRE2_UNSET)
                m.groups.emplace_back(ov[2 * g], ov[2 * g + 1]);
            else
                m.groups.emplace_back(std::string::npos, std::string::npos);
        }
        return true;
    }

    // Where the search goes on after a match: past it, or one character on after an empty one.
    static size_t After(const std::string& subject, const MatchData& m)
    {
        size_t next = m.end;
        if (m.end == m.start && next < subject.size()) {
            ++next;
            while (next < subject.size() && (static_cast<unsigned char>(subject[next]) & 0xC0) == 0x80)
                ++next;
        } else if (m.end == m.start) {
            ++next;
        }
        return next;
    }

    Variant Execute(const std::string& subject)
    {
        std::vector<Variant> matches;
        size_t from = 0;
        while (from <= subject.size()) {
            auto m = std::make_shared<MatchData>();
            if (!Find(subject, from, *m))
                break;
            from = After(subject, *m);
            m->subject = subject;
            matches.emplace_back(std::shared_ptr<IScriptObject>(std::make_shared<MatchObject>(std::move(m))));
            if (!m_global)
                break;
        }
        return Variant(std::shared_ptr<IScriptObject>(std::make_shared<MatchesObject>(std::move(matches))));
    }

    // The replacement text with $1..$99, $&, $`, $' and $$ filled in.
    static void Expand(const std::string& with, const std::string& subject, const MatchData& m, std::string& out)
    {
        for (size_t i = 0; i < with.size(); ++i) {
            char c = with[i];
            if (c != '$' || i + 1 >= with.size()) {
                out += c;
                continue;
            }
            char d = with[i + 1];
            if (d == '$') {
                out += '$';
                ++i;
            } else if (d == '&') {
                out.append(subject, m.start, m.end - m.start);
                ++i;
            } else if (d == '`') {
                out.append(subject, 0, m.start);
                ++i;
            } else if (d == '\'') {
                out.append(subject, m.end, std::string::npos);
                ++i;
            } else if (d >= '0' && d <= '9') {
                // Two digits when they name a group, else one; $0 and unknown groups stay text.
                size_t n = static_cast<size_t>(d - '0'), used = 1;
                if (i + 2 < with.size() && with[i + 2] >= '0' && with[i + 2] <= '9') {
                    size_t two = n * 10 + static_cast<size_t>(with[i + 2] - '0');
                    if (two >= 1 && two <= m.groups.size()) {
                        n = two;
                        used = 2;
                    }
                }
                if (n < 1 || n > m.groups.size()) {
                    out += c;
                    continue;
                }
                auto [b, e] = m.groups[n - 1];
                if (b != std::string::npos)
                    out.append(subject, b, e - b);
                i += used;
            } else {
                out += c;
            }
        }
    }

    std::string Replace(const std::string& subject, const std::string& with)
    {
        std::string out;
        size_t from = 0, copied = 0;
        MatchData m;
        while (from <= subject.size() && Find(subject, from, m)) {
            out.append(subject, copied, m.start - copied);
            Expand(with, subject, m, out);
            copied = m.end;
            from = After(subject, m);
            if (!m_global)
                break;
        }
        out.append(subject, std::min(copied, subject.size()), std::string::npos);
        return out;
    }

    std::string m_pattern;
    bool m_global = false, m_ignoreCase = false, m_multiline = false;
    std::unique_ptr<pcre2_code, CodeDeleter> m_code;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> m_data;
    std::unique_ptr<pcre2_match_context, ContextDeleter> m_context;
};

} // namespace

Variant NewRegExp() { return Variant(std::shared_ptr<IScriptObject>(std::make_shared<RegExpObject>())); }

} // namespace trelk::script
