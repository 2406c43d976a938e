#include "platform/script/Variant.h"

#include "platform/script/ScriptError.h"
#include "platform/script/ScriptObject.h"
#include "platform/script/VariantOps.h"

#include <cmath>
#include <new>

namespace trelk::script {

Variant::Variant(uint32_t value) noexcept
{
    if (value <= 0x7FFFFFFFu) {
        m_type = VarType::Long;
        m_long = static_cast<int32_t>(value);
    } else {
        m_type = VarType::Double;
        m_double = static_cast<double>(value);
    }
}

namespace {
thread_local size_t t_liveStringBytes = 0;
constexpr size_t kMaxLiveStringBytes = size_t(256) << 20;
} // namespace

StringData::StringData(std::string value) : m_text(std::move(value))
{
    if (m_text.size() > kMaxLiveStringBytes - t_liveStringBytes)
        Raise(kErrOutOfStringSpace);
    t_liveStringBytes += m_text.size();
}

StringData::~StringData()
{
    t_liveStringBytes -= m_text.size();
}

void StringData::Append(std::string_view tail)
{
    if (tail.size() > kMaxLiveStringBytes - t_liveStringBytes)
        Raise(kErrOutOfStringSpace);
    m_text.append(tail); // grows the capacity geometrically: appends are amortised O(1)
    t_liveStringBytes += tail.size();
}

namespace {
// One empty text for every empty string value.
const std::shared_ptr<StringData>& EmptyText()
{
    static const std::shared_ptr<StringData> empty = std::make_shared<StringData>(std::string());
    return empty;
}
} // namespace

Variant::Variant(std::string value) : m_type(VarType::Empty), m_long(0)
{
    auto data = value.empty() ? EmptyText() : std::make_shared<StringData>(std::move(value));
    new (&m_string) std::shared_ptr<StringData>(std::move(data));
    m_type = VarType::String;
}

bool Variant::AppendInPlace(std::string_view tail)
{
    // The shared empty text is never changed: it has more owners than this value.
    if (m_type != VarType::String || m_string.use_count() != 1)
        return false;
    m_string->Append(tail);
    return true;
}

Variant::Variant(std::shared_ptr<IScriptObject> object) noexcept : m_type(VarType::Object)
{
    new (&m_object) std::shared_ptr<IScriptObject>(std::move(object));
}

Variant Variant::Null() noexcept
{
    Variant v;
    v.m_type = VarType::Null;
    return v;
}

Variant Variant::Integer(int16_t value) noexcept
{
    Variant v;
    v.m_type = VarType::Integer;
    v.m_int = value;
    return v;
}

Variant Variant::Byte(uint8_t value) noexcept
{
    Variant v;
    v.m_type = VarType::Byte;
    v.m_byte = value;
    return v;
}

Variant Variant::Single(float value) noexcept
{
    Variant v;
    v.m_type = VarType::Single;
    v.m_double = value;
    return v;
}

Variant Variant::Currency(int64_t scaledBy10000) noexcept
{
    Variant v;
    v.m_type = VarType::Currency;
    v.m_currency = scaledBy10000;
    return v;
}

Variant Variant::Date(double days) noexcept
{
    Variant v;
    v.m_type = VarType::Date;
    v.m_double = days;
    return v;
}

Variant Variant::Array(std::shared_ptr<ArrayData> array) noexcept
{
    Variant v;
    v.m_type = VarType::Array;
    new (&v.m_array) std::shared_ptr<ArrayData>(std::move(array));
    return v;
}

// The old value is released only after the new one is in place: releasing it may run script
// code (Class_Terminate) that reads or assigns this variable.
Variant& Variant::operator=(const Variant& other)
{
    if (!OwnsMemory()) { // nothing to release: the value goes straight in
        if (other.OwnsMemory())
            CopyFrom(other);
        else
            CopyPlain(other);
        return *this;
    }
    if (this != &other) {
        Variant copy(other);
        Variant old(std::move(*this));
        MoveFrom(std::move(copy));
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (!OwnsMemory()) { // nothing to release: the value goes straight in
        if (other.OwnsMemory())
            MoveFrom(std::move(other));
        else
            CopyPlain(other);
        return *this;
    }
    if (this != &other) {
        Variant moved(std::move(other));
        Variant old(std::move(*this));
        MoveFrom(std::move(moved));
    }
    return *this;
}

void Variant::Destroy() noexcept
{
    // The value is taken out first: releasing an object can run script code (Class_Terminate)
    // that assigns to this very variable, which must then already be a plain Empty.
    switch (m_type) {
    case VarType::String: {
        std::shared_ptr<StringData> hold = std::move(m_string);
        m_string.~shared_ptr();
        m_type = VarType::Empty;
        m_long = 0;
        return;
    }
    case VarType::Object: {
        std::shared_ptr<IScriptObject> hold = std::move(m_object);
        m_object.~shared_ptr();
        m_type = VarType::Empty;
        m_long = 0;
        return;
    }
    case VarType::Array: {
        std::shared_ptr<ArrayData> hold = std::move(m_array);
        m_array.~shared_ptr();
        m_type = VarType::Empty;
        m_long = 0;
        return;
    }
    default: m_type = VarType::Empty; m_long = 0; return;
    }
}

void Variant::CopyFrom(const Variant& other)
{
    switch (other.m_type) {
    case VarType::String:
        new (&m_string) std::shared_ptr<StringData>(other.m_string);
        break;
    case VarType::Object: new (&m_object) std::shared_ptr<IScriptObject>(other.m_object); break;
    case VarType::Array: new (&m_array) std::shared_ptr<ArrayData>(other.m_array); break;
    default: m_currency = other.m_currency; break;
    }
    m_type = other.m_type;
}

void Variant::MoveFrom(Variant&& other) noexcept
{
    // The moved-from pointer is null, so ending it releases nothing and runs no script code.
    switch (other.m_type) {
    case VarType::String:
        new (&m_string) std::shared_ptr<StringData>(std::move(other.m_string));
        other.m_string.~shared_ptr();
        break;
    case VarType::Object:
        new (&m_object) std::shared_ptr<IScriptObject>(std::move(other.m_object));
        other.m_object.~shared_ptr();
        break;
    case VarType::Array:
        new (&m_array) std::shared_ptr<ArrayData>(std::move(other.m_array));
        other.m_array.~shared_ptr();
        break;
    default: m_currency = other.m_currency; break;
    }
    m_type = other.m_type;
    other.m_type = VarType::Empty;
    other.m_long = 0;
}

bool Variant::IsNumeric() const noexcept
{
    switch (m_type) {
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
    case VarType::Boolean: return true;
    default: return false;
    }
}

ArrayData& Variant::MutableArray()
{
    if (m_array.use_count() > 1)
        m_array = std::make_shared<ArrayData>(*m_array);
    return *m_array;
}

int32_t Variant::ToLong() const { return ops::ToLong(*this); }
double Variant::ToDouble() const { return ops::ToDouble(*this); }
bool Variant::ToBool() const { return ops::ToBool(*this); }
std::string Variant::ToString() const { return ops::ToStr(*this); }

std::shared_ptr<IScriptObject> Variant::ToObject() const
{
    if (m_type != VarType::Object)
        Raise(kErrObjectRequired);
    return m_object;
}

// Long chains (an array inside an array inside ..., a linked list of class instances) would
// otherwise be freed by recursion as deep as the chain. Values released while another release
// runs are queued and freed one after the other by the outermost release.
namespace {
thread_local std::vector<Variant>* t_releaseQueue = nullptr;
}

void ReleaseIteratively(std::vector<Variant>& values) noexcept
{
    if (t_releaseQueue) {
        for (auto& v : values)
            if (v.Type() == VarType::Array || v.Type() == VarType::Object)
                t_releaseQueue->push_back(std::move(v));
        values.clear();
        return;
    }
    std::vector<Variant> queue;
    t_releaseQueue = &queue;
    for (auto& v : values)
        if (v.Type() == VarType::Array || v.Type() == VarType::Object)
            queue.push_back(std::move(v));
    values.clear();
    while (!queue.empty()) {
        Variant v = std::move(queue.back());
        queue.pop_back();
        // v is released here, possibly queueing what it held
    }
    t_releaseQueue = nullptr;
}

namespace {
thread_local size_t t_liveElements = 0;
constexpr size_t kMaxLiveElements = size_t(1) << 23;
} // namespace

size_t ArrayData::LiveElements() noexcept { return t_liveElements; }

bool ArrayData::Reserve(size_t count) noexcept
{
    if (count > kMaxLiveElements - t_liveElements)
        return false;
    t_liveElements += count;
    return true;
}

ArrayData::ArrayData(const ArrayData& other) : upper(other.upper), fixed(other.fixed)
{
    if (!Reserve(other.items.size()))
        Raise(kErrOutOfMemory);
    counted = other.items.size();
    try {
        items = other.items;
    } catch (...) {
        t_liveElements -= counted;
        throw;
    }
}

ArrayData::~ArrayData()
{
    t_liveElements -= counted;
    ReleaseIteratively(items);
}

Variant InvokeMember(IScriptObject& object, std::string_view name, InvokeKind kind, std::span<Variant> args)
{
    std::vector<Variant*> refs;
    refs.reserve(args.size());
    for (auto& a : args)
        refs.push_back(&a);
    return object.Invoke(name, kind, refs);
}

} // namespace trelk::script
