#pragma once

#include "model/CRadioDataModel.h"
#include "pages/ProfileWindowModel.h"

#include <string>

namespace trelk::pages {

// The document of a profile window over a profile store alone, with its own modified mark:
// what tools, tests and benchmarks that open a profile without the desktop program's
// document give the window.
class StoreDocument final : public ProfileWindowModel::IDocument {
public:
    explicit StoreDocument(IPrompt* prompt = nullptr) : store(prompt) {}

    const CDataItem& Root() const override { return store.GetRootDataItem(); }
    bool IsModified() const override { return modified; }
    void SetModified(bool value) override { modified = value; }
    std::string ProfileXml() const override { return store.GetProfileDocument().Xml(); }
    bool RestoreProfileXml(const std::string& xml) override { return store.LoadProfile(xml, false); }

    CRadioDataModel store;
    bool modified = false;
};

} // namespace trelk::pages
