#include "link/TransferAgent.h"

#include "codeplug/FirmwareFix.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/RadioMemory.h"
#include "codeplug/VirtualCP.h"
#include "link/TransferFailure.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace trelk {

namespace {

constexpr std::uint8_t kControlGroup = 0x1F;
constexpr std::uint8_t kCompanderMarkerOff = 0x2F; // "/"
constexpr std::uint8_t kCompanderMarkerOn = 0x6F;  // "o"
constexpr std::uint8_t kCompanderMode3 = 3;
constexpr std::size_t kWriteWorkBlockSize = 1000;

// The identify job reads the code count from limit byte 18 only for these firmwares; this is
// narrower than the choice of the limit layout that the read job makes.
bool IdentifyReadsCodeCountB(char phase, char version, char revision)
{
    return (phase == 'R' && version == '1' && revision >= '7') || (phase == 'D' && version == '7');
}

} // namespace

TransferAgent::TransferAgent(std::shared_ptr<cable::ICableDriver> driver)
    : m_link(std::make_unique<RadioLink>(std::move(driver)))
{
}

TransferAgent::~TransferAgent() = default;

std::mutex& TransferAgent::JobLock()
{
    static std::mutex lock;
    return lock;
}

void TransferAgent::ClearQuietFlags()
{
    m_quiet[0].store(false);
    m_quiet[1].store(false);
}

int TransferAgent::CountCables()
{
    int first = CableDeviceIndex();
    int count = m_link->Port().CountCables(first);
    if (count > 0)
        SetCableDeviceIndex(first);
    m_link->Port().SetCablePresent(count > 0);
    return count;
}

void TransferAgent::Post(std::uintptr_t wParam, std::intptr_t lParam)
{
    if (ITransferSink* target = m_target.load())
        target->Post(wParam, lParam);
}

void TransferAgent::PostProgress(int percentage)
{
    if (!m_quiet[0].load() && !m_quiet[1].load())
        Post(kTransferProgress, percentage);
}

bool TransferAgent::OpenLink()
{
    if (m_link->Open(CableDeviceIndex()))
        return true;
    // A device that opened but could not be set up is not left open behind the failure.
    m_link->Close();
    Post(kTransferFailed, -1);
    return false;
}

bool TransferAgent::FailStep(std::intptr_t result)
{
    Post(kTransferFailed, result);
    if (!m_link->Close())
        Post(kTransferFailed, -1);
    return false;
}

bool TransferAgent::FailWrite(int result)
{
    TransferFailure failure;
    failure.partial = m_link->MayHoldWrites();
    failure.refused = m_link->RefusedAddress().has_value();
    failure.address = m_link->RefusedAddress().value_or(0);
    return FailStep(failure.partial || failure.refused ? failure.Encode() : result);
}

bool TransferAgent::CheckStatus(int repeats)
{
    std::uint8_t status = 0;
    int result = m_link->ReadStatus(status, repeats);
    if (result <= 0)
        return FailStep(result);
    if (status != 0) {
        Post(kTransferStatus, status);
        if (!m_link->Close())
            Post(kTransferFailed, -1);
        return false;
    }
    return true;
}

bool TransferAgent::Finish()
{
    if (m_link->Close()) {
        Post(kTransferFinished, 0);
        return true;
    }
    Post(kTransferFailed, -1);
    return false;
}

bool TransferAgent::ReadBlock(std::uint32_t address, int length, std::uint8_t* destination)
{
    int result = m_link->ReadMemory(address, length, destination);
    return result > 0 ? true : FailStep(result);
}

bool TransferAgent::IdentifyJob(RadioInfo& info)
{
    std::lock_guard<std::mutex> jobLock(JobLock());
    info.ClearExceptFirmware();
    if (!OpenLink() || !CheckStatus())
        return false;

    std::array<std::uint8_t, radiomem::kFactoryIdentitySize> identity{};
    if (!ReadBlock(radiomem::kFactoryIdentityAddress, static_cast<int>(identity.size()), identity.data()))
        return false;
    std::copy_n(identity.begin(), info.model.size(), info.model.begin());
    info.codeplugPhase = static_cast<char>(identity[8]);
    info.codeplugVersion = identity[9];
    PostProgress(20);

    std::array<char, 3> firmware{};
    int result = m_link->ReadFirmware(firmware);
    if (result <= 0)
        return FailStep(result);
    info.firmwarePhase = firmware[0];
    info.firmwareVersion = firmware[1];
    info.firmwareRevision = firmware[2];
    PostProgress(40);

    std::uint8_t codeCount = 0;
    if (IdentifyReadsCodeCountB(info.firmwarePhase, info.firmwareVersion, info.firmwareRevision)) {
        if (!ReadBlock(radiomem::kLimitCodeCountBAddress, 1, &codeCount))
            return false;
        info.codeCount = codeCount;
    } else {
        if (!ReadBlock(radiomem::kLimitCodeCountAAddress, 1, &codeCount))
            return false;
        info.codeCount = codeCount & 0x7F;
    }

    std::array<std::uint8_t, radiomem::kPasswordSize> password{};
    if (!ReadBlock(radiomem::kPasswordAddress, static_cast<int>(password.size()), password.data()))
        return false;
    std::copy(password.begin(), password.end(), info.password.begin());
    PostProgress(60);

    std::array<std::uint8_t, radiomem::kLimitFrequencyCountReadSize> limits{};
    if (!ReadBlock(radiomem::kLimitFrequencyCountAddress, static_cast<int>(limits.size()), limits.data()))
        return false;
    info.frequencyCount = limits[0];
    PostProgress(80);

    std::uint8_t clone = 0;
    if (!ReadBlock(radiomem::kCloneCompatibilityAddress, 1, &clone))
        return false;
    info.cloneCompatibility = clone;
    PostProgress(100);

    return Finish();
}

