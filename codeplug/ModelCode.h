#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace trelk {

// The eight characters that name a radio model, e.g. "KUD41904": the family letter, the band
// letter ('U' or 'V'), the kind letter ('D' display, 'R' rotary), then five digits: the power
// class (2, 4 or 5 watts), two digits of channel count and two of region. A profile writes
// them as text; the radio and the codeplug image keep the three letters as characters and
// the five digits as their values ("image form"). Parsed once, read by name.
class ModelCode {
public:
    static constexpr std::size_t kLength = 8;
    using ImageBytes = std::array<std::uint8_t, kLength>;

    ModelCode() = default;
    // A profile's text. Missing characters are zero; a character that is not a digit where a
    // digit belongs counts as 0 and never matches a radio's digit.
    static ModelCode FromText(std::string_view text);
    // The image form, as the radio reports it (digit values are taken as they are).
    static ModelCode FromImage(const ImageBytes& bytes);

    // The image form: letters as characters, digits as values.
    const ImageBytes& Image() const noexcept { return m_bytes; }
    // The profile text of an image-form code: the letters up to the first zero, then each
    // digit value in decimal.
    std::string Text() const;
    // Whether the text had all eight characters (an image-form code always has).
    bool IsComplete() const noexcept { return m_complete; }

    char Family() const noexcept { return Letter(0); }
    char Band() const noexcept { return Letter(1); }
    char Kind() const noexcept { return Letter(2); }
    bool IsDisplay() const noexcept { return Kind() == 'D'; }
    bool IsRotary() const noexcept { return Kind() == 'R'; }
    // The power class digit (2, 4 or 5); 0 when the text holds no digit there.
    int PowerClass() const noexcept { return m_bytes[3]; }
    bool IsFourOrFiveWatt() const noexcept { return PowerClass() == 4 || PowerClass() == 5; }
    // Channel capacity: the two capacity digits as a number.
    int ChannelCount() const noexcept { return m_bytes[4] * 10 + m_bytes[5]; }
    // The region number: the two region digits as a number.
    int Region() const noexcept { return m_bytes[6] * 10 + m_bytes[7]; }
    // The region digits written one after the other ("04").
    std::string RegionDigits() const;
    // Both codes name the same region: each region digit of both is a single digit, and equal.
    bool SameRegion(const ModelCode& other) const noexcept;
    // Repeater models are those of regions 70 and 73.
    bool IsRepeater() const noexcept { return Region() == 70 || Region() == 73; }

private:
    char Letter(std::size_t at) const noexcept { return static_cast<char>(m_bytes[at]); }
    bool IsDigitAt(std::size_t at) const noexcept { return (m_digits >> at) & 1u; }

    ImageBytes m_bytes{};
    // Bit i: position i holds a digit (always, for the image form).
    unsigned m_digits = 0;
    bool m_complete = false;
};

} // namespace trelk
