/*
 * Carries out the reads, changes and questions that callers make on a profile element, giving the
 * rule script a say in the interactive changes. A change looks up the hook bound to the node,
 * packs the arguments into Variants, calls the script through Invoke and reads the out values back
 * from the same Variants. Without a hook each operation has its own fallback, from writing
 * directly to refusing. The interactive operations run inside Guarded, so callers see one
 * exception type for XML and script errors. Items hold handles, so changes land in the shared
 * document at once, and the bulk steps near the end write to it without asking the script.
 */
#include "model/CDataItem.h"

#include "model/CScriptDispatch.h"
#include "model/ProfileFormat.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/script/DomObjects.h"
#include "platform/script/ScriptError.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/xml/Document.h"
#include "platform/xml/XmlError.h"

#include <charconv>
#include <vector>

namespace trelk {

namespace {

using script::Variant;

// Names every channel element of the profile with an empty name "CHAN n".
void NameUnnamedChannels(const xml::Document& document)
{
    // The two vectors run in parallel: names[i] is the current name of channels[i]. A channel
    // without a name attribute is recorded as empty and so gets a name as well.
    std::vector<xml::Node> channels;
    std::vector<std::string> names;
    xml::Node list = document.SelectSingleNode("//dfns:channels");
    for (xml::Node child = list.FirstChild(); child; child = child.NextSibling()) {
        if (child.Type() != xml::NodeType::Element)
            continue;
        channels.push_back(child);
        names.push_back(child.GetAttribute(format::attr::kName).value_or(std::string()));
    }
    // The counter runs on over the whole profile: each generated name is compared with
    // every channel's name, the ones given earlier in this run included, so no two
    // channels end up with the same name.
    unsigned counter = 1;
    // For the names "", "CHAN 1", "" the first channel tries "CHAN 1", meets the second channel's
    // name and becomes "CHAN 2"; the counter then stands at 3, so the third becomes "CHAN 3".
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (!names[i].empty())
            continue;
        std::string candidate = text::Format("CHAN %u", counter);
        for (std::size_t j = 0; j < names.size();) {
            if (names[j] == candidate) {
                candidate = text::Format("CHAN %u", ++counter);
                // The new candidate has not been compared with the names before j, so the search
                // starts again from the first one.
                j = 0;
            } else {
                ++j;
            }
        }
        // The number just used is taken now; moving past it spares the next unnamed channel a
        // certain collision.
        ++counter;
        channels[i].SetAttribute(format::attr::kName, candidate);
        names[i] = candidate;
    }
}

// Gives the place recorded in an exception, for example "CDataItem::AddNewChild".
std::string Place(const char* operation)
{
    return std::string("CDataItem::") + operation;
}

// Runs one operation and turns the platform's errors (XML layer, script values that do not
// convert) into the data layer's exception with message 131.
template <typename Body> auto Guarded(const char* operation, Body&& body) -> decltype(body())
{
    // Exceptions of other types pass through as thrown, so a missing-child or missing-attribute
    // error raised inside body keeps its own message number and place.
    try {
        return body();
    } catch (const xml::XmlException& e) {
        // The number after the place tells the source apart: 1 for the XML layer here, 2 for a
        // script value below.
        throw CZantTrelkException(
            kMsgUnknownError, Place(operation), 1,
            CZantTrelkException::PlatformErrorText(e.Message(), e.Description(), e.Source()));
    } catch (const script::ScriptError& e) {
        throw CZantTrelkException(
            kMsgUnknownError, Place(operation), 2,
            CZantTrelkException::PlatformErrorText(e.FullDescription(), e.Description(), "VBScript"));
    }
}

// The out values and results of hooks are read back as 32-bit integers.
int ToInt(const Variant& value)
{
    return value.ToLong();
}

// Calls the hook; a failing call (no such function, a runtime error the site has shown)
// becomes message 131 with the operation's failure text.
Variant Invoke(CScriptDispatch& dispatch, const HookFunction& function, std::span<Variant* const> args,
               const char* operation, int point, const std::string& failureText)
{
    // Script errors are caught here, before Guarded could see them, so that a failed call is
    // reported with the function and node involved. A ScriptError from converting a result
    // afterwards still reaches Guarded.
    try {
        return dispatch.Call(function, args);
    } catch (const script::ScriptError&) {
        throw CZantTrelkException(kMsgUnknownError, Place(operation), point, failureText);
    }
}

// For "OnDelete" on a node named "channel" the second line of the text reads "function
// name=OnDelete,Node=channel".
std::string FailureText(const char* function, const xml::Node& node)
{
    return "Invoke script function failed\nfunction name=" + std::string(function) +
           ",Node=" + node.NodeName();
}

// A yes/no hook of the element, called with the element alone; false when the script has
// none. operation names both the caller and the hook in the failure text.
bool AskElementHook(CScriptDispatch* dispatch, const xml::Node& element, Hook which, const char* operation)
{
    // An item without a dispatch is treated like an element without a hook: the answer is no. The
    // bound script function has to accept exactly one argument.
    return Guarded(operation, [&] {
        const HookFunction* hook = dispatch ? dispatch->FindHook(element, which) : nullptr;
        if (hook == nullptr)
            return false;
        Variant argument = script::NodeToVariant(element);
        Variant* args[] = {&argument};
        return Invoke(*dispatch, *hook, args, operation, 1, FailureText(operation, element)).ToBool();
    });
}

// Returns the attribute node rather than its value, so callers can read it typed, read it as text
// or write through it. The point tells apart several lookups within one operation.
xml::Node RequireAttribute(const xml::Node& element, const std::string& name, const char* operation,
                           int point)
{
    xml::Node attribute = element.GetAttributeNode(name);
    if (attribute.IsNull())
        throw CZantTrelkException(kMsgMissingAttribute, Place(operation), point, "Name='" + name + "'");
    return attribute;
}

} // namespace

