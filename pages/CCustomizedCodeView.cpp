/*
 * Runs a page of numeric codes held as attributes of one profile element, with the fields, length
 * limit and refusal message taken from a Codes table. Loading formats the stored numbers into the
 * fields; typing marks a field as changed and filters its text. A changed field is committed when
 * focus moves to another control or when the page is validated, and a refusal shows the message
 * and brings the focus back.
 */
#include "pages/CCustomizedCodeView.h"

#include "model/ProductSettings.h"
#include "pages/SettingValues.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

namespace trelk::pages {

namespace {

constexpr const char* kSetting = "setting";

} // namespace

CCustomizedCodeView::CCustomizedCodeView(PageKind kind, ControlTemplates controls, LayoutTable layout,
                                         const Codes& codes)
    : CBaseView(kind, controls, layout), m_codes(codes)
{
    for (const CodeField& code : m_codes.fields) {
        On(EventKind::TextTyped, code.field, [this](const FormEvent& e) { TextChanged(e.id); });
        On(EventKind::FocusLost, code.field, [this](const FormEvent& e) { FieldLeft(e.id, e.focusTo); });
    }
}

// Gives the position shared by m_codes.fields and m_changed, or -1 for a control that is not one
// of the code fields; callers test for that before indexing.
int CCustomizedCodeView::IndexOf(ControlId field) const
{
    for (int i = 0; i < kFieldCount; ++i) {
        if (m_codes.fields[static_cast<std::size_t>(i)].field == field)
            return i;
    }
    return -1;
}

bool CCustomizedCodeView::IsChanged(ControlId field) const
{
    const int index = IndexOf(field);
    return index >= 0 && m_changed[static_cast<std::size_t>(index)];
}

void CCustomizedCodeView::LoadRes()
{
    CBaseView::LoadRes();
    for (const CodeField& code : m_codes.fields)
        GetForm().SetMaxLength(code.field, m_codes.maxLength);
}

void CCustomizedCodeView::LoadData()
{
    // While this is false, TextChanged does not mark the profile as modified, so it must stay
    // false until the last field is filled.
    m_loaded = false;
    const CDataItem setting = Root().GetChildByName(kSetting);
    for (const CodeField& code : m_codes.fields)
        ShowValue(code.field, setting.GetAttributeNumber(code.attribute));
    m_loaded = true;
}

void CCustomizedCodeView::ShowValue(ControlId field, std::int64_t value)
{
    // The text is set before the flag is cleared, so a change mark made by TextChanged during the
    // fill does not outlast it.
    GetForm().SetText(field, Format(value));
    if (const int index = IndexOf(field); index >= 0)
        m_changed[static_cast<std::size_t>(index)] = false;
}

// Unlike ShowValue, leaves the field marked as changed, so the text still goes through CommitCode
// later.
void CCustomizedCodeView::SetTypedText(ControlId field, const std::string& text)
{
    GetForm().SetText(field, text);
    if (const int index = IndexOf(field); index >= 0)
        m_changed[static_cast<std::size_t>(index)] = true;
}

bool CCustomizedCodeView::WriteValue(const char* attribute, std::int64_t value)
{
    return setting_values::WriteNumber(Session(), Root(), kSetting, attribute, value);
}

std::string CCustomizedCodeView::DecimalSeparator() const
{
    return Site().Settings().DecimalSeparator();
}

void CCustomizedCodeView::TextChanged(ControlId field)
{
    if (const int index = IndexOf(field); index >= 0)
        m_changed[static_cast<std::size_t>(index)] = true;
    // Every keystroke marks the profile, whether or not the value is taken later; the
    // page's own filling of the fields does not.
    if (m_loaded)
        Site().SetModified();
    if (!m_filterGuard)
        return;
    // A text change raised while FilterTyped runs still marks the field but is not filtered again,
    // which prevents recursion.
    m_filterGuard = false;
    FilterTyped(field);
    m_filterGuard = true;
}

void CCustomizedCodeView::Refused(ControlId field)
{
    text::ShowMessage(Prompt(), m_codes.refusal, kPromptOk | kPromptWarning);
    // The field takes the focus back, its text selected, once the focus change under way
    // is over.
    Site().PostFocusRequest(kMsgPageFocusRequest, static_cast<int>(field));
}

void CCustomizedCodeView::FieldLeft(ControlId field, ControlId focusTo)
{
    // Leaving the page is ValidatePage's to check (it can keep the page).
    if (focusTo == 0 || !IsChanged(field))
        return;
    // IsChanged has returned true, so IndexOf cannot give -1 here.
    const CodeField& code = m_codes.fields[static_cast<std::size_t>(IndexOf(field))];
    if (!CommitCode(field, code.attribute))
        Refused(field);
}

// Stops at the first refused code: if the first is accepted and the second refused, the first is
// not rolled back and later ones are not tried.
bool CCustomizedCodeView::ValidatePage()
{
    for (const CodeField& code : m_codes.fields) {
        if (IsChanged(code.field) && !CommitCode(code.field, code.attribute)) {
            Refused(code.field);
            return false;
        }
    }
    return true;
}

int CCustomizedCodeView::OnFocusRequest(int message, int argument)
{
    // The argument is the control id posted by Refused; other messages and ids that are not code
    // fields leave the focus alone.
    const auto field = static_cast<ControlId>(argument);
    if (message == kMsgPageFocusRequest && argument > 0 && IndexOf(field) >= 0)
        GetForm().SetFocus(field, true);
    return 0;
}

} // namespace trelk::pages
