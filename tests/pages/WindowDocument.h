#pragma once

// A profile window without widgets over a real profile document, for the tests that take
// page edits through save, a radio write and a read back.

#include "document/ProfileDocument.h"
#include "pages/ProfileWindowModel.h"

#include <string>

namespace trelk {

// The profile window's view of a real profile document.
class WindowDocument final : public pages::ProfileWindowModel::IDocument {
public:
    explicit WindowDocument(ProfileDocument& document) : m_document(document) {}
    const CDataItem& Root() const override { return m_document.Root(); }
    bool IsModified() const override { return m_document.IsModified(); }
    void SetModified(bool modified) override { m_document.SetModified(modified); }
    std::string ProfileXml() const override { return m_document.Store().GetProfileDocument().Xml(); }
    bool RestoreProfileXml(const std::string& xml) override
    {
        return m_document.Store().LoadProfile(xml, false);
    }

private:
    ProfileDocument& m_document;
};

} // namespace trelk