// A null dispatch is allowed: the operations that use hooks test for it first and then behave as
// if no hook were bound.
CDataItem::CDataItem(xml::Node element, std::shared_ptr<CScriptDispatch> dispatch)
    : m_element(std::move(element)), m_dispatch(std::move(dispatch))
{
}

// Both 32-bit integer types fit the 64-bit result without loss, which is why it is wider than
// either.
std::optional<std::int64_t> CDataItem::ToNumber(const xml::TypedValue& value)
{
    if (const auto* i = std::get_if<std::int32_t>(&value))
        return *i;
    if (const auto* u = std::get_if<std::uint32_t>(&value))
        return *u;
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? 1 : 0;
    const std::string& text = std::get<std::string>(value);
    std::int64_t number = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(begin, end, number);
    // The whole text must be a number that fits: "12" gives 12 and "-5" gives -5, while "12a", "
    // 12", "+5", "1.5", an empty text and a value beyond 64 bits all give nothing.
    if (text.empty() || error != std::errc() || last != end)
        return std::nullopt;
    return number;
}

CDataItem CDataItem::GetChildByName(const std::string& name) const
{
    return Guarded("GetChildByName", [&] {
        // The child elements named "dfns:" + name, found without building a query from the name.
        for (xml::Node child = m_element.FirstChild(); child; child = child.NextSibling()) {
            // The namespace is compared by its URI, so the prefix a document happens to use does
            // not matter. The first match in document order wins.
            if (child.Type() == xml::NodeType::Element && child.BaseName() == name &&
                child.NamespaceURI() == format::kProfileNamespace)
                return CDataItem(child, m_dispatch);
        }
        throw CZantTrelkException(kMsgMissingChild, Place("GetChildByName"), 1, "Name='" + name + "'");
    });
}

xml::TypedValue CDataItem::GetAttributeValue(const std::string& name) const
{
    return Guarded("GetAttributeValue",
                   [&] { return RequireAttribute(m_element, name, "GetAttributeValue", 1).GetTypedValue(); });
}

std::int64_t CDataItem::GetAttributeNumber(const std::string& name) const
{
    // A missing attribute already fails in this call, so the check below deals with values that
    // exist but are not numbers, such as "abc".
    xml::TypedValue value = GetAttributeValue(name);
    std::optional<std::int64_t> number = ToNumber(value);
    if (!number)
        throw CZantTrelkException(kMsgUnknownError, Place("GetAttributeNumber"), 1,
                                  "Name='" + name + "' Value='" + xml::TypedValueToText(value) + "'");
    return *number;
}

