// LoadProfile on arbitrary text with the product's schema, rule script and conversion
// settings: any input ends in a loaded profile, a data-layer exception or a refusal, never
// in a crash or a hang.
#include "fuzz/support/FuzzInstallation.h"
#include "model/CRadioDataModel.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace trelk;

class SilentPrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string&, unsigned, int) override { return PromptAnswer::Ok; }
};

struct Setup {
    SilentPrompt prompt;
    fuzzing::FuzzInstallation installation{"trelk-model-fuzz"};
    std::unique_ptr<CRadioDataModel> model;
    int runs = 0;

    Setup() { Renew(); }

    // The scratch lists of every load stay in the store, so a long run starts afresh now
    // and then, as a user opening new documents would.
    void Renew()
    {
        model = std::make_unique<CRadioDataModel>(&prompt);
        model->SetConversionSettings(installation.settings, installation.region);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    if (++setup.runs % 256 == 0)
        setup.Renew();
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        if (setup.model->LoadProfile(text, false)) {
            setup.model->TakeOffDoc();
            (void)setup.model->GetOperatingDocument().Xml();
        }
    } catch (const CZantTrelkException&) {
    }
    return 0;
}
