#pragma once

#include "platform/xml/Node.h"
#include "platform/xml/TypedValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace trelk {

class CScriptDispatch;

// A handle on one element of a profile document together with the rule script's dispatch.
// Every read and write of a profile goes through items: reads are typed by the schema, and
// every change is first offered to the rule-script function the schema binds to it (its
// hook). Copies refer to the same element and dispatch; items obtained from an item inherit
// its dispatch. Data-layer failures raise CZantTrelkException.
//
// Writing hooks answer 0 (done), 1 (refused, message number set) or anything else (a
// question: message number and style set; call again with the user's answer, 6 = Yes).
class CDataItem {
public:
    CDataItem() = default;
    CDataItem(xml::Node element, std::shared_ptr<CScriptDispatch> dispatch);

    bool IsBound() const noexcept { return !m_element.IsNull(); }
    // The element itself (a handle: writes through it reach the document, unseen by hooks).
    xml::Node Element() const noexcept { return m_element; }
    const std::shared_ptr<CScriptDispatch>& Dispatch() const noexcept { return m_dispatch; }
    // Rebinds the item to another element, keeping the dispatch.
    void SetElement(xml::Node element) { m_element = std::move(element); }

    // The first child element "dfns:" + name; message 132 when there is none.
    CDataItem GetChildByName(const std::string& name) const;
    // The attribute's typed value; message 133 when the element has no such attribute.
    xml::TypedValue GetAttributeValue(const std::string& name) const;
    // The typed value as an integer (flags 0/1, numeric text parsed); message 131 for text
    // that is not a number.
    std::int64_t GetAttributeNumber(const std::string& name) const;
    // The attribute as it is written in the document; message 133 when absent.
    std::string GetAttributeText(const std::string& name) const;
    int GetChildCount() const;
    // The child node at that position; unbound when there is none.
    CDataItem GetChildByIndex(int index) const;

    // Offers the new value to the attribute's SetVal hook; without one writes it (a boolean
    // as "1"/"0", anything else as text) and answers 0. The out values are set whatever the
    // answer.
    int SetAttributeValue(const std::string& name, const xml::TypedValue& value, int answer,
                          int& messageNumber, int& messageStyle) const;
    bool CanAddChild() const;
    // The child the OnAddNew hook made; unbound when there is no hook or it made none.
    CDataItem AddNewChild() const;
    bool CanDeleteChild() const;
    int RemoveChildByIndex(int index, int answer, int& messageNumber, int& messageStyle) const;
    // On the frequency list: whether entry `index` may go (its CanDeleteChild hook).
    bool CanDeleteFrequency(unsigned index) const;
    bool AddFrequency(std::uint32_t frequency, unsigned bandwidth, unsigned powerLevel,
                      unsigned companderMode, int& messageNumber, int& messageStyle) const;
    int SetFreqAttributeValue(std::uint32_t frequency, int bandwidth, int powerLevel, int companderMode,
                              int position, int answer, int& messageNumber, int& messageStyle) const;

    // Direct writes that no hook sees (used before saving and converting a profile).
    void CopyReceiveToTransmit() const;
    void MarkSubRegion() const;

    // Names every channel of the profile text that has an empty name "CHAN n", with the
    // lowest n no channel carries yet, and replaces the text by the result.
    static bool ProcessChannelName(std::string& profileXml);
    // The same on a parsed profile (whose selection namespaces bind dfns to the profile
    // namespace), changed in place.
    static bool ProcessChannelName(xml::Document& profile);

    // The rule-script function the node's schema declaration binds to the hook named
    // hookName ("SetVal", "OnAddNew", ...).
    static bool GetScriptHandler(const xml::Node& node, const std::string& hookName,
                                 std::string& functionName);

    // A typed value as an integer: booleans 0/1, text parsed as a decimal number (nothing
    // when it is not one).
    static std::optional<std::int64_t> ToNumber(const xml::TypedValue& value);

private:
    xml::Node m_element;
    std::shared_ptr<CScriptDispatch> m_dispatch;
};

} // namespace trelk
