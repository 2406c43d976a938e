// Any bytes as the button list settings. Without a translation the localisation changes no
// text; with translations full of markup characters it still gives a document (the installed
// one when the localised text does not load); every group reads as feature entries whose names
// find their own codes, and the picture entry is found or not, never a crash.
#include "pages/ButtonFeatures.h"
#include "platform/base/Prompt.h"
#include "platform/text/StringTable.h"
#include "platform/xml/NodeList.h"
#include "platform/xml/XmlError.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace trelk;
namespace buttons = trelk::pages::buttons;

class NoPrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string&, unsigned, int) override { return PromptAnswer::Ok; }
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A translation of every feature name that is all markup.
const std::string& MarkupResource()
{
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "trelk-button-list-fuzz.txt").string();
        std::ofstream out(file, std::ios::binary);
        for (int id : {416, 417, 207, 419, 237, 421, 422, 423, 424, 425})
            out << id << "\t<&\"'>" << id << "--\n";
        return file;
    }();
    return path;
}

void ReadEveryGroup(const xml::Document& list)
{
    for (const char* group : {buttons::kCommonGroup, buttons::kDisplayGroup, buttons::kNonDisplayGroup,
                              buttons::kPresetGroup}) {
        const std::vector<buttons::FeatureEntry> entries = buttons::ReadFeatureGroup(list, "Americas", group);
        for (const buttons::FeatureEntry& entry : entries) {
            const std::int32_t code = buttons::FindFeatureValue(entry.name, entries);
            const buttons::FeatureEntry* first = buttons::FindFeatureByCode(code, entries);
            Check(first != nullptr && first->code == code);
        }
    }
    (void)buttons::FirstPictureEntry(list, "Americas");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    text::UnloadLanguageResource();
    Check(buttons::LocaliseButtonListText(text) == text);

    xml::Document installed;
    installed.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
    if (!installed.LoadXml(text))
        return 0;
    NoPrompt prompt;
    try {
        ReadEveryGroup(installed);
        if (!text::LoadLanguageResource(MarkupResource()).loaded)
            std::abort();
        const xml::Document& localised = buttons::LocalisedButtonList(installed, prompt);
        Check(static_cast<bool>(localised.DocumentElement()));
        ReadEveryGroup(localised);
    } catch (const xml::XmlException&) {
        // A query the document cannot answer is the page's 315.
    }
    text::UnloadLanguageResource();
    (void)buttons::DecimalOf(text);
    return 0;
}
