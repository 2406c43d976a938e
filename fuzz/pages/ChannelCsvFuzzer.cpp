// Any bytes as a channel-table CSV file. The reader either refuses the text or gives records
// that write and read back unchanged; an import into a 4 W display model's template, in both
// layouts, ends in applied rows or reported problems (each with a message), never in a crash,
// and the profile it leaves still exports.
#include "model/CRadioDataModel.h"
#include "model/EditSession.h"
#include "pages/ChannelTableCsv.h"
#include "pages/CsvReader.h"
#include "pages/CsvWriter.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/config/ConfigStore.h"
#include "platform/config/Hive.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/TextFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace trelk;

class NoPrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string&, unsigned, int) override { return PromptAnswer::No; }
};

struct Setup {
    NoPrompt prompt;
    std::unique_ptr<config::ConfigStore> store;
    xml::Document settings;
    std::string region;
    std::unique_ptr<CRadioDataModel> model;
    int runs = 0;

    Setup()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "trelk-csv-fuzz").string();
        std::filesystem::create_directories(dir);
        config::Hive machine;
        machine.SetString(config::kProductKey, config::kInstallPathValue, TRELK_DATA_DIR);
        std::string error;
        if (!machine.Save(dir + "/machine.conf", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        store = std::make_unique<config::ConfigStore>(dir + "/machine.conf", dir + "/user.conf");
        config::SetCurrentConfig(store.get());
        settings.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
        settings.LoadXml(text::ReadTextFile(config::InstallFilePath("lib\\UpDownGradeSetting.stv")).text);
        xml::Document regions;
        regions.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
        regions.LoadXml(text::ReadTextFile(config::InstallFilePath("lib\\Region.stv")).text);
        region = regions.SelectSingleNode("//dfns:Region").GetAttribute("name").value_or("");
        Renew();
    }

    // A fresh template now and then, so the imports do not pile up on one profile.
    void Renew()
    {
        model = std::make_unique<CRadioDataModel>(&prompt);
        model->SetConversionSettings(settings, region);
        if (!model->LoadProfile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0", true))
            std::abort();
    }
};

void CheckRoundTrip(const std::string& text)
{
    CsvReader reader;
    if (!reader.Read(text))
        return;
    CsvWriter writer;
    for (const CsvReader::Record& record : reader.Records())
        writer.AddRecord(record.fields);
    CsvReader again;
    if (!again.Read(writer.Text()) || again.Records().size() != reader.Records().size())
        std::abort();
    for (std::size_t i = 0; i < reader.Records().size(); ++i)
        if (again.Records()[i].fields != reader.Records()[i].fields)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    if (++setup.runs % 64 == 0)
        setup.Renew();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(text);
    const CDataItem& root = setup.model->GetRootDataItem();
    for (auto layout : {ChannelTableCsv::Layout::Trelk, ChannelTableCsv::Layout::Chirp}) {
        try {
            EditSession session(setup.prompt, false);
            const ChannelTableCsv::ImportResult result = ChannelTableCsv::Import(text, layout, session, root);
            for (const ChannelTableCsv::Problem& problem : result.problems)
                if (problem.Text().empty())
                    std::abort();
            (void)ChannelTableCsv::Export(root, layout);
        } catch (const CZantTrelkException&) {
            // A data-layer failure is a reported failure too.
        }
    }
    return 0;
}
