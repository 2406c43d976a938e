#pragma once

#include "platform/config/ProductConfig.h"

#include <string>

namespace trelk::config {

// What the dealer information dialog reads and writes: the three texts of the user hive for
// the language the program started with, with the reasons it refuses as message numbers.

// The dialog's fields take at most this many characters; a stored value is read into a
// buffer of kDealerReadLimitBytes (UTF-16), so a longer one does not fit the dialog.
constexpr int kDealerFieldLimit = 250;
constexpr std::size_t kDealerReadLimitBytes = 502;

struct DealerInfoLoad {
    // 0 when the dialog may open; otherwise 264 (no language), 373 (no user key), 375 (a value
    // too long for the dialog) or 263 (a value missing or unreadable).
    int messageId = 0;
    DealerInfo info;
};
DealerInfoLoad LoadDealerInfoForDialog(const std::string& language);

// Writes the three texts: 0 when stored; 264 (no language), 373 (the user key cannot be
// opened) or 374 (a value was not written).
int StoreDealerInfoFromDialog(const std::string& language, const DealerInfo& info);

// The size of a text in UTF-16 bytes, as the stored value holds it.
std::size_t Utf16ByteSize(const std::string& utf8);

} // namespace trelk::config