bool TransferAgent::ReadJob(VirtualCP& image)
{
    std::lock_guard<std::mutex> jobLock(JobLock());
    image.Reset();
    if (!OpenLink() || !CheckStatus(RadioLink::kRepeats))
        return false;
    PostProgress(10);

    std::array<std::uint8_t, radiomem::kFactoryBlockSize> factory{};
    if (!ReadBlock(radiomem::kFactoryBlockAddress, static_cast<int>(factory.size()), factory.data()))
        return false;
    image.UnpackFactory(factory);
    PostProgress(20);

    std::array<std::uint8_t, radiomem::kSynthBaseSize> base{};
    if (!ReadBlock(radiomem::kSynthBaseAddress, static_cast<int>(base.size()), base.data()))
        return false;
    image.SetSynthBase(base);
    PostProgress(30);

    std::array<char, 3> firmware{};
    int result = m_link->ReadFirmware(firmware, RadioLink::kRepeats);
    if (result <= 0)
        return FailStep(result);
    const std::array<std::uint8_t, 3> firmwareBytes{static_cast<std::uint8_t>(firmware[0]),
                                                    static_cast<std::uint8_t>(firmware[1]),
                                                    static_cast<std::uint8_t>(firmware[2])};
    image.SetFirmware(firmwareBytes);
    PostProgress(40);

    std::array<std::uint8_t, radiomem::kLimitBlockSize> limit{};
    if (!ReadBlock(radiomem::kLimitBlockAddress, static_cast<int>(limit.size()), limit.data()))
        return false;
    image.UnpackLimit(limit, image.SelectLimitLayout());
    image.ApplyRepeaterDisabledRule();
    // The radio's counts size the reads and index the image: counts beyond the image's
    // arrays come from a damaged or unknown radio and end the job here.
    if (image.channelCount > VirtualCP::kMaxChannels || image.frequencyCount > VirtualCP::kMaxFrequencies)
        return FailStep(-1);
    PostProgress(50);

    std::uint8_t clone = 0;
    if (!ReadBlock(radiomem::kCloneCompatibilityAddress, 1, &clone))
        return false;
    const std::array<std::uint8_t, 1> cloneBytes{clone};
    image.SetCloneCompatibility(cloneBytes);
    PostProgress(60);

    std::vector<std::uint8_t> settings(radiomem::kSettingBlockReadSize);
    if (!ReadBlock(radiomem::kSettingBlockAddress, static_cast<int>(settings.size()), settings.data()))
        return false;
    image.UnpackSettingBlock(settings);
    PostProgress(70);

    std::vector<std::uint8_t> records(radiomem::kFrequencyRecordSize * image.frequencyCount);
    if (!ReadBlock(radiomem::kFrequencyRecordsAddress, static_cast<int>(records.size()), records.data()))
        return false;
    image.UnpackFrequencyBlock(records);
    PostProgress(80);

    std::array<std::uint8_t, radiomem::kBandSize> band{};
    if (!ReadBlock(radiomem::kBandAddress, static_cast<int>(band.size()), band.data()))
        return false;
    image.SetBand(band);
    PostProgress(100);

    return Finish();
}

