#pragma once

// The profile window's view of a real profile document, for tests that edit a profile on its
// pages and then save it as the desktop program does.

#include "document/ProfileDocument.h"
#include "pages/ProfileWindowModel.h"

#include <string>

namespace trelk::testing {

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

} // namespace trelk::testing
