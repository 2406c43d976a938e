#pragma once

#include <cstdint>
#include <string>

namespace trelk::ftdiemu {

// The UART settings of the emulated chip as its vendor requests set them, and whether they
// match the radio on the other end of the cable. A line that does not match garbles every
// byte that crosses it, in both directions.
class SerialLine {
public:
    // A UART receiver tolerates a few percent of rate difference; past this it samples the
    // wrong bits.
    static constexpr double kTolerance = 0.03;

    explicit SerialLine(std::uint32_t radioBaud) : m_radioBaud(radioBaud) {}

    // The rate a baud-rate request of this chip class sets: 3 MHz over a divisor of 14 integer
    // bits and an eighths fraction whose code spreads over value bits 14-15 and index bit 0.
    static double DecodeBaudRate(std::uint16_t value, std::uint16_t index);
    // The divisor itself (integer plus fraction), for the record.
    static double DecodeDivisor(std::uint16_t value, std::uint16_t index);

    void SetBaudRate(std::uint16_t value, std::uint16_t index) { m_baud = DecodeBaudRate(value, index); }
    // Data bits in bits 0-7, parity in 8-10, stop bits in 11-12, break in 14.
    void SetDataCharacteristics(std::uint16_t value) { m_data = value; }

    double BaudRate() const { return m_baud; }
    std::uint16_t DataCharacteristics() const { return m_data; }
    // "8N1", "7E2", ... (and "+break" while a break is sent).
    std::string Describe() const;
    // True when the rate is within the tolerance of the radio's and the frame is 8N1.
    bool MatchesRadio() const;
    // What the far end reads of a byte sent over a mismatched line. The garbling is its own
    // inverse, so the cable's echo, which crosses the chip's own wrong settings twice, comes
    // back intact as it would from a loop on a real line.
    static std::uint8_t Garble(std::uint8_t byte) { return static_cast<std::uint8_t>(~byte); }

private:
    std::uint32_t m_radioBaud;
    double m_baud = 9600.0;   // the chip's rate after power-up
    std::uint16_t m_data = 8; // 8N1 after power-up
};

} // namespace trelk::ftdiemu
