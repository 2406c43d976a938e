#pragma once

namespace trelk::app {

// The command numbers of the main window's menus, toolbar and accelerators. The numbers are
// the ones the language table, the string table's captions and stored settings use.
enum CommandId : int {
    kCmdNew = 57600,
    kCmdOpen = 57601,
    kCmdClose = 57602,
    kCmdSave = 57603,
    kCmdSaveAs = 57604,
    kCmdRecentFirst = 57616,
    kCmdRecentLast = 57631,
    kCmdCopy = 57634,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdCut = 57635,
    kCmdPaste = 57637,
    kCmdCascade = 57650,
    kCmdTile = 57651,
    kCmdAbout = 57664,
    kCmdExit = 57665,
    kCmdToolbar = 59392,
    kCmdStatusBar = 59393,
    kCmdAdd = 32771,
    kCmdDelete = 32772,
    kCmdRename = 32773,
    kCmdDealerInfo = 32774,
    kCmdRead = 32776,
    kCmdWrite = 32777,
    kCmdReset = 32778,
    kCmdReport = 32779,
    kCmdHelpContents = 32780,
    kCmdHelpPane = 32781,
    kCmdFactoryReset = 32804,
    // Not a menu command of its own: switches the profile windows between tabs and windows.
    kCmdTabbedWindows = 32900,
};

// The codeplug password fields of the General Settings page: clipboard commands never
// reach them.
constexpr int kPasswordFieldIds[] = {1059, 1002};

} // namespace trelk::app
