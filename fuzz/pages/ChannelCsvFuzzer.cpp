// Any bytes as a channel-table CSV file. The reader either refuses the text or gives records
// that write and read back unchanged; an import into a 4 W display model's template, in both
// layouts, ends in applied rows or reported problems (each with a message), never in a crash,
// and the profile it leaves still exports.
#include "fuzz/support/FuzzInstallation.h"
#include "model/CRadioDataModel.h"
#include "model/EditSession.h"
#include "pages/ChannelTableCsv.h"
#include "pages/CsvReader.h"
#include "pages/CsvWriter.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"

#include <cstdint>
#include <cstdlib>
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
    fuzzing::FuzzInstallation installation{"trelk-csv-fuzz"};
    std::unique_ptr<CRadioDataModel> model;
    int runs = 0;

    Setup() { Renew(); }

    // A fresh template now and then, so the imports do not pile up on one profile.
    void Renew()
    {
        model = std::make_unique<CRadioDataModel>(&prompt);
        model->SetConversionSettings(installation.settings, installation.region);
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
