#pragma once

#include <span>
#include <string>

#include "codeplug/RadioInfo.h"
#include "codeplug/VirtualCP.h"
#include "platform/base/Prompt.h"

namespace trelk {

namespace xml {
class Document;
} // namespace xml

// The two conversions between a codeplug image and the text of a profile document.
class CDataAdaptor {
public:
    // Image to profile text, after a read from the radio. Refuses an implausible serial number
    // (message 376, no text) and counts no radio has (message 391, no text); makes channel
    // names distinct in the image itself; then builds the text into outText and checks that
    // it parses (391) and holds no MURS frequency (284). True only when every check passed;
    // on false the user has been told why through the prompt.
    // Raises CZantTrelkException (134) when no XML document can be created.
    static bool VirtualCP2XML(VirtualCP& cp, std::string& outText, IPrompt& prompt = CurrentPrompt());
    // The same, also handing back the document the check parsed, so that a read goes on
    // with it instead of parsing the text again. The document is complete only on true.
    static bool VirtualCP2XML(VirtualCP& cp, std::string& outText, xml::Document& outDocument,
                              IPrompt& prompt);

    // Profile text to image, before a write to the radio described by info. Applies
    // EditFrequencyFor2w first for a power class 4 radio. Fields the profile does not reach
    // (channel slots after the last channel element, records after the last frequency
    // element, the unnamed limit flag) keep their values. Returns true; failures (a text that
    // does not parse, a missing element) raise CZantTrelkException and leave the image partly
    // filled, so it must not be sent then.
    static bool XML2VirtualCP(const std::string& text, VirtualCP& cp, const RadioInfo& info,
                              IPrompt& prompt = CurrentPrompt());

    // Takes high power away from the 2 W frequencies of a profile text and from the channel
    // powers that use them, telling the user once (message 458); text is replaced by the
    // serialized corrected document.
    static void EditFrequencyFor2w(std::string& text, IPrompt& prompt = CurrentPrompt());

    // --- the steps, for their callers and tests ---

    // The serial-number rule: positions 1-3 digits, 4 an upper-case letter but "O", 5 and 6
    // upper-case letters but "O" and "I", 7 a digit or any upper-case letter, 8-10 digits or
    // upper-case letters but "O" and "I".
    static bool IsValidSerial(std::span<const char, 10> serial);
    // Gives every channel slot among the first channelCount (at most 19) a name no earlier
    // slot has, generating "CHAN 0n" / "CHAN n" from one counter over the whole pass.
    static void MakeChannelNamesUnique(VirtualCP& cp);
    // The profile text of an image, byte for byte; the counts must not exceed the arrays
    // (VirtualCP2XML refuses such images before it gets here; larger counts are cut).
    static std::string BuildProfileText(const VirtualCP& cp);
};

} // namespace trelk