bool TransferAgent::WriteJob(const VirtualCP& image)
{
    std::lock_guard<std::mutex> jobLock(JobLock());
    m_link->ClearWriteState();
    if (!OpenLink() || !CheckStatus(RadioLink::kRepeats))
        return false;
    // An image with more records than it holds cannot have come from the converters.
    if (image.channelCount > VirtualCP::kMaxChannels || image.frequencyCount > VirtualCP::kMaxFrequencies)
        return FailWrite(-1);

    std::vector<std::uint8_t> work(kWriteWorkBlockSize, 0);
    int result = m_link->ReadMemory(radiomem::kSettingBlockAddress,
                                    static_cast<int>(radiomem::kSettingBlockWriteSizePlain), work.data());
    if (result < 0)
        return FailWrite(result);
    PostProgress(10);

    const std::size_t length = image.PackSettingBlock(work);
    std::vector<std::uint8_t> responses;
    result = m_link->WriteMemory(work.data(), static_cast<int>(length), radiomem::kSettingBlockAddress, responses);
    if (result < 0)
        return FailWrite(result);
    result = m_link->Control(kControlGroup, 0x03, 0x00);
    if (result < 0)
        return FailWrite(result);
    PostProgress(20);

    if (FirmwareFix::IsNeeded(image)) {
        std::uint8_t limitByte = 0;
        result = m_link->ReadMemory(radiomem::kLimitRepeaterByteAddress, 1, &limitByte);
        if (result < 0)
            return FailWrite(result);
        limitByte = static_cast<std::uint8_t>(limitByte & ~radiomem::kLimitRepeaterDisabledBit);
        result = m_link->WriteMemory(&limitByte, 1, radiomem::kLimitRepeaterByteAddress, responses);
        if (result < 0)
            return FailWrite(result);
        result = m_link->Control(kControlGroup, 0x04, 0x00);
        if (result < 0)
            return FailWrite(result);
        const std::array<std::uint8_t, radiomem::kFirmwareFixWordSize> zeros{};
        result = m_link->WriteMemory(zeros.data(), static_cast<int>(zeros.size()), radiomem::kFirmwareFixWordAddress,
                                     responses);
        if (result < 0)
            return FailWrite(result);

        if (const FirmwareFix::Table* variant = FirmwareFix::TableFor(image.Model())) {
            std::array<std::uint8_t, radiomem::kFirmwareFixTableSize> held{};
            result = m_link->ReadMemory(radiomem::kFirmwareFixTableAddress, static_cast<int>(held.size()), held.data());
            if (result < 0)
                return FailWrite(result);
            if (held != *variant) {
                result = m_link->WriteMemory(variant->data(), static_cast<int>(variant->size()),
                                             radiomem::kFirmwareFixTableAddress, responses);
                if (result < 0)
                    return FailWrite(result);
            }
        }
        result = m_link->Control(kControlGroup, 0x00, 0x00);
        if (result < 0)
            return FailWrite(result);
    }
    PostProgress(30);

    const int count = image.frequencyCount;
    bool compander3 = false;
    for (int i = 0; i < count; ++i) {
        const VirtualCP::Frequency& frequency = image.frequencies[static_cast<std::size_t>(i)];
        std::array<std::uint8_t, radiomem::kFrequencyRecordSize> record{};
        VirtualCP::PackFrequency(frequency, record);
        result = m_link->WriteFrequency(static_cast<std::uint8_t>(i), record);
        if (result < 0)
            return FailWrite(result);
        if (frequency.compander == kCompanderMode3)
            compander3 = true;
        if (i == count / 4)
            PostProgress(40);
        if (i == count / 2)
            PostProgress(50);
        if (i == (3 * count) / 4)
            PostProgress(60);
    }
    PostProgress(70);

    std::uint8_t marker = 0;
    result = m_link->ReadMemory(radiomem::kCompanderMarkerAddress, 1, &marker);
    if (result <= 0)
        return FailWrite(result);
    PostProgress(80);

    if (marker == kCompanderMarkerOff && compander3) {
        const std::uint8_t on = kCompanderMarkerOn;
        result = m_link->WriteMemory(&on, 1, radiomem::kCompanderMarkerAddress, responses);
        if (result < 0)
            return FailWrite(result);
        result = m_link->Control(kControlGroup, 0x00, 0x00);
        if (result < 0)
            return FailWrite(result);
    }
    PostProgress(90);

    result = m_link->SetFrequencyCount(image.frequencyCount, image.programmingMode);
    if (result < 0)
        return FailWrite(result);
    PostProgress(100);

    return Finish();
}

bool TransferAgent::ResetJob()
{
    std::lock_guard<std::mutex> jobLock(JobLock());
    if (!OpenLink())
        return false;
    int result = m_link->ResetRadio();
    if (result <= 0)
        return FailStep(result);
    std::this_thread::sleep_for(m_resetWait);
    PostProgress(100);
    return Finish();
}

bool TransferAgent::FactoryResetJob()
{
    std::lock_guard<std::mutex> jobLock(JobLock());
    if (!OpenLink())
        return false;
    int result = m_link->Control(kControlGroup, 0x03, 0x01);
    if (result < 0)
        return FailStep(result);
    std::this_thread::sleep_for(m_resetWait);
    PostProgress(100);
    return Finish();
}

bool TransferAgent::PreparationJob()
{
    if (!OpenLink())
        return false;
    int result = m_link->PrepareTransfer(RadioLink::kRepeats);
    if (result < 1)
        return FailStep(result);
    return Finish();
}

} // namespace trelk
