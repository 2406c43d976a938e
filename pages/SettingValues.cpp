#include "pages/SettingValues.h"

#include "model/EditSession.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/text/StringTable.h"

namespace trelk::pages::setting_values {

namespace {

bool Write(EditSession& session, const CDataItem& item, const std::string& attribute,
           const xml::TypedValue& value)
{
    try {
        return session.SetAttributeValueQuietly(item, attribute, value).Accepted();
    } catch (const CZantTrelkException&) {
        // The callers report every failure to write with the page's own message.
        return false;
    }
}

} // namespace

std::int64_t Read(const CDataItem& root, const std::string& element, const std::string& attribute)
{
    return root.GetChildByName(element).GetAttributeNumber(attribute);
}

std::int64_t ReadOrZero(const CDataItem& root, const std::string& element, const std::string& attribute,
                        IPrompt& prompt)
{
    try {
        return Read(root, element, attribute);
    } catch (const CZantTrelkException& e) {
        prompt.Show(text::Message(e.MessageId()), kPromptOk | kPromptError, e.MessageId());
        return 0;
    }
}

std::int16_t ReadLimit(const CDataItem& root, const std::string& attribute)
{
    return static_cast<std::int16_t>(Read(root, "limit", attribute));
}

bool WriteNumber(EditSession& session, const CDataItem& item, const std::string& attribute,
                 std::int64_t value)
{
    // The value already stored is not offered again: a field that is written once more on
    // leaving the page must not mark a saved profile modified.
    try {
        if (item.GetAttributeNumber(attribute) == value)
            return true;
    } catch (const CZantTrelkException&) {
        // Not readable as a number: the write decides.
    }
    return Write(session, item, attribute, xml::TypedValue(static_cast<std::int32_t>(value)));
}

bool WriteNumber(EditSession& session, const CDataItem& root, const std::string& element,
                 const std::string& attribute, std::int64_t value)
{
    try {
        return WriteNumber(session, root.GetChildByName(element), attribute, value);
    } catch (const CZantTrelkException&) {
        return false;
    }
}

bool WriteText(EditSession& session, const CDataItem& item, const std::string& attribute,
               const std::string& value)
{
    try {
        if (item.GetAttributeText(attribute) == value)
            return true;
    } catch (const CZantTrelkException&) {
        // Absent: the write decides.
    }
    return Write(session, item, attribute, xml::TypedValue(value));
}

} // namespace trelk::pages::setting_values
