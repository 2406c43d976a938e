#pragma once

#include "pages/CCustomizedCodeView.h"

#include <cstdint>
#include <string>

namespace trelk::pages {

// The six customized DPL codes (codes 214 to 219), in octal.
class CCustomizedDPLView : public CCustomizedCodeView {
public:
    static constexpr ControlId kTitle = 1090;
    static constexpr int kMaxLength = 3;
    // Label and field of code 214 + index (labels 1091, 1093, ..., fields 1092, 1094, ...).
    static constexpr ControlId LabelId(int index) noexcept
    {
        return 1091 + 2 * static_cast<ControlId>(index);
    }
    static constexpr ControlId FieldId(int index) noexcept
    {
        return 1092 + 2 * static_cast<ControlId>(index);
    }

    CCustomizedDPLView();

    // "%03o": octal, at least three digits.
    static std::string FormatCode(std::int64_t value);

protected:
    std::string Format(std::int64_t value) const override;
    void FilterTyped(ControlId field) override;
    bool CommitCode(ControlId field, const char* attribute) override;
};

} // namespace trelk::pages
