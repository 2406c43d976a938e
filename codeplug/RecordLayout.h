#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace trelk {

// How a field's value is coded in the radio's bytes.
enum class FieldCoding : std::uint8_t {
    Number,       // width bits; the value is taken modulo 2^width
    Flag,         // one bit, set for any non-zero value
    InvertedFlag, // one bit, set for a zero value (the radio stores the opposite)
    Bytes,        // count bytes copied as they are
    Chars7,       // count 7-bit characters, one a byte; bit 7 belongs to other fields
    Nibbles,      // count four-bit codes, low half first; a pack writes only those in nibbleMask
    CheckByte,    // 0x5A plus every byte before it, modulo 256, recomputed by a pack
};

// One field of a radio record: where it lies and how it is coded. A number's least
// significant bit is bit `bit` of byte `byte`; a number wider than what remains of that byte
// continues in the bytes before it (the radio is big-endian). Array codings start at byte
// `byte` and take count bytes (Nibbles: count codes in count / 2 bytes).
template <typename Record> struct RecordField {
    const char* name; // the image field
    std::uint8_t byte;
    std::uint8_t bit;
    std::uint8_t width;
    std::uint8_t count;
    FieldCoding coding;
    std::uint16_t nibbleMask;
    std::uint32_t (*get)(const Record&);
    void (*set)(Record&, std::uint32_t);
    std::uint8_t* (*bytes)(Record&);
};

namespace record_layout {

template <typename> struct MemberOf;
template <typename R, typename T> struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <auto Member> using RecordOf = typename MemberOf<decltype(Member)>::Record;

template <auto Member> std::uint32_t Get(const RecordOf<Member>& record)
{
    return static_cast<std::uint32_t>(record.*Member);
}

template <auto Member> void Set(RecordOf<Member>& record, std::uint32_t value)
{
    using T = typename MemberOf<decltype(Member)>::Type;
    record.*Member = static_cast<T>(value);
}

template <auto Member> std::uint8_t* Bytes(RecordOf<Member>& record)
{
    return reinterpret_cast<std::uint8_t*>((record.*Member).data());
}

template <auto Member> constexpr std::uint8_t SizeOf()
{
    using T = typename MemberOf<decltype(Member)>::Type;
    return static_cast<std::uint8_t>(std::tuple_size_v<T>);
}

} // namespace record_layout

// The table entries, by coding.
template <auto Member> constexpr auto NumberField(const char* name, int byte, int bit, int width)
{
    using namespace record_layout;
    return RecordField<RecordOf<Member>>{name,
                                         static_cast<std::uint8_t>(byte),
                                         static_cast<std::uint8_t>(bit),
                                         static_cast<std::uint8_t>(width),
                                         0,
                                         FieldCoding::Number,
                                         0,
                                         &Get<Member>,
                                         &Set<Member>,
                                         nullptr};
}

template <auto Member> constexpr auto FlagField(const char* name, int byte, int bit)
{
    using namespace record_layout;
    return RecordField<RecordOf<Member>>{name,
                                         static_cast<std::uint8_t>(byte),
                                         static_cast<std::uint8_t>(bit),
                                         1,
                                         0,
                                         FieldCoding::Flag,
                                         0,
                                         &Get<Member>,
                                         &Set<Member>,
                                         nullptr};
}

template <auto Member> constexpr auto InvertedFlagField(const char* name, int byte, int bit)
{
    auto field = FlagField<Member>(name, byte, bit);
    field.coding = FieldCoding::InvertedFlag;
    return field;
}

template <auto Member>
constexpr auto BytesField(const char* name, int byte, FieldCoding coding = FieldCoding::Bytes)
{
    using namespace record_layout;
    return RecordField<RecordOf<Member>>{
        name,          static_cast<std::uint8_t>(byte), 0, 8, SizeOf<Member>(), coding, 0, nullptr, nullptr,
        &Bytes<Member>};
}

template <auto Member> constexpr auto Chars7Field(const char* name, int byte)
{
    auto field = BytesField<Member>(name, byte, FieldCoding::Chars7);
    field.width = 7;
    return field;
}

// An array of bytes that holds two four-bit codes each; a pack writes the codes of mask.
template <auto Member> constexpr auto NibblesField(const char* name, int byte, std::uint16_t mask)
{
    auto field = BytesField<Member>(name, byte, FieldCoding::Nibbles);
    field.width = 4;
    field.count = static_cast<std::uint8_t>(field.count * 2);
    field.nibbleMask = mask;
    return field;
}

