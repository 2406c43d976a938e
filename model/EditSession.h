#pragma once

#include "model/CDataItem.h"
#include "platform/xml/TypedValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trelk {

class IPrompt;

// What became of one write offered to the rule script.
struct EditResult {
    enum class Outcome { Accepted, Refused, Cancelled };

    Outcome outcome = Outcome::Accepted;
    // Refused: the message the script gave (0 when it gave none) and its message-box style.
    int messageId = 0;
    unsigned messageStyle = 0;

    bool Accepted() const noexcept { return outcome == Outcome::Accepted; }
    bool Refused() const noexcept { return outcome == Outcome::Refused; }
    bool Cancelled() const noexcept { return outcome == Outcome::Cancelled; }

    static EditResult Accept() { return {}; }
    static EditResult Refuse(int messageId, unsigned style) { return {Outcome::Refused, messageId, style}; }
    static EditResult Cancel() { return {Outcome::Cancelled, 0, 0}; }
};

// The one way pages and the navigation tree change a profile. Each write goes through the
// data item to the rule-script hook; when the hook answers with a question, the session asks
// it through the prompt and, on Yes (or OK), offers the write again with that answer. A
// question answered No or Cancel leaves the profile as it was (the hook is not called again,
// so a script that keeps asking until it hears Yes cannot loop). A second question after an
// answer is taken as a refusal with that message.
//
// A refusal that carries a message is shown through the prompt in the script's style unless
// the session was made quiet (callers that must restore a control first and show afterwards).
// After every accepted write the session calls its change listener: the document marks itself
// modified there and the undo history takes its snapshot.
//
// Data-layer failures pass through as CZantTrelkException. UI thread only.
class EditSession {
public:
    using ChangeListener = std::function<void()>;

    explicit EditSession(IPrompt& prompt, bool showRefusals = true);

    void SetChangeListener(ChangeListener listener) { m_listener = std::move(listener); }
    // Further listeners (an undo history, ...), told before the one above, so that they see
    // the document's modified mark as it was before the change. The number removes it again.
    int AddChangeListener(ChangeListener listener);
    void RemoveChangeListener(int number);
    IPrompt& Prompt() const noexcept { return m_prompt; }

    // CDataItem::SetAttributeValue through the session.
    EditResult SetAttributeValue(const CDataItem& item, const std::string& name, const xml::TypedValue& value);
    // The same, but a refusal's message is left to the caller (pages that put their control
    // back first and then show a message of their own).
    EditResult SetAttributeValueQuietly(const CDataItem& item, const std::string& name, const xml::TypedValue& value);
    // CDataItem::RemoveChildByIndex of the list item's child at index.
    EditResult RemoveChildByIndex(const CDataItem& list, int index);
    // CDataItem::SetFreqAttributeValue of the frequency list entry at position.
    EditResult SetFreqAttributeValue(const CDataItem& frequencies, std::uint32_t frequency, int bandwidth,
                                     int powerLevel, int companderMode, int position);
    // CDataItem::AddFrequency (its hook asks no question).
    EditResult AddFrequency(const CDataItem& frequencies, std::uint32_t frequency, unsigned bandwidth,
                            unsigned powerLevel, unsigned companderMode);
    // CanAddChild, then AddNewChild of the list; the new child, unbound when none was made.
    // An accepted addition notifies the listener like any other change.
    CDataItem AddNewChild(const CDataItem& list);

    // Shows a refused result's message through the prompt (nothing for other results or a
    // refusal without a message).
    void ShowRefusal(const EditResult& result) const;

private:
    // One hook call: (answer, out message number, out style) → hook result.
    using HookCall = std::function<int(int answer, int& messageNumber, int& messageStyle)>;
    EditResult Run(const HookCall& call);
    EditResult Finish(EditResult result);
    void Changed();

    IPrompt& m_prompt;
    bool m_showRefusals;
    ChangeListener m_listener;
    std::vector<std::pair<int, ChangeListener>> m_listeners;
    int m_nextListener = 1;
};

} // namespace trelk
