#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trelk::script {

class IScriptObject;
struct ArrayData;

// The text of a String value, shared by all copies. Only a value that holds its text alone
// may change it (AppendInPlace); every other change makes a new text. The bytes of all live
// texts of a thread count against a budget, so that no script can take the host's memory; a
// text growing beyond it throws ScriptError 14 "Out of string space".
struct StringData {
    explicit StringData(std::string value);
    ~StringData();
    StringData(const StringData&) = delete;
    StringData& operator=(const StringData&) = delete;
    const std::string& Text() const noexcept { return m_text; }
    void Append(std::string_view tail);

private:
    std::string m_text;
};

// The subtypes a script value can have, numbered as VarType reports them.
enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Boolean = 11,
    Byte = 17,
    Array = 8204, // array of variants (vbArray + vbVariant)
};

// A script value. Copying is cheap: strings use the small-string buffer, objects are shared
// references, arrays are shared until one copy is changed (copy on write), which gives the
// value semantics of script arrays without copying on every pass.
class Variant {
public:
    Variant() noexcept : m_type(VarType::Empty), m_long(0) {}
    Variant(bool value) noexcept : m_type(VarType::Boolean), m_bool(value) {}
    Variant(int32_t value) noexcept : m_type(VarType::Long), m_long(value) {}
    // Unsigned numbers have no subtype of their own: Long when they fit, Double otherwise.
    Variant(uint32_t value) noexcept;
    Variant(double value) noexcept : m_type(VarType::Double), m_double(value) {}
    Variant(std::string value);
    Variant(const char* value) : Variant(std::string(value)) {}
    Variant(std::string_view value) : Variant(std::string(value)) {}
    // An object reference; a null pointer is Nothing.
    Variant(std::shared_ptr<IScriptObject> object) noexcept;

    static Variant Null() noexcept;
    static Variant Nothing() noexcept { return Variant(std::shared_ptr<IScriptObject>()); }
    static Variant Integer(int16_t value) noexcept;
    static Variant Byte(uint8_t value) noexcept;
    // A Single keeps the precision of a float; RawDouble reads it.
    static Variant Single(float value) noexcept;
    static Variant Currency(int64_t scaledBy10000) noexcept;
    static Variant Date(double days) noexcept;
    static Variant Array(std::shared_ptr<ArrayData> array) noexcept;

    Variant(const Variant& other) : m_type(VarType::Empty), m_long(0)
    {
        if (other.OwnsMemory())
            CopyFrom(other);
        else
            CopyPlain(other);
    }
    Variant(Variant&& other) noexcept : m_type(VarType::Empty), m_long(0)
    {
        if (other.OwnsMemory())
            MoveFrom(std::move(other));
        else
            CopyPlain(other);
    }
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant()
    {
        if (OwnsMemory())
            Destroy();
    }

    VarType Type() const noexcept { return m_type; }
    bool IsEmpty() const noexcept { return m_type == VarType::Empty; }
    bool IsNull() const noexcept { return m_type == VarType::Null; }
    bool IsObject() const noexcept { return m_type == VarType::Object; }
    bool IsNothing() const noexcept { return m_type == VarType::Object && !m_object; }
    bool IsString() const noexcept { return m_type == VarType::String; }
    bool IsArray() const noexcept { return m_type == VarType::Array; }
    // Byte, Integer, Long, Single, Double, Currency, Date or Boolean.
    bool IsNumeric() const noexcept;

    // Raw access; valid only for the matching subtype.
    bool RawBool() const noexcept { return m_bool; }
    uint8_t RawByte() const noexcept { return m_byte; }
    int16_t RawInteger() const noexcept { return m_int; }
    int32_t RawLong() const noexcept { return m_long; }
    double RawDouble() const noexcept { return m_double; } // Double, Single and Date
    int64_t RawCurrency() const noexcept { return m_currency; }
    const std::string& RawString() const noexcept { return m_string->Text(); }
    // True when both are String values holding the very same text.
    bool SharesText(const Variant& other) const noexcept
    {
        return m_type == VarType::String && other.m_type == VarType::String && m_string == other.m_string;
    }
    // Appends `tail` to a String value's text where it lies, which keeps a loop of appends
    // linear. False (and nothing changed) when the value is no String or another value shares
    // its text: the caller then builds a new text.
    bool AppendInPlace(std::string_view tail);
    const std::shared_ptr<IScriptObject>& RawObject() const noexcept { return m_object; }
    const std::shared_ptr<ArrayData>& RawArray() const noexcept { return m_array; }
    // The array for writing: copied first when another value shares it.
    ArrayData& MutableArray();

    // Conversions with the script's rules (CLng, CDbl, CBool, CStr). They throw ScriptError:
    // 13 "Type mismatch" for values that do not convert, 6 "Overflow", 94 "Invalid use of
    // Null".
    int32_t ToLong() const;
    double ToDouble() const;
    bool ToBool() const;
    std::string ToString() const;
    // The object of an Object value (Nothing gives null); 424 "Object required" otherwise.
    std::shared_ptr<IScriptObject> ToObject() const;

private:
    bool OwnsMemory() const noexcept
    {
        return m_type == VarType::String || m_type == VarType::Object || m_type == VarType::Array;
    }
    void CopyPlain(const Variant& other) noexcept
    {
        m_type = other.m_type;
        m_currency = other.m_currency;
    }
    void Destroy() noexcept;
    void CopyFrom(const Variant& other);
    void MoveFrom(Variant&& other) noexcept;

    VarType m_type;
    union {
        bool m_bool;
        uint8_t m_byte;
        int16_t m_int;
        int32_t m_long;
        double m_double;
        int64_t m_currency;
        std::shared_ptr<StringData> m_string;
        std::shared_ptr<IScriptObject> m_object;
        std::shared_ptr<ArrayData> m_array;
    };
};

// The storage of a script array: dimensions with their upper bounds (lower bounds are 0) and
// the elements with the first subscript varying fastest.
struct ArrayData {
    std::vector<int32_t> upper; // one upper bound per dimension; -1 means no elements
    std::vector<Variant> items;
    bool fixed = false; // declared with bounds by Dim: ReDim and Erase-to-empty refused

    ArrayData() = default;
    ArrayData(const ArrayData& other); // counts against the element budget (see MakeArray)
    ArrayData& operator=(const ArrayData&) = delete;
    ~ArrayData();

    // Elements of all arrays alive on this thread: a script cannot take the host's memory.
    static size_t LiveElements() noexcept;
    // Reserves room for `count` more elements; false when the budget would be exceeded.
    static bool Reserve(size_t count) noexcept;
    size_t counted = 0; // elements this array holds in the budget
};

} // namespace trelk::script
