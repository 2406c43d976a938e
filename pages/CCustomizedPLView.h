#pragma once

#include "pages/CCustomizedCodeView.h"

#include <cstdint>
#include <string>

namespace trelk::pages {

// The six customized PL tones (codes 124 to 129), in hertz with one decimal.
class CCustomizedPLView : public CCustomizedCodeView {
public:
    static constexpr ControlId kTitle = 1077;
    static constexpr ControlId kFirstLabel = 1078; // 1078-1083
    static constexpr ControlId kFirstField = 1084; // 1084-1089
    static constexpr int kMaxLength = 5;
    // The field of code 124 + index.
    static constexpr ControlId FieldId(int index) noexcept
    {
        return kFirstField + static_cast<ControlId>(index);
    }

    CCustomizedPLView();

    // A stored tone in tenths of a hertz as the field shows it ("103.5", "103,5").
    static std::string FormatTone(std::int64_t tenths, const std::string& separator);
    // The tenths of a hertz of a field's text: the leading decimal number, its first decimal
    // at most; 0 when the text starts with no number.
    static std::int64_t ParseTone(const std::string& text, const std::string& separator);

protected:
    std::string Format(std::int64_t value) const override;
    void FilterTyped(ControlId field) override;
    bool CommitCode(ControlId field, const char* attribute) override;
};

} // namespace trelk::pages
