#pragma once

#include "pages/ChannelTableCsv.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelk::channel_csv {

using Problems = std::vector<ChannelTableCsv::Problem>;

// One row of a channel-table file as the settings of one channel, each with the column it
// came from (for the report of a refusal).
struct PlannedChannel {
    int row = 0;
    int channel = 0;
    struct Value {
        const char* attribute;
        std::int64_t value;
        std::string column;
    };
    std::vector<Value> values;
    std::optional<std::string> name;
    std::string nameColumn;

    std::optional<std::int64_t> Get(const char* attribute) const
    {
        for (const Value& v : values)
            if (std::string_view(v.attribute) == attribute)
                return v.value;
        return std::nullopt;
    }
    std::string ColumnOf(const char* attribute) const
    {
        for (const Value& v : values)
            if (std::string_view(v.attribute) == attribute)
                return v.column;
        return "";
    }
    void Set(const char* attribute, std::int64_t value, const std::string& column)
    {
        for (Value& v : values)
            if (std::string_view(v.attribute) == attribute) {
                v.value = value;
                v.column = column;
                return;
            }
        values.push_back({attribute, value, column});
    }
};

} // namespace trelk::channel_csv
