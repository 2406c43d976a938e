#pragma once

namespace trelk {

class VirtualCP;
struct RadioInfo;

// The conversion of an image for a radio of smaller capacity or of the rotary kind, as a
// plan: what it changes and the question the user answers first.
struct SmallerRadioConversion {
    // Channel codes above the radio's code count become code 1 (always, without asking).
    int radioCodeCount = 0;
    // The radio holds fewer channels than the image: the channel count, the channels in use
    // and the presets are cut to its capacity and the slots above it cleared.
    bool cutChannels = false;
    int imageCapacity = 0;
    int radioCapacity = 0;
    // A display image for a rotary radio: the three buttons a rotary radio lacks are cleared.
    bool clearDisplayButtons = false;
    // The question asked before the cut or the button change (kMsgConvertToSmallerRadio),
    // 0 when nothing needs asking.
    int question = 0;

    // The plan for writing image to the radio described by radio.
    static SmallerRadioConversion Plan(const VirtualCP& image, const RadioInfo& radio);
    // Makes the changes: the codes always, the rest only when the user agreed to the
    // question (or none was asked).
    void Apply(VirtualCP& image, bool agreed) const;
};

} // namespace trelk
