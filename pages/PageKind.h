#pragma once

#include <cstdint>
#include <optional>

namespace trelk::pages {

// The page types of a profile window. The numbers are the low 16 bits of every navigation
// tree item's data and the argument of the page switch.
enum class PageKind : int {
    RadioInfo = 0,
    GeneralSettings = 1,
    AudioSettings = 2,
    Buttons = 3,
    RfFrequency = 4,
    ChannelsFolder = 5,
    Channel = 6,
    ScanList = 7,
    CustomizedPL = 8,
    CustomizedDPL = 9,
};

inline constexpr int kPageKindCount = 10;

// A page type's class name (the place named in error trails), its element in the
// visibility settings and its element in the help map.
struct PageInfo {
    PageKind kind;
    const char* className;
    const char* visibilityKey;
    const char* helpKey;
};

// The entry of a kind; kinds outside 0-9 have none.
const PageInfo* FindPageInfo(int kind) noexcept;
const PageInfo& GetPageInfo(PageKind kind) noexcept;

// Tree item data and document update hints pack a page kind and a channel position.
inline constexpr std::uint32_t MakeItemData(PageKind kind, int channel = 0) noexcept
{
    return (static_cast<std::uint32_t>(channel) << 16) | (static_cast<std::uint32_t>(kind) & 0xFFFFu);
}
inline constexpr int ItemPageKind(std::uint32_t data) noexcept
{
    return static_cast<int>(data & 0xFFFFu);
}
inline constexpr int ItemChannel(std::uint32_t data) noexcept
{
    return static_cast<int>(data >> 16);
}

// Document update hints: low byte the operation, second byte the page kind, high 16 bits the
// channel position.
enum class UpdateOperation : std::uint8_t { None = 0, Add = 1, Rename = 3 };
inline constexpr std::uint32_t MakeUpdateHint(UpdateOperation operation, PageKind kind,
                                              int channel = 0) noexcept
{
    return (static_cast<std::uint32_t>(channel) << 16) | ((static_cast<std::uint32_t>(kind) & 0xFFu) << 8) |
           static_cast<std::uint32_t>(operation);
}
inline constexpr UpdateOperation HintOperation(std::uint32_t hint) noexcept
{
    return static_cast<UpdateOperation>(hint & 0xFFu);
}
inline constexpr int HintPageKind(std::uint32_t hint) noexcept
{
    return static_cast<int>((hint >> 8) & 0xFFu);
}
inline constexpr int HintChannel(std::uint32_t hint) noexcept
{
    return static_cast<int>(hint >> 16);
}

// The page messages: focus requests a page posts to itself (+10) and the tree posts after
// adding a channel (+13), counted from the platform's user message base.
inline constexpr int kUserMessageBase = 0x0400;
inline constexpr int kMsgPageFocusRequest = kUserMessageBase + 10;
inline constexpr int kMsgTreeFocusRequest = kUserMessageBase + 13;

} // namespace trelk::pages
