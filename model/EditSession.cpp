#include "model/EditSession.h"

#include "platform/base/Prompt.h"
#include "platform/text/StringTable.h"

namespace trelk {

namespace {

constexpr int kHookDone = 0;
constexpr int kHookRefused = 1;

} // namespace

EditSession::EditSession(IPrompt& prompt, bool showRefusals) : m_prompt(prompt), m_showRefusals(showRefusals)
{
}

EditResult EditSession::Run(const HookCall& call)
{
    int messageNumber = 0;
    int messageStyle = 0;
    int result = call(0, messageNumber, messageStyle);
    if (result == kHookDone)
        return Finish(EditResult::Accept());
    if (result == kHookRefused)
        return Finish(EditResult::Refuse(messageNumber, static_cast<unsigned>(messageStyle)));

    // A question: only an agreeing answer is worth a second call; anything else keeps the
    // profile as it is.
    const PromptAnswer answer =
        m_prompt.Show(text::Message(messageNumber), static_cast<unsigned>(messageStyle), messageNumber);
    if (answer != PromptAnswer::Yes && answer != PromptAnswer::Ok)
        return Finish(EditResult::Cancel());
    result = call(static_cast<int>(answer), messageNumber, messageStyle);
    if (result == kHookDone)
        return Finish(EditResult::Accept());
    return Finish(EditResult::Refuse(messageNumber, static_cast<unsigned>(messageStyle)));
}

int EditSession::AddChangeListener(ChangeListener listener)
{
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void EditSession::RemoveChangeListener(int number)
{
    std::erase_if(m_listeners, [number](const auto& entry) { return entry.first == number; });
}

void EditSession::Changed()
{
    // A copy: a listener may remove itself.
    const auto listeners = m_listeners;
    for (const auto& [number, listener] : listeners)
        listener();
    if (m_listener)
        m_listener();
}

EditResult EditSession::Finish(EditResult result)
{
    if (result.Accepted()) {
        Changed();
    } else if (m_showRefusals) {
        ShowRefusal(result);
    }
    return result;
}

void EditSession::ShowRefusal(const EditResult& result) const
{
    if (!result.Refused() || result.messageId == 0)
        return;
    m_prompt.Show(text::Message(result.messageId), result.messageStyle, result.messageId);
}

EditResult EditSession::SetAttributeValue(const CDataItem& item, const std::string& name,
                                          const xml::TypedValue& value)
{
    return Run([&](int answer, int& number, int& style) {
        return item.SetAttributeValue(name, value, answer, number, style);
    });
}

EditResult EditSession::SetAttributeValueQuietly(const CDataItem& item, const std::string& name,
                                                 const xml::TypedValue& value)
{
    struct Restore {
        bool& flag;
        bool saved;
        ~Restore() { flag = saved; }
    } restore{m_showRefusals, m_showRefusals};
    m_showRefusals = false;
    return SetAttributeValue(item, name, value);
}

EditResult EditSession::RemoveChildByIndex(const CDataItem& list, int index)
{
    return Run([&](int answer, int& number, int& style) {
        return list.RemoveChildByIndex(index, answer, number, style);
    });
}

EditResult EditSession::SetFreqAttributeValue(const CDataItem& frequencies, std::uint32_t frequency,
                                              int bandwidth, int powerLevel, int companderMode, int position)
{
    return Run([&](int answer, int& number, int& style) {
        return frequencies.SetFreqAttributeValue(frequency, bandwidth, powerLevel, companderMode, position,
                                                 answer, number, style);
    });
}

EditResult EditSession::AddFrequency(const CDataItem& frequencies, std::uint32_t frequency,
                                     unsigned bandwidth, unsigned powerLevel, unsigned companderMode)
{
    int number = 0;
    int style = 0;
    if (frequencies.AddFrequency(frequency, bandwidth, powerLevel, companderMode, number, style))
        return Finish(EditResult::Accept());
    return Finish(EditResult::Refuse(number, static_cast<unsigned>(style)));
}

CDataItem EditSession::AddNewChild(const CDataItem& list)
{
    if (!list.CanAddChild())
        return CDataItem(xml::Node(), list.Dispatch());
    CDataItem child = list.AddNewChild();
    if (child.IsBound())
        Changed();
    return child;
}

} // namespace trelk
