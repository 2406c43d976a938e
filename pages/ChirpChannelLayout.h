#pragma once

#include "pages/CsvReader.h"
#include "pages/PlannedChannel.h"

#include <string>
#include <vector>

namespace trelk::channel_csv {

class ChannelCsvProfile;

// The channel-plan layout amateur programming tools exchange: Location, Name, Frequency,
// Duplex ("", +, -, split), Offset (MHz, or the transmit frequency of a split), Tone (Tone,
// TSQL, DTCS, Cross), rToneFreq (the tone sent), cToneFreq (the tone listened for),
// DtcsCode, DtcsPolarity (sent then heard, N or R), RxDtcsCode, CrossMode ("Tone->DTCS"
// ...), Mode (FM 25 kHz, NFM 12.5 kHz), TStep, Skip ("" scanned, S skipped), Power,
// Comment and the digital-voice columns. Settings it has no column for stay as they are.
class ChirpChannelLayout {
public:
    static std::vector<std::string> Headings();
    static std::vector<std::string> Row(const ChannelCsvProfile& p, int channel);
    // The settings of one row (plan.channel and plan.row set). What the radio cannot hold is
    // a problem of its column; the row stops at its first one.
    static void PlanRow(const ChannelCsvProfile& p, const std::vector<std::string>& headings,
                        const CsvReader::Record& record, PlannedChannel& plan, Problems& problems);
};

} // namespace trelk::channel_csv
