#include "sim/FaultPlan.h"

#include <charconv>
#include <stdexcept>

namespace trelk::sim {

namespace {

std::invalid_argument Bad(std::string_view faultText, const std::string& why)
{
    return std::invalid_argument("bad fault \"" + std::string(faultText) + "\": " + why);
}

bool ParseUnsigned(std::string_view text, uint64_t& value, int base = 10)
{
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseRate(std::string_view text, double& value)
{
    // from_chars for double is not in every standard library yet; read d[.ddd] by hand.
    if (text.empty() || text.size() > 20)
        return false;
    double result = 0;
    double scale = 0;
    for (char c : text) {
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            if (scale == 0) {
                result = result * 10 + (c - '0');
            } else {
                scale /= 10;
                result += (c - '0') * scale;
            }
        } else {
            return false;
        }
    }
    value = result;
    return result <= 1.0;
}

bool ParseAddress(std::string_view text, uint32_t& address)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    uint64_t value = 0;
    if (text.size() > 6 || !ParseUnsigned(text, value, 16))
        return false;
    address = static_cast<uint32_t>(value);
    return true;
}

} // namespace

void FaultPlan::Add(std::string_view faultText)
{
    std::string_view kind = faultText;
    std::string_view arg;
    bool hasArg = false;
    if (auto colon = faultText.find(':'); colon != std::string_view::npos) {
        kind = faultText.substr(0, colon);
        arg = faultText.substr(colon + 1);
        hasArg = true;
    }
    auto count = [&](const char* what) {
        uint64_t n = 0;
        if (!ParseUnsigned(arg, n) || n == 0)
            throw Bad(faultText, std::string("expected ") + what + " counted from 1");
        return n;
    };

    if (kind == "drop" || kind == "corrupt") {
        (kind == "drop" ? dropBytes : corruptBytes).push_back(count("the number of an answer byte"));
    } else if (kind == "drop-rate" || kind == "corrupt-rate") {
        double rate = 0;
        if (!ParseRate(arg, rate))
            throw Bad(faultText, "expected a fraction from 0 to 1, e.g. 0.01");
        (kind == "drop-rate" ? dropRate : corruptRate) = rate;
    } else if (kind == "bad-check") {
        if (hasArg)
            badCheckAnswers.push_back(count("the number of an answer"));
        else
            badCheckAlways = true;
    } else if (kind == "refuse") {
        AddressRange range;
        auto dash = arg.find('-');
        bool ok = dash == std::string_view::npos
                      ? ParseAddress(arg, range.first)
                      : ParseAddress(arg.substr(0, dash), range.first) &&
                            ParseAddress(arg.substr(dash + 1), range.last);
        if (dash == std::string_view::npos)
            range.last = range.first;
        if (!ok || range.last < range.first)
            throw Bad(faultText, "expected a hexadecimal address or range, e.g. refuse:10800-10A4F");
        refusedWrites.push_back(range);
    } else if (kind == "garble") {
        uint32_t address = 0;
        if (!ParseAddress(arg, address))
            throw Bad(faultText, "expected a hexadecimal address, e.g. garble:10818");
        garbledBytes.push_back(address);
    } else if (kind == "status") {
        uint64_t n = 0;
        if (!ParseUnsigned(arg, n) || n > 31)
            throw Bad(faultText, "expected a status code from 0 to 31");
        status = static_cast<uint8_t>(n);
    } else if (kind == "pull") {
        uint64_t n = 0;
        if (!ParseUnsigned(arg, n))
            throw Bad(faultText, "expected the number of answer bytes sent before the cable is pulled");
        pullAfterBytes = n;
    } else if (kind == "slow") {
        std::string_view ms = arg;
        std::string_view which;
        if (auto at = arg.find('@'); at != std::string_view::npos) {
            ms = arg.substr(0, at);
            which = arg.substr(at + 1);
        }
        uint64_t delay = 0;
        if (!ParseUnsigned(ms, delay) || delay > 3600000)
            throw Bad(faultText, "expected a delay in milliseconds, e.g. slow:3000 or slow:3000@2");
        uint64_t n = 0;
        if (!which.empty() && (!ParseUnsigned(which, n) || n == 0))
            throw Bad(faultText, "expected the number of an answer counted from 1 after @");
        slowDelay = std::chrono::milliseconds(delay);
        if (n != 0)
            slowAnswers.push_back(n);
    } else {
        throw Bad(faultText, "unknown kind; known: drop, corrupt, drop-rate, corrupt-rate, bad-check, refuse, "
                        "garble, status, pull, slow");
    }
}

bool FaultPlan::IsRefused(uint32_t address, std::size_t length) const
{
    if (length == 0)
        return false;
    const uint64_t first = address;
    const uint64_t last = first + length - 1;
    for (const AddressRange& range : refusedWrites) {
        if (first <= range.last && last >= range.first)
            return true;
    }
    return false;
}

std::vector<uint32_t> FaultPlan::GarbledIn(uint32_t address, std::size_t length) const
{
    std::vector<uint32_t> inside;
    for (uint32_t garbled : garbledBytes)
        if (garbled >= address && static_cast<uint64_t>(garbled) < static_cast<uint64_t>(address) + length)
            inside.push_back(garbled);
    return inside;
}

} // namespace trelk::sim
