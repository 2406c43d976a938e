// Every message the program shows, by number, in English. Translated resource files replace
// these texts id by id; the numbers never change meaning.
#include "platform/text/EnglishTable.h"

namespace trelk::text {

const MessageEntry kEnglishMessages[] = {
    {130, "Fatal registry Error, the application will be closed!"},
    {131, "Unknown Error"},
    {132, "Programming error: 107."},
    {133, "Programming error: 108."},
    {134, "Fatal error: 102.\nPlease uninstall and re-install Trelk."},
    {135, "Invalid profile."},
    {136, "Failed to load profile."},
    {137, "Fatal error: 101."},
    {140, "&OK"},
    {141, "&Cancel"},
    {142, "Error: Set control color."},
    {143, "Error: Set background color."},
    {144, "Error: Set view size."},
    {145, "Error: Convert coordinate."},
    {146, "Error: Can not find help file information in registry!"},
    {147, "Error: Help File format is invalid!"},
    {148, "Error: Can not find the help file!"},
    {149, "OLE initialization failed. Make sure that the OLE libraries are the correct version."},
    {150, "Button Reset"},
    {151, "Radio Information"},
    {152, "Regional Code"},
    {153, "Serial Number"},
    {154, "Firmware Version"},
    {155, "Codeplug Version"},
    {156, "Frequency Range (MHz)"},
    {157, "Maximum Channel"},
    {158, "Buttons"},
    {159, "Feature"},
    {160, "Side Button 1 (SB1)"},
    {161, "Side Button 2 (SB2)"},
    {162, "Button A"},
    {163, "Button B"},
    {164, "Button C"},
    {165, "Preset 1 Channel"},
    {166, "Preset 2 Channel"},
    {167, "General Settings"},
    {168, "Buttons"},
    {169, "Channels"},
    {171, "Scan List"},
    {172, "Audio Settings"},
    {173, "Microphone Gain"},
    {174, "Accessory Microphone Gain"},
    {175, "VOX Level"},
    {176, "iVOX Level"},
    {177, "Roger Beep Tone"},
    {178, "Keypad Beep"},
    {180, "Recent File"},
    {181, "Low"},
    {182, "Medium"},
    {183, "High"},
    {184, "Scan List"},
    {185, "&Add>>"},
    {186, "<<Re&move"},
    {187, "Available Channels"},
    {188, "Scan List Members"},
    {189, "12.5"},
    {190, "25"},
    {191, "Low"},
    {192, "High"},
    {193, "OFF"},
    {194, "Scramble Code 1"},
    {195, "Scramble Code 2"},
    {196, "Scramble Code 3"},
    {197, "Channels"},
    {198, "General Settings"},
    {199, "Codeplug Password (4-digit number)"},
    {200, "Confirm Password (4-digit number)"},
    {201, "Power Up Text"},
    {202, "Disable All LEDs"},
    {203, "Keypad Lock"},
    {204, "Disable Restore Factory Default"},
    {205, "Back Light (Sec.)"},
    {206, "Transmit Timeout Timer (Sec.)"},
    {207, "Call Tone"},
    {208, "PL Reverse Burst"},
    {209, "Alternate Battery Selection"},
    {210, "Alternate Battery Selection"},
    {211, "Disable Battery Save"},
    {212, "Please enter 4 numeric characters."},
    {213, "Do you want to reset all buttons with their defaults?"},
    {214, "OFF"},
    {215, "5"},
    {216, "10"},
    {217, "60"},
    {218, "120"},
    {219, "180"},
    {220, "OFF"},
    {221, "Call Tone"},
    {222, "The channel name must be 1 to 8 characters long and may only contain printable characters "
          "(letters, digits, blanks and punctuation)."},
    {223, "Profile Loading Error.\r\nFile: %s\r\nDesc: %s\r\nLine: %d, Pos: %d\r\nSRC: %s"},
    {224, "180"},
    {225, "240"},
    {226, "Alkaline"},
    {227, "Nickel/LiIon"},
    {228, "The passwords you entered do not match."},
    {229, "Channels"},
    {230, "Add Channel"},
    {232, "Receive"},
    {233, "Frequency (MHz)"},
    {234, "Bandwidth (KHz)"},
    {235, "PL/DPL Code"},
    {236, "Transmit"},
    {237, "Scramble"},
    {238, "Repeater"},
    {239, "Auto Scan"},
    {240, "Enable Programming Mode"},
    {241, "Repeater Power"},
    {242, "RF Frequency"},
    {243, "Frequency (MHz)"},
    {244, "Bandwidth"},
    {245, "Power Level"},
    {246, "Add"},
    {247, "Edit"},
    {248, "Delete"},
    {249, "New"},
    {250, "Open"},
    {251, "Save"},
    {252, "Add"},
    {253, "Delete"},
    {254, "Cut"},
    {255, "Copy"},
    {256, "Paste"},
    {257, "Read"},
    {258, "Write"},
    {259, "Report"},
    {260, "About"},
    {261, "Invalid Value."},
    {263, "Error: Load dealer information failed."},
    {264, "Error: There is an error when acquiring language type."},
    {265, "Dealer Information"},
    {266, "Dealer Information"},
    {267, "Contact Information"},
    {268, "Notes"},
    {269, "Invalid frequency: This frequency is not supported by this radio."},
    {271, "Do you want to create a new profile (Yes), overwrite the currently selected profile (No) or "
          "cancel it?"},
    {272, "New Profile"},
    {273, "Please choose profile model."},
    {275, "Version %s"},
    {279, "The password is not correct. Please check it!"},
    {280, "Power up text can only contain: A-Z, 0-9, b, c, d, g, h, l, i, o, r, u, *, {, }, ?, &, %, ., +, "
          "/, \\, -, '"},
    {281, "One feature can not be assigned to multiple buttons."},
    {282, "The channel can not be selected!"},
    {283, "RF Frequency"},
    {284, "Invalid Frequency."},
    {289, "User selectable with %s KHz as default"},
    {290, "User selectable with %s KHz as default"},
    {291, "Save"},
    {292, "Cancel"},
    {293, "Index"},
    {294, "User selectable with low power as default"},
    {295, "User selectable with high power as default"},
    {296, "Error: Can not find template files!"},
    {297, "About"},
    {298, "This channel name is already used by another channel. Please enter a different name."},
    {299, "Write"},
    {300, "Writing to the radio ..."},
    {301, "Reading from the radio ..."},
    {302, "Read"},
    {303, "Transferring..."},
    {304, "Read Failed!"},
    {305, "Write Failed!"},
    {309, "Error: Communication Error."},
    {310, "The Trelk does not support this profile's region."},
    {315, "Some files needed by Trelk are not available.\nPlease reinstall Trelk."},
    {318, "Down Button:"},
    {319, "When converting from high-tier radio to low-tier radio, some data may be lost. Do you want to "
          "continue?"},
    {320, "Choose a report template."},
    {321, "&Language"},
    {322, "Detailed Report"},
    {323, "Customer Handout"},
    {325, "The language resource file is missing. The Trelk will start with English language version."},
    {326, "Reports"},
    {327, "Invalid Value."},
    {328, "Print"},
    {329, "Error: Operation Failed (%d)."},
    {330, "You have to restart the Trelk for this change to take effect."},
    {331, "Files"},
    {332, "Read Successfully!"},
    {333, "Write Successfully!"},
    {334, "USB Cable Connected"},
    {335, "Unknown warning!"},
    {336, "USB Cable Not Connected"},
    {337, "All Files"},
    {338, "The last valid channel can not be deleted."},
    {339, "Scramble Button"},
    {340, "Selectable"},
    {341, "ON/OFF"},
    {342, "Codeplug version of Trelk and profile are incompatible! Please update your Trelk."},
    {343, "&File"},
    {344, "&Edit"},
    {345, "&View"},
    {346, "&Device"},
    {347, "&Report"},
    {348, "&Window"},
    {349, "&Help"},
    {350, "&New\tCtrl+N"},
    {351, "&Open...\tCtrl+O"},
    {352, "&Close"},
    {353, "&Save\tCtrl+S"},
    {354, "Save &As..."},
    {355, "E&xit"},
    {356, "&Add\tCtrl+A"},
    {357, "Cu&t\tCtrl+X"},
    {358, "&Copy\tCtrl+C"},
    {359, "&Paste\tCtrl+V"},
    {360, "&Delete\tDel"},
    {361, "&Rename\tF2"},
    {362, "Dealer &Info..."},
    {363, "&Toolbar"},
    {364, "&Status Bar"},
    {365, "&Read"},
    {366, "&Write"},
    {367, "R&eset"},
    {368, "&About"},
    {369, "&Content and Index"},
    {370, "&Cascade"},
    {371, "&Tile"},
    {372, "COM initial failed."},
    {373, "Failed to open registry!"},
    {374, "Failed to write registry!"},
    {375, "The dealer information in the registry is too long to fit the dialog, please check it!"},
    {376, "Invalid serial number"},
    {379, "Please enter the password:"},
    {380, "Dialog"},
    {381, "Trelk needs vbscript engine to start. Please install vbscript engine before re-starting the %s."},
    {382, "Print Preview"},
    {383, "Save As"},
    {384, "Close"},
    {386, "%s KHz only"},
    {387, "%s KHz only"},
    {388, "Low power only"},
    {389, "High power only"},
    {390, "Radio's memory is corrupted. Please perform factory reset to correct the error."},
    {391, "Codeplug is corrupted"},
    {392, "E-mail"},
    {393, "The MAPI is not installed, you need to install it to send an e-mail."},
    {396, "The current profile is not compatible with the radio."},
    {397, "There are %d USB connections. Please remove the unused one and keep one connection only."},
    {398, "Talkaround Power"},
    {399, "&Help Pane"},
    {400, "In talkaround mode, Transmit will use Receive settings."},
    {401, "This channel is assigned to a Preset Channel button. Deleting this channel shall cause the value "
          "change of the Preset Channel button. Do you want to continue?"},
    {402, "Codeplug version of Trelk and radio are incompatible! Please update your Trelk."},
    {403, "The Trelk does not support this radio's region."},
    {409, "Warning"},
    {410, "Radio's memory is corrupted. Please return to manufacture for correction."},
    {413, "Vuno Dozara"},
    {414, "Disable"},
    {415, "Enable"},
    {416, "Monitor"},
    {417, "Scan/Nuisance Channel Delete"},
    {418, "You don't have permission to save %s in %s\\%s\\.\r\nWould you like to save it in %s\\ instead?"},
    {419, "Tx Power Selection"},
    {420, "Failed to generate report."},
    {421, "Repeater/Talkaround"},
    {422, "No Operation"},
    {423, "Backlight"},
    {424, "Preset 1"},
    {425, "Preset 2"},
    {426, "Frequency"},
    {427, "None"},
    {428, "Channel #"},
    {429, "Name"},
    {430, "Receive/Transmit"},
    {431, "Frequency(Index)"},
    {432, "MHz"},
    {433, "%s KHz"},
    {434, "%s KHz"},
    {435, "No PL/DPL code"},
    {436, "Model"},
    {437, "Kyt"},
    {438, "LQ300"},
    {440, "The radio being programmed does not match the model in the current profile."},
    {441, "HW270"},
    {442, "Push-to-Talk (PTT)"},
    {443, "Menu Button:"},
    {444, "Menu Mode"},
    {445, "Channel Selector"},
    {446, "Power/Volume Knob"},
    {447, "Transmit Power"},
    {448, "Scroll down the menu items/change channel"},
    {449, "Up Button:"},
    {450, "Scroll up the menu items/change channel"},
    {451, "Tri-Color LED"},
    {452, "Model Number"},
    {453, "Microphone"},
    {454, "Spring Action Belt Clip"},
    {455, "Accessory Jack"},
    {456, "Li-Ion Battery Pack"},
    {457, "2W limit"},
    {458, "Not all frequencies are authorized for high power mode (4W). Trelk shall convert these "
          "frequencies to low power mode."},
    {459, "(default)"},
    {460,
     "The frequency is authorized for 2W maximum transmit power.  Trelk shall convert to low power mode."},
    {462, "The Trelk does not support this radio model."},
    {465, "ON"},
    {466, "OFF"},
    {470, "Customized PL"},
    {471, "Customized PL"},
    {472, "PL Code 124 (Hz)"},
    {473, "PL Code 125 (Hz)"},
    {474, "PL Code 126 (Hz)"},
    {475, "PL Code 127 (Hz)"},
    {476, "PL Code 128 (Hz)"},
    {477, "PL Code 129 (Hz)"},
    {478, "The PL Code you input is invalid. The valid range is: 67.0 - 255.0 Hz."},
    {479, "DPL"},
    {480, "Inverted DPL"},
    {482, "Hz"},
    {483, "Some profile information is not supported by the host radio and therefore will not be "
          "transferred(PL/DPL Code). "},
    {484, "Repeater Station ID"},
    {485, "Repeater ID Mode"},
    {486, "Tx Hangtime (Sec.)"},
    {487, "On Battery Alert Tone"},
    {488, "Enable Courtesy Over Beep"},
    {489, "Tx Frequency Range (MHz)"},
    {490, "Rx Frequency Range (MHz)"},
    {491, "Repeater station id can only contain letter and digits."},
    {492, "The tx hangtime is invalid. Its range is 0 - 50."},
    {493, "15 min"},
    {494, "30 min"},
    {495, "After conversation"},
    {496, "15 min"},
    {497, "30 min"},
    {498, "45 min"},
    {499, "60 min"},
    {503, "Please use the \"%s\"."},
    {504, "Please use the \"%s\"."},
    {505, "Tx Low Battery (Min.)"},
    {506, "The tx low battery is invalid. Its range is 0 - 255."},
    {507, "&Factory Reset"},
    {508, "Warning: The operation shall erase all user settings and bring back the repeater's default "
          "settings. Do you want to continue?"},
    {509, "Tesk"},
    {510, "Out of range"},
    {511, "At least one channel frequency is out of the valid frequency range. Please correct it before "
          "programming. If there is no valid frequency to select, please edit the frequency table first."},
    {514, "The transmit frequency index can not be same as the receive frequency index. The next available "
          "transmit frequency shall be selected."},
    {515, "High-power is only available in non-PMR446 markets"},
    {518, "PL Code 214 (OCT)"},
    {519, "PL Code 215 (OCT)"},
    {520, "PL Code 216 (OCT)"},
    {521, "PL Code 217 (OCT)"},
    {522, "PL Code 218 (OCT)"},
    {523, "PL Code 219 (OCT)"},
    {524, "Customized DPL"},
    {525, "Customized DPL"},
    {526, "The DPL Code you entered is invalid. The valid range is(OCT): 001 - 777."},
    {527, "Channel Announcement Language"},
    {528, "Disable Channel"},
    {529, "Dynamic Talkaround Scan"},
    {530, "The radio you are programing has a lower version codeplug, some new features can not be used "
          "after writing."},
    {531, "OFF"},
    {533, "File format error. Failed to save."},
    {534, "This channel is assigned to a Preset Channel button. Disable this channel shall cause the value "
          "change of the Preset Channel button. Do you want to continue?"},
    {536,
     "This Trelk is intended for programming radios to be used in the United States of America (USA) to "
     "ensure compliance with the narrowband mandate issued by the Federal Communications Commission (FCC).   "
     "Programming of the radio to operate on 25 KHz channel spacing is not permitted and has been disabled "
     "in this application in compliance with the FCC mandate effective January 1st, 2013."},
    {537, "Compander"},
    {539, "ON"},
    {541, "English"},
    {542, "French"},
    {543, "Spanish"},
    {800, "Error: The write stopped part way. The radio now holds part of the profile and must be written "
          "again before it is used."},
    {801, "Error: The radio refused the write to address 0x%06X."},
    {802, "Error: The radio refused the write to address 0x%06X. The radio now holds part of the profile and "
          "must be written again before it is used."},
    {803, "Another transfer is using the radio link; waiting for it to end (Ctrl+C stops waiting)."},
    {804, "Radio transfers are refused: the runtime directory %s %s."},
    {851, "cannot write %s: %s; nothing was read from the radio"},
    {852, "TRELK_CABLE=%s names no cable driver; accepted values: ftdi (USB programming cables, the default) "
          "and sim:DIR (the simulated cables in DIR)"},
    {853, "the radio was reset"},
    {854, "the radio's factory settings were restored and the radio was reset"},
    {855, "(profile for %s, radio %s)"},
    {856, "cannot use the password file %s: %s"},
    {857, "its first line is longer than %d bytes"},
    {858,
     "the radio has a codeplug password; give it with --password-file FILE or the TRELK_PASSWORD variable"},
    {859, "the radio link stopped answering"},
    {860, "no programming cable is attached (see trelkctl cables)"},
    {861, "the radio does not hold what was written: %s (written → read back)"},
    {862, "verified: the radio holds what was written"},
    {863, "the radio holds %s"},
    {864, "dry run: %s can be written to this radio; nothing was written"},
    {870, "row %d, column %s: %s"},
    {871, "row %d: %s"},
    {872, "\"%s\" is not a frequency in MHz"},
    {873, "%s MHz is outside the radio's band (%s to %s MHz)"},
    {874, "%s MHz is not in the radio's RF frequency table"},
    {875, "\"%s\" is not one of: %s"},
    {876, "the radio has no PL/DPL code %s"},
    {877, "this model has no repeater operation: it always transmits on the receive frequency"},
    {878, "in talkaround operation the radio transmits with the receive code: give both sides the same code, "
          "or a repeater offset"},
    {879, "in repeater operation the transmit frequency must differ from the receive frequency"},
    {880, "the frequency %s MHz allows only: %s"},
    {881, "refused by the profile's rules"},
    {882, "a question was answered No (run again with --yes to answer Yes)"},
    {883, "channel %d cannot be added: the profile has %d channels, and channels are added in order"},
    {884, "the radio holds at most %d channels"},
    {885, "\"%s\" is not a channel number from 1 to %d"},
    {886, "channel %d is already given in row %d"},
    {887, "the file has no column %s"},
    {888, "unknown column"},
    {890, "unknown option %s"},
    {891, "option %s needs a value"},
    {892, "unknown command '%s'"},
    {893, "%s (see trelkctl --help)"},
    {894, "%s (see trelkctl %s --help)"},
    {895, "cannot write the output: %s"},
    {896, "cannot open '%s': %s"},
    {897, "cannot read '%s': %s"},
    {898, "no such file"},
    {899, "is a directory"},
    {900, "Ta&bbed Windows"},
    {901, "The file %s cannot be opened. It may have been moved or deleted."},
    {902, "Another transfer is using the radio link; waiting for it to end."},
    {903, "&Undo\tCtrl+Z"},
    {904, "&Redo\tCtrl+Y"},
    {905, "Ready"},
    {995, "Picture of the radio"},
    {1000, "The report could not be saved as %s."},
    {1050, "A USB serial cable is attached, but this user may not open it. Install the cable's udev rule "
           "(70-trelk-cable.rules, in lib/udev/rules.d under the install prefix), run 'udevadm control "
           "--reload' as root and plug the cable in again."},
    {1060, "cannot be read"},
    {1061, "standard input"},
    {1062, "%s %s in any form the program reads (a plain file must begin with <?xml; saved profiles are "
           "scrambled UTF-16)"},
    {1063, "is not XML"},
    {1064, "is not a profile"},
    {1065, "the directory %s does not exist"},
    {1066, "%s is not a directory"},
    {1067, "the directory %s cannot be written: %s"},
    {1068, "expected one FILE"},
    {1069, "no arguments expected"},
    {1070, "takes no arguments but --json"},
    {1071, "the output file is missing: -o OUT"},
    {1072, "Usage: trelkctl help [COMMAND]\n\nShows the general help, or with COMMAND that command's help "
           "(the same as\ntrelkctl COMMAND --help).\n"},
    {1073, "expected two profiles, A and B"},
    {1074, "expected --csv FILE"},
    {1075, "expected --csv CSV FILE -o OUT"},
    {1076, "expected TEMPLATE and -o OUT"},
    {1077, "expected -o FILE and nothing else"},
    {1078, "takes no arguments"},
    {1079, "expected at least one FILE"},
    {1080, "expected one profile FILE"},
    {1081, "--dry-run writes nothing to verify"},
    {1082, "expected one of --handout and --detailed"},
    {1083, "expected one PROFILE"},
    {1084, "expected -o FILE"},
    {1085, "Usage: trelkctl [--yes] [--quiet] COMMAND [ARGS...]\n       trelkctl help [COMMAND]\n       "
           "trelkctl --version\n\nPrograms and inspects business two-way radios and their profiles from the "
           "command line.\n\nGlobal options (anywhere before \"--\"; short ones group with each other and "
           "with a\ncommand's flags, as in -yf):\n  -y, --yes      answer every question Yes (without it "
           "questions are answered No)\n  -q, --quiet    print errors and warnings only: no success lines, "
           "progress or notes\n      --verbose  failures also show the program's internal trail (for a bug "
           "report)\n  -h, --help     show this help, or with a command that command's help\n      --version "
           " show the version of Trelk\n\nExit codes: 0 done, 1 failed, 2 wrong command line, 3 installation "
           "or configuration not\nusable, 4 a question was answered No.\n\nCommands:\n"},
    {1100, "list attached devices and programming cables"},
    {1101, "write the text of a profile or data file to stdout"},
    {1102, "show the differences between two profiles, or a profile and the radio"},
    {1103, "write a text file in the saved (scrambled UTF-16) form"},
    {1104, "write the channel table of a profile as a CSV file"},
    {1105, "restore the connected radio's default settings"},
    {1106, "show what the radio on the cable is"},
    {1107, "read a channel table from a CSV file into a profile"},
    {1108, "show the installation: paths, region, versions, languages"},
    {1109, "make a new profile file from a model template"},
    {1110, "read the connected radio into a new profile file"},
    {1111, "write the Customer Handout or the Detailed Report of a profile"},
    {1112, "reset the connected radio"},
    {1113, "load profiles and check them against the installed schema"},
    {1114, "check that the radio holds what writing a profile would put there"},
    {1115, "write a profile file to the connected radio"},
    {1116, "show the help of trelkctl or of a command"},
    {1120, "Usage: trelkctl cables [--json]\n\nLists the devices the cable driver sees (USB serial "
           "converters, or the simulated cables of\nTRELK_CABLE=sim:DIR) with their index and description, "
           "and marks the programming cables.\nA transfer needs exactly one programming cable.\n\nOptions:\n "
           "     --json   one JSON object: {\"devices\": [{\"index\", \"description\", "
           "\"programmingCable\"}],\n               \"programmingCables\"}\n\nExit codes: 0 listed (even "
           "when none is attached), 1 the driver cannot list devices,\n2 wrong command line.\n"},
    {1121,
     "Usage: trelkctl decode FILE\n\nWrites the text of FILE to standard output as UTF-8. FILE may be in any "
     "of the forms the\nprogram reads: UTF-16 with the FF FE mark or 8-bit text, plain or scrambled (saved "
     "profiles\nare scrambled UTF-16). Use \"-\" for standard input.\n\nExit codes: 0 done, 1 the file "
     "cannot be read or its text is not XML (or a rule script),\n2 wrong command line.\n"},
    {1122, "Usage: trelkctl diff A B [--json] [--password-file FILE]\n\nPrints the differences between two "
           "profiles in the terms of the program's pages, one per\nline, e.g.\n  channel 3 name: \"GATE\" → "
           "\"DOCK\"\n  frequency 5 power: 1 → 0\nA and B are profile files in any form the program reads, "
           "or the word \"radio\" for the radio\non the attached programming cable (read as `trelkctl read` "
           "reads it; the radio is reset\nafterwards). Against the radio, values the radio's memory does not "
           "hold are left out.\n\nOptions:\n      --json             one JSON object instead of lines:\n     "
           "                    {\"equal\": bool, \"differences\": [{\"where\", \"field\", \"before\", "
           "\"after\"}]}\n                         whose terms are English in every language\n      "
           "--password-file F  the radio's codeplug password (see trelkctl read --help)\n\nExit codes: 0 the "
           "profiles are equal, 1 they differ or one cannot be read (the reason is on\nstderr), 2 wrong "
           "command line, 3 installation not usable, 4 cancelled.\n"},
    {1123, "Usage: trelkctl encode FILE -o OUT\n\nReads FILE in any of the forms the program reads (plain "
           "UTF-8 text is the usual input) and\nwrites OUT as profiles are saved: the FF FE mark followed by "
           "the scrambled UTF-16 text. OUT is\nreplaced as a whole or not at all. FILE may be \"-\" for "
           "standard input.\n\nOptions:\n  -o, --output OUT   the file to write (required)\n\nExit codes: 0 "
           "done, 1 FILE cannot be read, OUT would be larger than any reader takes\n(256 MiB) or OUT cannot "
           "be written, 2 wrong command line.\n"},
    {1124,
     "Usage: trelkctl export --csv FILE [-o OUT] [--format trelk|chirp]\n\nWrites the channel table of the "
     "profile FILE (the channels in use, one row each) as\ncomma-separated text that spreadsheets open: "
     "UTF-8, fields with commas, quotes or line\nbreaks in double quotes. trelkctl import --csv reads it "
     "back.\n\nFormats:\n  trelk   (the default) every setting of the channel page, in the page's terms:\n   "
     "       Channel, Name, Receive frequency (MHz), Transmit frequency (MHz), Receive code,\n          "
     "Transmit code, Receive bandwidth (kHz), Transmit bandwidth (kHz), Talkaround\n          power, "
     "Repeater power, Repeater, Scramble, Scan list, Auto scan, Talkaround scan,\n          Disabled. Codes "
     "read as the code lists show them (\"12 - 100.0 Hz\").\n  chirp   the channel-plan columns amateur "
     "programming tools exchange (Location, Name,\n          Frequency, Duplex, Offset, Tone, rToneFreq, "
     "cToneFreq, DtcsCode, DtcsPolarity,\n          RxDtcsCode, CrossMode, Mode, TStep, Skip, Power, "
     "Comment, ...).\nNumbers use \".\" as the decimal point in every language.\n\nOptions:\n      --csv     "
     "      export the channel table as CSV (the only export there is)\n  -o, --output OUT    the file to "
     "write (replaced atomically); standard output without it\n      --format F      trelk or chirp\n\nExit "
     "codes: 0 written, 1 FILE is not a profile or OUT cannot be written, 2 wrong command\nline, 3 "
     "installation or configuration not usable.\n"},
    {1125,
     "Usage: trelkctl --yes factory-reset\n\nErases every user setting of the radio on the attached "
     "programming cable and brings back\nits default settings, then resets it. The program asks first; "
     "without --yes the answer is\nNo and nothing happens.\n\nExit codes: 0 done, 1 failed (the reason is on "
     "stderr), 2 wrong command line, 3 installation\nnot usable, 4 not confirmed (give --yes).\n"},
    {1126, "Usage: trelkctl identify [--json]\n\nAsks the radio on the attached programming cable what it is "
           "and prints its model code,\nfirmware, codeplug version, region, channel capacity, squelch code "
           "count, number of RF\nfrequency entries and clone compatibility, and whether it has a codeplug "
           "password (never\nthe password itself).\n\nOptions:\n      --json   one JSON object: {\"model\", "
           "\"kind\", \"powerClass\", \"firmware\",\n               \"codeplugVersion\", \"region\", "
           "\"regionName\", \"channelCapacity\", \"codeCount\",\n               \"frequencyEntries\", "
           "\"cloneCompatibility\", \"passwordSet\"}\n\nExit codes: 0 identified, 1 failed (the reason is on "
           "stderr), 2 wrong command line,\n3 installation not usable.\n"},
    {1127,
     "Usage: trelkctl import --csv CSV FILE -o OUT [--format trelk|chirp]\n\nReads the channel table CSV (as "
     "trelkctl export --csv writes it, or as a spreadsheet saves\nit, comma or semicolon separated, UTF-8) "
     "into the profile FILE and saves the result as OUT.\nEvery changed setting is written as the channel "
     "page writes it, through the profile's\nrules; the radio's limits apply: a frequency outside its band "
     "or missing from its RF\nfrequency table, a code it does not have, a bandwidth or power its frequency "
     "entry does not\nallow are refused, never changed into something else. Each refusal is reported as\n  "
     "trelkctl: import: row 4, column Receive code: ...\nand when there is any, OUT is not "
     "written.\n\nFormats (see trelkctl export --help):\n  trelk   (the default) rows name their channel in "
     "the Channel column; columns may come in\n          any order, and a missing column or an empty cell "
     "leaves that setting as it is.\n          A channel number after the channels in use adds channels (in "
     "order).\n  chirp   the rows fill the channels from the first, in file order; Location, TStep,\n        "
     "  Comment and the digital-voice columns are not used, and settings the layout has\n          no column "
     "for (scramble, auto scan, disabled, ...) stay as they are.\nChannels the file does not name stay as "
     "they are.\n\nQuestions of the profile's rules are answered No unless --yes is given.\n\nOptions:\n     "
     " --csv CSV       the CSV file to read (\"-\" for standard input)\n  -o, --output OUT    the profile "
     "file to write (replaced atomically); may be FILE\n      --format F      trelk or chirp\n\nExit codes: "
     "0 written, 1 a row was refused, or a file cannot be read or written, 2 wrong\ncommand line, 3 "
     "installation or configuration not usable, 4 a question was answered No.\n"},
    {1128,
     "Usage: trelkctl info [--json]\n\nRuns the program's start-up checks and shows the installation: its "
     "directory, the product\nregion and version, the radio regions and languages it supports, the highest "
     "codeplug\nversion it handles, the current language and the configuration files in use.\n\nOptions:\n   "
     "   --json   one JSON object: {\"installPath\", \"regionName\", \"productVersion\", \"version\",\n      "
     "         \"supportedRegions\", \"supportedLanguages\", \"highestCodeplugVersion\",\n               "
     "\"currentLanguage\", \"decimalSeparator\", \"machineConfiguration\",\n               "
     "\"userConfiguration\"}\n\nExit codes: 0 done, 3 the installation or configuration is not usable.\n"},
    {1129, "Usage: trelkctl new TEMPLATE -o OUT\n\nMakes a new profile from the model template TEMPLATE, as "
           "the New command does: the\ntemplate is loaded through the installed schema and rule script, the "
           "model's fix-ups run,\nand the profile is saved to OUT in the profile file form (scrambled "
           "UTF-16), in the layout\nof its codeplug version. TEMPLATE is a path, or the name of an installed "
           "template such as\nKUR20400 (looked up in the installation's profiletemplate "
           "directory).\n\nOptions:\n  -o, --output OUT   the profile file to write (replaced "
           "atomically)\n\nExit codes: 0 written, 1 the template does not load or OUT cannot be written,\n2 "
           "wrong command line, 3 installation or configuration not usable.\n"},
    {1130,
     "Usage: trelkctl read -o FILE.ky0 [--force] [--raw-text] [--password-file FILE]\n\nIdentifies the radio "
     "on the attached programming cable, checks that this installation\nsupports its region and codeplug "
     "version, reads its codeplug and saves it as a new profile\nfile (scrambled UTF-16, as the program "
     "saves profiles). The radio is reset afterwards.\n\nOptions:\n  -o, --output FILE      where the "
     "profile goes; an existing file is kept unless --force\n  -f, --force            replace an existing "
     "output file\n      --raw-text         write the converter's profile text exactly as built from the "
     "radio's\n                         image, before any check or parsing, as plain UTF-8 (for diagnosis)\n "
     "     --password-file F  the radio's codeplug password, first line of F (also TRELK_PASSWORD;\n         "
     "                otherwise asked on the terminal when the radio has one)\n\nProgress is shown on stderr "
     "when it is a terminal.\n\nExit codes: 0 read and saved, 1 failed (the reason is on stderr), 2 wrong "
     "command line,\n3 installation not usable, 4 cancelled (password not given).\n"},
    {1131, "Usage: trelkctl report --handout|--detailed PROFILE -o FILE\n\nMakes a report of PROFILE (a "
           "profile file or a model template, in any form the program\nreads) with the installed report "
           "templates, in the current language, as the desktop\nprogram's Reports command does, and writes "
           "it to FILE as UTF-8 HTML with a byte-order mark.\n\n  --handout      the Customer Handout: the "
           "dealer information of the current language and\n                 the radio's controls; its "
           "pictures are copied beside FILE\n  --detailed     the Detailed Report: every setting, channel "
           "and frequency of the profile\n  -o, --output   the HTML file to write (replaced whole)\n\nExit "
           "codes: 0 written, 1 the profile, a template or the dealer information is not usable\nor FILE "
           "cannot be written, 2 wrong command line, 3 installation or configuration not usable.\n"},
    {1132,
     "Usage: trelkctl reset\n\nResets (restarts) the radio on the attached programming cable.\n\nExit codes: "
     "0 reset, 1 failed (the reason is on stderr), 2 wrong command line, 3 installation\nnot usable.\n"},
    {1133,
     "Usage: trelkctl validate [--json] FILE...\n\nLoads every FILE the way the program opens a profile or a "
     "template: the file is read in\nany of its forms (saved profiles are scrambled UTF-16), an older "
     "codeplug layout is brought\nup to date, and the result is checked against the installed profile schema "
     "with the\ninstalled rule script running. Prints \"FILE: ok\" for each file that loads, "
     "otherwise\n\"FILE: \" followed by the program's message and the failure's trail.\n\nOptions:\n      "
     "--json   one JSON object: {\"ok\": bool, \"files\": [{\"path\", \"ok\", \"message\"}]}\n               "
     "(message empty for a file that loads)\n\nExit codes: 0 every file loads, 1 at least one does not, 2 "
     "wrong command line,\n3 installation or configuration not usable.\n"},
    {1134, "Usage: trelkctl [--yes] verify FILE.ky0 [--password-file FILE]\n\nReads the radio on the "
           "attached programming cable and compares it with what `trelkctl write\nFILE.ky0` would write to "
           "it: the setting, the channels and the frequencies, after the same\nconversion for that radio (a "
           "profile for a larger radio is cut down only with --yes, as a\nwrite would be). Nothing is "
           "written; the radio is reset after the read.\n\nOptions:\n      --password-file F  the radio's "
           "codeplug password (see trelkctl read --help)\n\nExit codes: 0 the radio holds the profile, 1 it "
           "does not (the first differing field is\nnamed) or the read failed, 2 wrong command line, 3 "
           "installation not usable, 4 a question\nwas answered No.\n"},
    {1135,
     "Usage: trelkctl [--yes] write FILE.ky0 [--verify | --dry-run] [--password-file FILE]\n\nWrites a "
     "profile file to the radio on the attached programming cable, with every check the\nprogram makes: the "
     "profile must open in this installation, its channel frequencies must lie\nin range, and the radio must "
     "match it (region, power class, clone compatibility, frequency\nletter, squelch code range). A profile "
     "for a radio of larger capacity or of the display kind\nis converted after the question \"some data may "
     "be lost\", which is answered No unless --yes\nis given. The radio is reset afterwards.\n\nOptions:\n   "
     "   --dry-run          identify the radio and make every check and conversion of the write\n            "
     "             (questions and password included), then stop: nothing is written and\n                    "
     "     the radio is not reset\n      --verify           after the write, read the radio back and compare "
     "what was written\n                         (the setting, channels and frequencies); a difference fails "
     "the\n                         command with the first differing field named\n      --password-file F  "
     "the radio's codeplug password, first line of F (also TRELK_PASSWORD;\n                         "
     "otherwise asked on the terminal when the radio has one)\n\nExit codes: 0 written, 1 failed or refused "
     "(the reason is on stderr), 2 wrong command line,\n3 installation not usable, 4 a question was answered "
     "No or the password was not given.\n"},
    {1140, "the cable driver cannot list devices (is TRELK_CABLE valid?)"},
    {1141, "(no permission to open it)"},
    {1142, "(no description)"},
    {1143, "[programming cable]"},
    {1144, "no devices attached"},
    {1145, "1 programming cable"},
    {1146, "%d programming cables"},
    {1147, "cannot write the output"},
    {1148, "at most one side can be the radio"},
    {1149,
     "the saved form would be %s bytes, more than the %s bytes a profile may have; nothing was written"},
    {1150, "--format %s: expected trelk or chirp"},
    {1151, "cannot write %s: %s"},
    {1152, "%s does not load as a profile"},
    {1153, "export: channel table of %s written to %s"},
    {1154, "%s is larger than %s bytes"},
    {1155, "cannot read %s: %s"},
    {1156, "%s; %s was not written"},
    {1157, "%s problem(s) in %s; %s was not written"},
    {1158, "%s was not written"},
    {1159, "import: %s channel(s) from %s written to %s (%s channels in use)"},
    {1160, "(none)"},
    {1161, "no template or file '%s'; installed templates: %s"},
    {1162, "none"},
    {1163, "not saved: %s"},
    {1164, "cannot write '%s': %s"},
    {1165, "%s exists; use --force to replace it"},
    {1166, "the radio's image gave no profile text"},
    {1167, "raw profile text written to %s"},
    {1168, "profile of %s saved to %s"},
    {1169, "no dealer information for the language %s (set it in the program's Dealer Information dialog)"},
    {1170, "no report made (the reason is above)"},
    {1171, "%s: cannot be written"},
    {1172, "%s cannot be written by this installation"},
    {1173, "start-up failed at: %s"},
    {1174, "this installation cannot write it"},
    {1175, "byte %s of the written data"},
    {1176, "model"},
    {1177, "kind"},
    {1178, "power class"},
    {1179, "firmware"},
    {1180, "codeplug version"},
    {1181, "region"},
    {1182, "channel capacity"},
    {1183, "code count"},
    {1184, "frequency entries"},
    {1185, "clone compatibility"},
    {1186, "password"},
    {1187, "display"},
    {1188, "rotary"},
    {1189, "set"},
    {1190, "none"},
    {1191, "Install path"},
    {1192, "Region name"},
    {1193, "Product version"},
    {1194, "Supported regions"},
    {1195, "Supported languages"},
    {1196, "Highest codeplug version"},
    {1197, "Current language"},
    {1198, "%s (decimal separator \"%s\")"},
    {1199, "Machine configuration"},
    {1200, "User configuration"},
    {1201, "[answered %s (--yes)]"},
    {1202, "[answered %s; --yes answers Yes]"},
    {1203, "OK"},
    {1204, "Cancel"},
    {1205, "Yes"},
    {1206, "No"},
    {1207, "Retry"},
    {1208, "Abort"},
    {1209, "factory setting"},
    {1210, "limit"},
    {1211, "setting"},
    {1212, "preset %s"},
    {1213, "channel %s"},
    {1214, "frequency %s"},
    {1215, "name"},
    {1216, "receive frequency"},
    {1217, "transmit frequency"},
    {1218, "receive code"},
    {1219, "transmit code"},
    {1220, "receive bandwidth"},
    {1221, "transmit bandwidth"},
    {1222, "talkaround power"},
    {1223, "repeater power"},
    {1224, "repeater"},
    {1225, "auto scan"},
    {1226, "scramble code"},
    {1227, "scan list"},
    {1228, "disabled"},
    {1229, "frequency"},
    {1230, "power"},
    {1231, "bandwidth"},
    {1232, "compander"},
    {1233, "power-up text"},
    {1234, "channels in use"},
    {1235, "password"},
    {1236, "(none)"},
    {1237, "present"},
    {1238, "the first profile is not XML: %s"},
    {1239, "the second profile is not XML: %s"},
    {1240, "the first file is not a profile (its root element is not ZantProfile)"},
    {1241, "the second file is not a profile (its root element is not ZantProfile)"},
    {1242, "Trelk uses the USB programming cables (ftdi)."},
    {1243, "(line %s, position %s)"},
    {1244, "(line %s)"},
    {1245, "in: %s"},
    {1246, "The profile has no factory_setting element."},
    {1247, "The codeplug_version of factory_setting is not a codeplug version."},
    {1248, "(hidden)"},
    {1249, "%s:"},
    {61699, "Save changes to %s?"},
};

const std::size_t kEnglishMessageCount = sizeof kEnglishMessages / sizeof kEnglishMessages[0];

} // namespace trelk::text
