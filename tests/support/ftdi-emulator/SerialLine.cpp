/*
 * Decodes the chip's packed line settings into a baud rate and a readable frame, and judges
 * whether the radio could read them.
 */
#include "tests/support/ftdi-emulator/SerialLine.h"

#include <cmath>

namespace trelk::ftdiemu {

namespace {

constexpr double kBaseClock = 3000000.0;
// The eighths each 3-bit fraction code stands for.
constexpr double kFraction[8] = {0.0, 0.5, 0.25, 0.125, 0.375, 0.625, 0.75, 0.875};

} // namespace

double SerialLine::DecodeDivisor(std::uint16_t value, std::uint16_t index)
{
    // Index bit 0 is the top bit of the code. Value 0x4138 with index 0 gives integer 312 and code
    // 1, so the divisor is 312.5 and the rate 9600.
    const unsigned code = ((value >> 14) & 0x3u) | ((index & 0x1u) << 2);
    return static_cast<double>(value & 0x3FFFu) + kFraction[code];
}

double SerialLine::DecodeBaudRate(std::uint16_t value, std::uint16_t index)
{
    const double divisor = DecodeDivisor(value, index);
    // Divisors 0 and 1 are the chip's two special rates.
    if (divisor == 0.0)
        return kBaseClock;
    if (divisor == 1.0)
        return 2000000.0;
    return kBaseClock / divisor;
}

std::string SerialLine::Describe() const
{
    static const char kParity[] = {'N', 'O', 'E', 'M', 'S'};
    static const char* const kStop[] = {"1", "1.5", "2"};
    const unsigned bits = m_data & 0xFFu;
    const unsigned parity = (m_data >> 8) & 0x7u;
    const unsigned stop = (m_data >> 11) & 0x3u;
    std::string text = std::to_string(bits);
    text += parity < 5 ? kParity[parity] : '?';
    text += stop < 3 ? kStop[stop] : "?";
    if (m_data & (1u << 14))
        text += "+break";
    return text;
}

bool SerialLine::MatchesRadio() const
{
    // For a radio at 16406 baud, 3 percent allows about 492 baud either way. Data equal to 8 also
    // rules out parity, extra stop bits and a break.
    const double off = std::fabs(m_baud - m_radioBaud) / m_radioBaud;
    return off <= kTolerance && m_data == 8;
}

} // namespace trelk::ftdiemu