template <auto Member> constexpr auto CheckByteField(const char* name, int byte)
{
    auto field = NumberField<Member>(name, byte, 0, 8);
    field.coding = FieldCoding::CheckByte;
    return field;
}

namespace record_layout {

inline std::uint32_t ReadBits(std::span<const std::uint8_t> bytes, int byte, int bit, int width)
{
    std::uint32_t value = 0;
    for (int got = 0; got < width; bit = 0, --byte) {
        const int take = std::min(8 - bit, width - got);
        const std::uint32_t mask = (1u << take) - 1u;
        value |= ((std::uint32_t{bytes[static_cast<std::size_t>(byte)]} >> bit) & mask) << got;
        got += take;
    }
    return value;
}

inline void WriteBits(std::span<std::uint8_t> bytes, int byte, int bit, int width, std::uint32_t value)
{
    for (int got = 0; got < width; bit = 0, --byte) {
        const int take = std::min(8 - bit, width - got);
        const std::uint32_t mask = (1u << take) - 1u;
        std::uint8_t& target = bytes[static_cast<std::size_t>(byte)];
        target = static_cast<std::uint8_t>((target & ~(mask << bit)) | (((value >> got) & mask) << bit));
        got += take;
    }
}

} // namespace record_layout

// Fills record from the radio's bytes, field by field.
template <typename Record>
void UnpackRecord(std::span<const RecordField<Record>> fields, std::span<const std::uint8_t> bytes,
                  Record& record)
{
    using namespace record_layout;
    for (const RecordField<Record>& f : fields) {
        switch (f.coding) {
        case FieldCoding::Number:
        case FieldCoding::CheckByte:
            f.set(record, ReadBits(bytes, f.byte, f.bit, f.width));
            break;
        case FieldCoding::Flag:
            f.set(record, ReadBits(bytes, f.byte, f.bit, 1));
            break;
        case FieldCoding::InvertedFlag:
            f.set(record, ReadBits(bytes, f.byte, f.bit, 1) ^ 1u);
            break;
        case FieldCoding::Bytes:
        case FieldCoding::Nibbles:
            std::copy_n(bytes.begin() + f.byte, f.coding == FieldCoding::Nibbles ? f.count / 2 : f.count,
                        f.bytes(record));
            break;
        case FieldCoding::Chars7:
            for (std::size_t i = 0; i < f.count; ++i)
                f.bytes(record)[i] = bytes[f.byte + i] & 0x7F;
            break;
        }
    }
}

// Writes record's fields into the radio's bytes; bits that no field covers keep their value
// (a record the radio owns no bits of is cleared by its caller first).
template <typename Record>
void PackRecord(std::span<const RecordField<Record>> fields, const Record& record,
                std::span<std::uint8_t> bytes)
{
    using namespace record_layout;
    // The array accessors hand out the record's own bytes; a pack only reads them.
    Record& source = const_cast<Record&>(record);
    for (const RecordField<Record>& f : fields) {
        switch (f.coding) {
        case FieldCoding::Number:
            WriteBits(bytes, f.byte, f.bit, f.width, f.get(record));
            break;
        case FieldCoding::Flag:
            WriteBits(bytes, f.byte, f.bit, 1, f.get(record) != 0 ? 1u : 0u);
            break;
        case FieldCoding::InvertedFlag:
            WriteBits(bytes, f.byte, f.bit, 1, f.get(record) == 0 ? 1u : 0u);
            break;
        case FieldCoding::Bytes:
            std::copy_n(f.bytes(source), f.count, bytes.begin() + f.byte);
            break;
        case FieldCoding::Chars7:
            for (std::size_t i = 0; i < f.count; ++i)
                WriteBits(bytes, f.byte + static_cast<int>(i), 0, 7, f.bytes(source)[i]);
            break;
        case FieldCoding::Nibbles:
            for (int k = 0; k < f.count; ++k) {
                if ((f.nibbleMask >> k) & 1u) {
                    const std::uint8_t code = f.bytes(source)[k / 2];
                    WriteBits(bytes, f.byte + k / 2, (k % 2) * 4, 4, k % 2 == 0 ? code : code >> 4u);
                }
            }
            break;
        case FieldCoding::CheckByte: {
            std::uint8_t check = 0x5A;
            for (std::size_t i = 0; i < f.byte; ++i)
                check = static_cast<std::uint8_t>(check + bytes[i]);
            bytes[f.byte] = check;
            break;
        }
        }
    }
}

} // namespace trelk
