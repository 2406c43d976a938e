#pragma once

#include "model/CDataItem.h"

#include <cstdint>
#include <string>

namespace trelk {
class EditSession;
class IPrompt;
} // namespace trelk

namespace trelk::pages::setting_values {

// Reads and writes of the radio-wide settings pages (general settings, audio, buttons, the
// customized codes): one attribute of a child element of the profile's root at a time.

// The attribute as a number; data-layer failures pass through.
std::int64_t Read(const CDataItem& root, const std::string& element, const std::string& attribute);
// The same, but a data-layer failure is shown through the prompt and reads as 0.
std::int64_t ReadOrZero(const CDataItem& root, const std::string& element, const std::string& attribute,
                        IPrompt& prompt);
// A flag of the limit element as the radio keeps it: a 16-bit number.
std::int16_t ReadLimit(const CDataItem& root, const std::string& attribute);

// Offers the number to the rule script through the session without showing the script's
// message (the page puts its control back and shows its own). True when it was accepted,
// which marks the document modified; a refusal, a question answered No and a data-layer
// failure all give false. The value already stored counts as accepted and is not written
// again (nothing is marked).
bool WriteNumber(EditSession& session, const CDataItem& item, const std::string& attribute,
                 std::int64_t value);
bool WriteNumber(EditSession& session, const CDataItem& root, const std::string& element,
                 const std::string& attribute, std::int64_t value);
// The same for a text attribute.
bool WriteText(EditSession& session, const CDataItem& item, const std::string& attribute,
               const std::string& value);

} // namespace trelk::pages::setting_values
