#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelk::sim {

// The faults a simulated radio injects, reproducible from `seed`. Answer bytes are the bytes
// the radio itself sends (acknowledgement and response frames; the cable's line echo is not
// counted and never faulted), numbered from 1 over the whole run of the radio. Answers are the
// requests the radio answers, numbered from 1 over the whole run.
struct FaultPlan {
    struct AddressRange {
        uint32_t first = 0;
        uint32_t last = 0; // inclusive
        bool operator==(const AddressRange&) const = default;
    };

    std::vector<uint64_t> dropBytes;     // answer bytes that never reach the PC
    std::vector<uint64_t> corruptBytes;  // answer bytes sent with every bit inverted
    double dropRate = 0.0;               // chance for each answer byte to be lost
    double corruptRate = 0.0;            // chance for each answer byte to be inverted
    bool badCheckAlways = false;         // every response frame has a wrong check byte
    std::vector<uint64_t> badCheckAnswers; // answers whose response has a wrong check byte
    std::vector<AddressRange> refusedWrites; // memory writes touching these answer 0x85
    std::vector<uint32_t> garbledBytes;  // stored inverted by the writes that reach them
    std::optional<uint8_t> status;       // status code reported instead of the image's
    std::optional<uint64_t> pullAfterBytes; // hang up once this many answer bytes were sent
    std::chrono::milliseconds slowDelay{0}; // extra wait before answering ...
    std::vector<uint64_t> slowAnswers;   // ... these answers only (empty: every answer)
    uint64_t seed = 1;

    // Adds one fault given in the command-line form (sim/README.md):
    //   drop:N  corrupt:N  drop-rate:P  corrupt-rate:P  bad-check  bad-check:N
    //   refuse:ADDR  refuse:FIRST-LAST (hexadecimal)  garble:ADDR  status:N  pull:N  slow:MS
    //   slow:MS@N
    // Throws std::invalid_argument with a message naming the faultText when it cannot be read.
    void Add(std::string_view faultText);

    bool IsRefused(uint32_t address, std::size_t length) const;
    // The garbled addresses within [address, address + length).
    std::vector<uint32_t> GarbledIn(uint32_t address, std::size_t length) const;
    bool operator==(const FaultPlan&) const = default;
};

} // namespace trelk::sim