std::string CDataItem::GetAttributeText(const std::string& name) const
{
    return Guarded("GetAttributeText",
                   [&] { return RequireAttribute(m_element, name, "GetAttributeText", 1).Text(); });
}

int CDataItem::GetChildCount() const
{
    return Guarded("GetChildCount", [&] { return static_cast<int>(m_element.ChildCount()); });
}

CDataItem CDataItem::GetChildByIndex(int index) const
{
    return Guarded("GetChildByIndex", [&] {
        // Tested before the cast, since -1 converted to std::size_t would become the largest
        // possible index.
        if (index < 0)
            return CDataItem(xml::Node(), m_dispatch);
        return CDataItem(m_element.ChildAt(static_cast<std::size_t>(index)), m_dispatch);
    });
}

int CDataItem::SetAttributeValue(const std::string& name, const xml::TypedValue& value, int answer,
                                 int& messageNumber, int& messageStyle) const
{
    return Guarded("SetAttributeValue", [&] {
        // The attribute must exist even when a hook is going to handle the change; this method
        // does not create one.
        xml::Node attribute = RequireAttribute(m_element, name, "SetAttributeValue", 1);
        // The hook is looked up on the attribute, not on the element, so each attribute can have a
        // rule of its own.
        const HookFunction* hook = m_dispatch ? m_dispatch->FindHook(attribute, Hook::SetVal) : nullptr;
        if (hook == nullptr) {
            attribute.SetText(xml::TypedValueToText(value));
            messageNumber = 0;
            messageStyle = 0;
            return 0;
        }
        Variant element = script::NodeToVariant(m_element);
        Variant node = script::NodeToVariant(attribute);
        Variant newValue = script::TypedValueToVariant(value);
        // Number and style start at 0, which is what the caller receives if the hook leaves them
        // alone.
        Variant number(0);
        Variant answerValue(static_cast<std::int32_t>(answer));
        Variant style(0);
        // Order and count must match the parameters of the script function. The array holds
        // pointers, so what the script assigns to number and style shows up in these locals.
        Variant* args[] = {&element, &node, &newValue, &number, &answerValue, &style};
        Variant result = Invoke(
            *m_dispatch, *hook, args, "SetAttributeValue", 2,
            "Invoke script function failed\nfunction name=SetAttributeValue,Node=" + m_element.NodeName() +
                " Attribute=" + name + " Value=" + xml::TypedValueToText(value));
        // With a hook, nothing here writes the attribute; storing the value is left to the script.
        // If the call throws, these lines are not reached and the caller's variables keep their
        // previous contents.
        messageNumber = ToInt(number);
        messageStyle = ToInt(style);
        return ToInt(result);
    });
}

bool CDataItem::CanAddChild() const
{
    return AskElementHook(m_dispatch.get(), m_element, Hook::CanAddChild, "CanAddChild");
}

CDataItem CDataItem::AddNewChild() const
{
    return Guarded("AddNewChild", [&] {
        const HookFunction* hook = m_dispatch ? m_dispatch->FindHook(m_element, Hook::OnAddNew) : nullptr;
        // No hook means no child can be made, and the unbound item says so; callers tell by
        // IsBound().
        if (hook == nullptr)
            return CDataItem(xml::Node(), m_dispatch);
        Variant element = script::NodeToVariant(m_element);
        Variant* args[] = {&element};
        Variant result =
            Invoke(*m_dispatch, *hook, args, "AddNewChild", 1, FailureText("OnAddNew", m_element));
        // A result that is not a node object (Nothing, a number) means no child was made.
        return CDataItem(script::VariantToNode(result), m_dispatch);
    });
}

// Answers no when the element has no such hook. RemoveChildByIndex does not ask this question
// itself, so the two can disagree.
bool CDataItem::CanDeleteChild() const
{
    return AskElementHook(m_dispatch.get(), m_element, Hook::CanDeleteChild, "CanDeleteChild");
}

