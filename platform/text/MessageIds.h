#pragma once

// The numbers of the messages the program shows, by what they mean. The number is the key of
// the string table (English built in, translated resource files replace the texts id by id),
// so a number never changes meaning; new messages are added at the end.

namespace trelk {

// Installation, start-up and programming errors.
inline constexpr int kMsgRegistryFatal = 130;
inline constexpr int kMsgUnknownError = 131;
inline constexpr int kMsgMissingChild = 132;
inline constexpr int kMsgMissingAttribute = 133;
inline constexpr int kMsgNoXmlDocument = 134;
inline constexpr int kMsgScriptEngineFailed = 137;
inline constexpr int kMsgFilesMissing = 315;
inline constexpr int kMsgLanguageFileMissing = 325;
inline constexpr int kMsgScriptEngineMissing = 381;

// Profiles: open, load, save.
inline constexpr int kMsgInvalidProfile = 135;
inline constexpr int kMsgProfileLoadFailed = 136;
inline constexpr int kMsgProfileLoadingError = 223;
inline constexpr int kMsgInvalidFrequency = 284;
inline constexpr int kMsgProfileRegionUnsupported = 310;
inline constexpr int kMsgProfileCodeplugTooNew = 342;
inline constexpr int kMsgUseProfileEdition = 503;
inline constexpr int kMsgFrequencyOutOfRange = 511;
inline constexpr int kMsgSaveFailed = 533;
inline constexpr int kMsgNarrowbandOnly = 536;

// Codeplug images and their conversion.
inline constexpr int kMsgInvalidSerial = 376;
inline constexpr int kMsgCodeplugCorrupted = 391;
inline constexpr int kMsgHighPowerConverted = 458;

// Radio transfers: progress, outcome and the checks of a write.
inline constexpr int kMsgFrequencyNotSupported = 269;
inline constexpr int kMsgNewOrOverwrite = 271;
inline constexpr int kMsgWrongPassword = 279;
inline constexpr int kMsgWriteTitle = 299;
inline constexpr int kMsgWriting = 300;
inline constexpr int kMsgReading = 301;
inline constexpr int kMsgReadTitle = 302;
inline constexpr int kMsgTransferring = 303;
inline constexpr int kMsgReadFailed = 304;
inline constexpr int kMsgWriteFailed = 305;
inline constexpr int kMsgCommunicationError = 309;
inline constexpr int kMsgConvertToSmallerRadio = 319;
inline constexpr int kMsgOperationFailed = 329;
inline constexpr int kMsgReadSucceeded = 332;
inline constexpr int kMsgWriteSucceeded = 333;
inline constexpr int kMsgUnknownWarning = 335;
inline constexpr int kMsgEnterPassword = 379;
inline constexpr int kMsgRadioMemoryCorrupted = 390;
inline constexpr int kMsgProfileIncompatible = 396;
inline constexpr int kMsgSeveralCables = 397;
inline constexpr int kMsgCableNoPermission = 1050;
inline constexpr int kMsgRadioCodeplugTooNew = 402;
inline constexpr int kMsgRadioRegionUnsupported = 403;
inline constexpr int kMsgWarning = 409;
inline constexpr int kMsgRadioMemoryNeedsRepair = 410;
inline constexpr int kMsgModelMismatch = 440;
inline constexpr int kMsgRadioModelUnsupported = 462;
inline constexpr int kMsgCodesNotTransferred = 483;
inline constexpr int kMsgUseRadioEdition = 504;
inline constexpr int kMsgFactoryResetQuestion = 508;
inline constexpr int kMsgRadioCodeplugOlder = 530;

// Channel, RF frequency and scan list pages.
inline constexpr int kMsgInvalidValue = 261;
inline constexpr int kMsgTwoWattLimit = 457;
inline constexpr int kMsgTwoWattPowerQuestion = 460;
inline constexpr int kMsgOutOfRange = 510;
inline constexpr int kMsgSameTxFrequency = 514;
inline constexpr int kMsgPresetChannelQuestion = 534;
inline constexpr int kMsgScanAdd = 185;
inline constexpr int kMsgScanRemove = 186;
inline constexpr int kMsgAvailableChannels = 187;
inline constexpr int kMsgScanListMembers = 188;
inline constexpr int kMsgBandwidthNarrow = 189;
inline constexpr int kMsgBandwidthWide = 190;
inline constexpr int kMsgPowerLow = 191;
inline constexpr int kMsgPowerHigh = 192;
inline constexpr int kMsgScrambleOff = 193;
inline constexpr int kMsgScrambleCode1 = 194;
inline constexpr int kMsgChannelsColumn = 197;
inline constexpr int kMsgChannelsTitle = 229;
inline constexpr int kMsgAddChannel = 230;
inline constexpr int kMsgReceive = 232;
inline constexpr int kMsgFrequencyMHz = 233;
inline constexpr int kMsgBandwidthKHz = 234;
inline constexpr int kMsgSquelchCode = 235;
inline constexpr int kMsgTransmit = 236;
inline constexpr int kMsgScramble = 237;
inline constexpr int kMsgRepeater = 238;
inline constexpr int kMsgAutoScan = 239;
inline constexpr int kMsgRepeaterPower = 241;
inline constexpr int kMsgRfFrequencyTitle = 242;
inline constexpr int kMsgFrequencyColumn = 243;
inline constexpr int kMsgBandwidthColumn = 244;
inline constexpr int kMsgPowerLevelColumn = 245;
inline constexpr int kMsgAddButton = 246;
inline constexpr int kMsgEditButton = 247;
inline constexpr int kMsgDeleteButton = 248;
inline constexpr int kMsgSelectableNarrow = 289;
inline constexpr int kMsgSelectableWide = 290;
inline constexpr int kMsgSaveButton = 291;
inline constexpr int kMsgCancelEdit = 292;
inline constexpr int kMsgIndexColumn = 293;
inline constexpr int kMsgSelectableLow = 294;
inline constexpr int kMsgSelectableHigh = 295;
inline constexpr int kMsgNarrowOnly = 386;
inline constexpr int kMsgWideOnly = 387;
inline constexpr int kMsgLowPowerOnly = 388;
inline constexpr int kMsgHighPowerOnly = 389;
inline constexpr int kMsgTalkaroundPower = 398;
inline constexpr int kMsgTalkaroundNote = 400;
inline constexpr int kMsgNameLabel = 429;
inline constexpr int kMsgNoSquelchCode = 435;
inline constexpr int kMsgTransmitPower = 447;
inline constexpr int kMsgOn = 465;
inline constexpr int kMsgOff = 466;
inline constexpr int kMsgCustomizedPlCode = 471;
inline constexpr int kMsgDplText = 479;
inline constexpr int kMsgInvertedDpl = 480;
inline constexpr int kMsgHertz = 482;
inline constexpr int kMsgHighPowerNote = 515;
inline constexpr int kMsgCustomizedDplCode = 525;
inline constexpr int kMsgDisableChannel = 528;
inline constexpr int kMsgTalkaroundScan = 529;
inline constexpr int kMsgCompander = 537;

// New messages: add their names below.
// The page framework, the navigation tree and the Radio Information page.
inline constexpr int kMsgSetControlColour = 142;
inline constexpr int kMsgSetBackgroundColour = 143;
inline constexpr int kMsgSetViewSize = 144;
inline constexpr int kMsgConvertCoordinate = 145;
inline constexpr int kMsgRadioInformation = 151;
inline constexpr int kMsgRegionalCode = 152;
inline constexpr int kMsgSerialNumber = 153;
inline constexpr int kMsgFirmwareVersion = 154;
inline constexpr int kMsgCodeplugVersion = 155;
inline constexpr int kMsgFrequencyRange = 156;
inline constexpr int kMsgMaximumChannel = 157;
inline constexpr int kMsgTreeGeneralSettings = 167;
inline constexpr int kMsgTreeButtons = 168;
inline constexpr int kMsgTreeChannels = 169;
inline constexpr int kMsgTreeScanList = 171;
inline constexpr int kMsgTreeAudioSettings = 172;
inline constexpr int kMsgScanListTitle = 184;
inline constexpr int kMsgTreeRfFrequency = 283;
inline constexpr int kMsgLastChannel = 338;
inline constexpr int kMsgMenuAdd = 356;
inline constexpr int kMsgMenuDelete = 360;
inline constexpr int kMsgMenuRename = 361;
inline constexpr int kMsgDeletePresetChannel = 401;
inline constexpr int kMsgTreeCustomizedPL = 470;
inline constexpr int kMsgTxFrequencyRange = 489;
inline constexpr int kMsgRxFrequencyRange = 490;
inline constexpr int kMsgTreeCustomizedDPL = 524;

// The desktop program's windows and dialogs.
inline constexpr int kMsgHelpNotConfigured = 146;
inline constexpr int kMsgHelpFileInvalid = 147;
inline constexpr int kMsgHelpFileMissing = 148;
inline constexpr int kMsgDealerInfoLoadFailed = 263;
inline constexpr int kMsgNoLanguage = 264;
inline constexpr int kMsgNoTemplates = 296;
inline constexpr int kMsgRestartForLanguage = 330;
inline constexpr int kMsgCableConnected = 334;
inline constexpr int kMsgCableNotConnected = 336;
inline constexpr int kMsgRegistryOpenFailed = 373;
inline constexpr int kMsgRegistryWriteFailed = 374;
inline constexpr int kMsgDealerInfoTooLong = 375;
inline constexpr int kMsgRecentFileGone = 901;
inline constexpr int kMsgWaitingForRadioLink = 902;
inline constexpr int kMsgReady = 905;
inline constexpr int kMsgSaveChanges = 61699;

// Reports: the chooser, the report window and report generation.
inline constexpr int kMsgOkButton = 140;
inline constexpr int kMsgCancelButton = 141;
inline constexpr int kMsgChooseReport = 320;
inline constexpr int kMsgDetailedReport = 322;
inline constexpr int kMsgCustomerHandout = 323;
inline constexpr int kMsgReports = 326;
inline constexpr int kMsgPrint = 328;
inline constexpr int kMsgPrintPreview = 382;
inline constexpr int kMsgSaveAs = 383;
inline constexpr int kMsgClose = 384;
inline constexpr int kMsgMail = 392;
inline constexpr int kMsgNoMailClient = 393;
inline constexpr int kMsgReportFailed = 420;
inline constexpr int kMsgDefaultMark = 459;
inline constexpr int kMsgReportNotSaved = 1000;

// Reliability of transfers and saves, and trelkctl's own messages.
inline constexpr int kMsgWritePartial = 800;
inline constexpr int kMsgWriteRefusedAt = 801;
inline constexpr int kMsgWriteRefusedPartial = 802;
inline constexpr int kMsgWaitingForTransfer = 803;
inline constexpr int kMsgRuntimeDirectoryUnsafe = 804;
inline constexpr int kMsgOutputNotWritable = 851;
inline constexpr int kMsgUnknownCableDriver = 852;
inline constexpr int kMsgRadioWasReset = 853;
inline constexpr int kMsgFactoryResetDone = 854;

// Channel tables as comma-separated files (trelkctl export/import --csv).
inline constexpr int kMsgCsvCellProblem = 870;
inline constexpr int kMsgCsvRowProblem = 871;
inline constexpr int kMsgCsvNotAFrequency = 872;
inline constexpr int kMsgCsvOutsideBand = 873;
inline constexpr int kMsgCsvNotInFrequencyTable = 874;
inline constexpr int kMsgCsvNotAChoice = 875;
inline constexpr int kMsgCsvNoSuchCode = 876;
inline constexpr int kMsgCsvNoRepeater = 877;
inline constexpr int kMsgCsvTalkaroundCodes = 878;
inline constexpr int kMsgCsvRepeaterSameFrequency = 879;
inline constexpr int kMsgCsvFrequencyAllows = 880;
inline constexpr int kMsgCsvRefused = 881;
inline constexpr int kMsgCsvNotAnswered = 882;
inline constexpr int kMsgCsvChannelGap = 883;
inline constexpr int kMsgCsvTooManyChannels = 884;
inline constexpr int kMsgCsvNoSuchChannel = 885;
inline constexpr int kMsgCsvChannelTwice = 886;
inline constexpr int kMsgCsvMissingColumn = 887;
inline constexpr int kMsgCsvUnknownColumn = 888;

} // namespace trelk
