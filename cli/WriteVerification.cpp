#include "cli/WriteVerification.h"

#include "cli/ProfileDiff.h"
#include "codeplug/CDataAdaptor.h"
#include "codeplug/RadioMemory.h"
#include "codeplug/VirtualCP.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <stdexcept>
#include <vector>

namespace trelk::cli {

namespace {

// The bytes a write job sends, as the fields pack them (bytes no field covers are zero).
std::vector<std::uint8_t> WrittenBytes(const VirtualCP& image)
{
    std::vector<std::uint8_t> bytes(radiomem::kSettingBlockReadSize, 0);
    bytes.resize(image.PackSettingBlock(bytes));
    for (int i = 0; i < image.frequencyCount; ++i) {
        std::array<std::uint8_t, radiomem::kFrequencyRecordSize> record{};
        VirtualCP::PackFrequency(image.frequencies[static_cast<std::size_t>(i)], record);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    bytes.push_back(image.frequencyCount);
    bytes.push_back(image.programmingMode);
    return bytes;
}

} // namespace

int VerifyWritten(CommandContext& context, const char* command, VirtualCP written, VirtualCP readBack)
{
    // The profile's view first: it names the field as the pages do.
    std::string writtenText, readText;
    if (CDataAdaptor::VirtualCP2XML(written, writtenText, DefaultPrompt()) &&
        CDataAdaptor::VirtualCP2XML(readBack, readText, DefaultPrompt())) {
        try {
            const std::vector<ProfileDifference> differences =
                DiffProfiles(writtenText, readText, DiffScope::Written);
            if (!differences.empty())
                return Fail(context, command,
                            text::FormatMessage(kMsgVerifyDiffers, differences.front().Text().c_str()));
        } catch (const std::runtime_error&) {
            // Compared byte by byte below.
        }
    }
    const std::vector<std::uint8_t> expected = WrittenBytes(written);
    const std::vector<std::uint8_t> held = WrittenBytes(readBack);
    for (std::size_t i = 0; i < std::max(expected.size(), held.size()); ++i) {
        if (i < expected.size() && i < held.size() && expected[i] == held[i])
            continue;
        const std::string where = text::FormatMessage(kMsgCliWrittenByte, std::to_string(i).c_str());
        return Fail(context, command, text::FormatMessage(kMsgVerifyDiffers, where.c_str()));
    }
    return kExitOk;
}

} // namespace trelk::cli