int CDataItem::RemoveChildByIndex(int index, int answer, int& messageNumber, int& messageStyle) const
{
    return Guarded("RemoveChildByIndex", [&] {
        // A negative index is turned into a null node, so it ends in the same exception as any
        // other position without a child. GetChildByIndex returns an unbound item for a negative
        // index instead.
        xml::Node child = index < 0 ? xml::Node() : m_element.ChildAt(static_cast<std::size_t>(index));
        if (child.IsNull())
            throw CZantTrelkException(kMsgMissingAttribute, Place("RemoveChildByIndex"), 1,
                                      "Index='" + std::to_string(index) + "'");
        // The OnDelete hook belongs to the child being removed, not to the parent.
        const HookFunction* hook = m_dispatch ? m_dispatch->FindHook(child, Hook::OnDelete) : nullptr;
        if (hook == nullptr) {
            // The copied handle refers to the same element, so the removal reaches the document
            // although this method is const.
            xml::Node element = m_element;
            element.RemoveChild(child);
            messageNumber = 0;
            messageStyle = 0;
            return 0;
        }
        Variant childValue = script::NodeToVariant(child);
        Variant indexValue(static_cast<std::int32_t>(index));
        Variant number(0);
        Variant answerValue(static_cast<std::int32_t>(answer));
        Variant style(0);
        Variant* args[] = {&childValue, &indexValue, &number, &answerValue, &style};
        // The failure text is built before the script runs, so it takes the child's name while the
        // child is still in place. Removing the child is left to the hook.
        Variant result =
            Invoke(*m_dispatch, *hook, args, "RemoveChildByIndex", 2, FailureText("OnDelete", child));
        messageNumber = ToInt(number);
        messageStyle = ToInt(style);
        return ToInt(result);
    });
}

bool CDataItem::CanDeleteFrequency(unsigned index) const
{
    return Guarded("CanDeleteFrequency", [&] {
        // Uses the same hook as CanDeleteChild but passes the index as a second argument, so the
        // function bound to a frequency list must take two parameters.
        const HookFunction* hook =
            m_dispatch ? m_dispatch->FindHook(m_element, Hook::CanDeleteChild) : nullptr;
        if (hook == nullptr)
            return false;
        Variant element = script::NodeToVariant(m_element);
        Variant indexValue(static_cast<std::uint32_t>(index));
        Variant* args[] = {&element, &indexValue};
        return Invoke(*m_dispatch, *hook, args, "CanDeleteFrequency", 1,
                      FailureText("CanDeleteChild", m_element))
            .ToBool();
    });
}

bool CDataItem::AddFrequency(std::uint32_t frequency, unsigned bandwidth, unsigned powerLevel,
                             unsigned companderMode, int& messageNumber, int& messageStyle) const
{
    return Guarded("AddFrequency", [&] {
        const HookFunction* hook =
            m_dispatch ? m_dispatch->FindHook(m_element, Hook::OnAddNewFrequency) : nullptr;
        // Without a hook nothing is added; the caller sees false together with message number 0.
        if (hook == nullptr) {
            messageNumber = 0;
            messageStyle = 0;
            return false;
        }
        Variant element = script::NodeToVariant(m_element);
        Variant frequencyValue(frequency);
        Variant bandwidthValue(static_cast<std::uint32_t>(bandwidth));
        Variant powerValue(static_cast<std::uint32_t>(powerLevel));
        Variant companderValue(static_cast<std::uint32_t>(companderMode));
        Variant number(0);
        Variant style(0);
        // Here the settings come first and the two out values last; there is no answer argument,
        // so a question cannot be continued by calling again.
        Variant* args[] = {&element,        &frequencyValue, &bandwidthValue, &powerValue,
                           &companderValue, &number,         &style};
        Variant result = Invoke(*m_dispatch, *hook, args, "AddFrequency", 1, "Error: AddFrequency");
        messageNumber = ToInt(number);
        messageStyle = ToInt(style);
        // Any answer other than 0 becomes false, so a refusal (1) and a question look alike here;
        // the message number and style are what remain to tell them apart.
        return ToInt(result) == 0;
    });
}

