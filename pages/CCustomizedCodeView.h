#pragma once

#include "pages/CBaseView.h"

#include <array>
#include <cstdint>
#include <string>

namespace trelk::pages {

// What the customized PL and DPL pages share: six fields, one per customized code, each
// holding one attribute of the profile's setting element. A field is written when the user
// leaves it for another control of the page, and by ValidatePage; the rule script decides
// which values are valid, and a refused value stays in its field with the page's message
// and the field's text selected. The pages differ in how a value is shown and read back,
// which characters a field takes, its length and the message.
class CCustomizedCodeView : public CBaseView {
public:
    static constexpr int kFieldCount = 6;

    // One code: its label, field and attribute of setting.
    struct CodeField {
        ControlId label;
        ControlId field;
        const char* attribute;
    };
    // The page's fields in order, its longest text and the message of a refused value.
    struct Codes {
        std::array<CodeField, kFieldCount> fields;
        int maxLength;
        int refusal;
    };

    CCustomizedCodeView(PageKind kind, ControlTemplates controls, LayoutTable layout, const Codes& codes);

    void LoadRes() override;
    void LoadData() override;
    // Writes every field the user changed; at the first refusal the page's message, the
    // field selected (posted) and false.
    bool ValidatePage() override;
    // kMsgPageFocusRequest with a field id: that field takes the focus, its text selected.
    int OnFocusRequest(int message, int argument) override;

    // Whether the user changed the field since the page last set its text.
    bool IsChanged(ControlId field) const;

protected:
    // The field text of a stored value.
    virtual std::string Format(std::int64_t value) const = 0;
    // Removes what the field cannot hold while the user types (and tidies the text).
    virtual void FilterTyped(ControlId field) = 0;
    // Writes the field to its attribute; true when the rule script accepted it.
    virtual bool CommitCode(ControlId field, const char* attribute) = 0;

    // Shows a value in the field; the field then counts as unchanged.
    void ShowValue(ControlId field, std::int64_t value);
    // Sets the field's text as the user's own edit (it still counts as changed).
    void SetTypedText(ControlId field, const std::string& text);
    bool WriteValue(const char* attribute, std::int64_t value);
    std::string DecimalSeparator() const;

private:
    int IndexOf(ControlId field) const;
    void TextChanged(ControlId field);
    void FieldLeft(ControlId field, ControlId focusTo);
    void Refused(ControlId field);

    const Codes& m_codes;
    std::array<bool, kFieldCount> m_changed{};
    bool m_loaded = false;
    // Cleared while the page rewrites a field inside its own change handler.
    bool m_filterGuard = true;
};

} // namespace trelk::pages
