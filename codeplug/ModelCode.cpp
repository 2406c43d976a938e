#include "codeplug/ModelCode.h"

#include <algorithm>

namespace trelk {

namespace {

constexpr std::size_t kLetters = 3;
constexpr unsigned kDigitPositions = 0xF8; // positions 3 to 7

} // namespace

ModelCode ModelCode::FromText(std::string_view text)
{
    ModelCode code;
    const std::size_t given = std::min(text.size(), kLength);
    for (std::size_t i = 0; i < given; ++i) {
        const char c = text[i];
        if (i < kLetters) {
            code.m_bytes[i] = static_cast<std::uint8_t>(c);
        } else if (c >= '0' && c <= '9') {
            code.m_bytes[i] = static_cast<std::uint8_t>(c - '0');
            code.m_digits |= 1u << i;
        }
    }
    code.m_complete = text.size() >= kLength;
    return code;
}

ModelCode ModelCode::FromImage(const ImageBytes& bytes)
{
    ModelCode code;
    code.m_bytes = bytes;
    code.m_digits = kDigitPositions;
    code.m_complete = true;
    return code;
}

std::string ModelCode::Text() const
{
    std::string text;
    for (std::size_t i = 0; i < kLetters && m_bytes[i] != 0; ++i)
        text.push_back(Letter(i));
    for (std::size_t i = kLetters; i < kLength; ++i)
        text += std::to_string(m_bytes[i]);
    return text;
}

std::string ModelCode::RegionDigits() const
{
    return std::to_string(m_bytes[6]) + std::to_string(m_bytes[7]);
}

bool ModelCode::SameRegion(const ModelCode& other) const noexcept
{
    for (std::size_t at : {std::size_t{6}, std::size_t{7}}) {
        if (!IsDigitAt(at) || !other.IsDigitAt(at) || m_bytes[at] > 9 || m_bytes[at] != other.m_bytes[at])
            return false;
    }
    return true;
}

} // namespace trelk