int CDataItem::SetFreqAttributeValue(std::uint32_t frequency, int bandwidth, int powerLevel,
                                     int companderMode, int position, int answer, int& messageNumber,
                                     int& messageStyle) const
{
    return Guarded("SetFreqAttributeValue", [&] {
        const HookFunction* hook = m_dispatch ? m_dispatch->FindHook(m_element, Hook::SetFreqAttr) : nullptr;
        // Without a hook the answer is 1, refused, with message number 0. SetAttributeValue would
        // write directly in that case, but here only the script can apply the change.
        if (hook == nullptr) {
            messageNumber = 0;
            messageStyle = 0;
            return 1;
        }
        Variant element = script::NodeToVariant(m_element);
        Variant frequencyValue(frequency);
        Variant bandwidthValue(static_cast<std::int32_t>(bandwidth));
        Variant powerValue(static_cast<std::int32_t>(powerLevel));
        Variant companderValue(static_cast<std::int32_t>(companderMode));
        Variant positionValue(static_cast<std::int32_t>(position));
        Variant number(0);
        Variant style(0);
        Variant answerValue(static_cast<std::int32_t>(answer));
        // The answer comes last here, after number and style, whereas the SetVal and OnDelete
        // hooks take it between the two.
        Variant* args[] = {&element,       &frequencyValue, &bandwidthValue, &powerValue, &companderValue,
                           &positionValue, &number,         &style,          &answerValue};
        Variant result = Invoke(*m_dispatch, *hook, args, "SetFreqAttributeValue", 1,
                                FailureText("SetFreqAttributeValue", m_element));
        messageNumber = ToInt(number);
        messageStyle = ToInt(style);
        return ToInt(result);
    });
}

void CDataItem::CopyReceiveToTransmit() const
{
    static constexpr std::pair<const char*, const char*> kPairs[] = {
        {format::attr::kRxCode, format::attr::kTxCode},
        {format::attr::kRxFreqNdx, format::attr::kTxFreqNdx},
        {format::attr::kRxBw, format::attr::kTxBw},
    };
    // The query starts at the document root, so any item of the profile will do, whichever element
    // it is bound to. Channels are changed one after another, and a missing attribute stops the
    // run with the earlier copies already made.
    for (const xml::Node& channel : m_element.SelectNodes("//dfns:channels/*")) {
        for (const auto& [from, to] : kPairs) {
            xml::Node source = RequireAttribute(channel, from, "CopyReceiveToTransmit", 1);
            xml::Node target = RequireAttribute(channel, to, "CopyReceiveToTransmit", 2);
            // Going through the typed value normalises the text: a boolean written as "true" on
            // the receive side arrives as "1" on the transmit side.
            target.SetText(xml::TypedValueToText(source.GetTypedValue()));
        }
    }
}

void CDataItem::MarkSubRegion() const
{
    // Searched from the document root, like the channels above. The sub-region attribute has to be
    // present already, since it is set and not created.
    xml::Node factory = m_element.SelectSingleNode("//dfns:factory_setting");
    if (factory.IsNull())
        throw CZantTrelkException(kMsgMissingChild, Place("MarkSubRegion"), 1, "Name='factory_setting'");
    RequireAttribute(factory, format::attr::kSubRegion, "MarkSubRegion", 2).SetText("1");
}

bool CDataItem::ProcessChannelName(std::string& profileXml)
{
    return Guarded("ProcessChannelName", [&] {
        xml::Document document;
        // The channel query uses the dfns prefix, which must be bound before NameUnnamedChannels
        // runs.
        document.SetSelectionNamespaces(format::kSettingsSelectionNamespaces);
        if (!document.LoadXml(profileXml))
            throw CZantTrelkException(kMsgUnknownError, Place("ProcessChannelName"), 1,
                                      document.GetParseError().reason);
        NameUnnamedChannels(document);
        // The caller's text is replaced only after parsing and naming have succeeded; a text that
        // does not parse raises an exception and stays unchanged. The result is therefore true
        // whenever the method returns.
        profileXml = document.Xml();
        return true;
    });
}

bool CDataItem::ProcessChannelName(xml::Document& profile)
{
    return Guarded("ProcessChannelName", [&] {
        NameUnnamedChannels(profile);
        return true;
    });
}

bool CDataItem::GetScriptHandler(const xml::Node& node, const std::string& hookName,
                                 std::string& functionName)
{
    return Guarded("GetScriptHandler", [&] {
        // Reads the binding from the node's declaration without going through CScriptDispatch, so
        // no item or running script is needed. When no function is bound, functionName keeps its
        // old contents.
        std::optional<std::string> function = HookFunctionOf(DeclarationOf(node), hookName);
        if (!function)
            return false;
        functionName = *function;
        return true;
    });
}

} // namespace trelk
