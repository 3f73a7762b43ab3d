// The control panel's and the main window's commands on a core without threads: the user check
// policy, record all and stop all, the record player, exit, the browser controls' dialog, the
// messages, the device deletion and the window commands.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>

#include "CBrowserControlLoader.h"
#include "CControlPanelController.h"
#include "CMainWindowController.h"
#include "CProcessList.h"
#include "CProgramFolder.h"
#include "ShellIds.h"
#include "UiTestSupport.h"

using namespace OrvaneUi;
using DesktopTest::WaitUntil;

namespace {

std::string Today() { return "20240506"; }

// Copies a program of the program folder under another name into a folder.
std::string CopyProgram(const std::string& strFrom, const std::string& strFolder, const std::string& strName) {
  std::filesystem::create_directories(strFolder);
  const std::string strTo = strFolder + "/" + strName;
  std::filesystem::copy_file(strFrom, strTo, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(strTo, std::filesystem::perms::owner_all);
  return strTo;
}

std::string BinPath(const std::string& strName) {
  return KestoPlatform::CProgramFolder::Path() + "/" + strName;
}

class ShellControllers : public ::testing::Test {
 protected:
  void SetUp() override {
    m_options.strProgramFolder = m_core.Folder().Sub("program");
    std::filesystem::create_directories(m_options.strProgramFolder);
    m_options.bStartWatchdog = false;
    Make();
  }
  void Make() {
    m_pMain.reset();
    m_pPanel = std::make_unique<CControlPanelController>(m_core.Core(), m_state, m_view, m_dialogs, m_texts, m_options);
    m_pPanel->Start();
    m_pMain = std::make_unique<CMainWindowController>(m_core.Core(), m_state, m_view, m_dialogs, m_texts,
                                                      *m_pPanel, m_options.strProgramFolder);
  }
  std::vector<std::vector<std::pair<std::string, std::string>>> OperationRows() {
    return DesktopTest::Rows(m_core.Folder().Sub("config/db/log/" + Today() + "/log.xml"));
  }
  bool HasOperation(int32_t nCode) {
    for (const auto& vecRow : OperationRows()) {
      for (const auto& [strName, strValue] : vecRow) {
        if (strName == "option" && strValue == std::to_string(nCode)) return true;
      }
    }
    return false;
  }

  UiTest::CTestCore m_core;
  ShellState m_state;
  UiTest::CFakeView m_view;
  UiTest::CFakeDialogs m_dialogs;
  UiTest::CFakeTexts m_texts;
  ControlPanelOptions m_options;
  std::unique_ptr<CControlPanelController> m_pPanel;
  std::unique_ptr<CMainWindowController> m_pMain;
};

}  // namespace

TEST_F(ShellControllers, UserCheckOnlyWhileLockedExceptUserCheckAndExit) {
  struct Case {
    bool bLocked;
    bool bAlways;
    int32_t nDialogResult;
    bool bGoesOn;
    int32_t nDialogs;
  } aCases[] = {
      {false, false, 1, true, 0}, {true, false, 1, true, 1},  {true, false, 0, false, 1},
      {true, false, 2, false, 1}, {false, true, 1, true, 1},  {false, true, 0, false, 1},
  };
  for (const Case& c : aCases) {
    m_state.bUiLocked = c.bLocked;
    m_dialogs.m_nUserCheckResult = c.nDialogResult;
    m_dialogs.m_nUserChecks = 0;
    EXPECT_EQ(c.bGoesOn, m_pPanel->UserCheck(c.bAlways)) << c.bLocked << c.bAlways << c.nDialogResult;
    EXPECT_EQ(c.nDialogs, m_dialogs.m_nUserChecks);
  }
  // Locked, the device manager asks first and opens only on a confirmed user.
  m_state.bUiLocked = true;
  m_dialogs.m_nUserCheckResult = 0;
  m_pPanel->OnCommand(kBtnDeviceManager);
  EXPECT_TRUE(m_dialogs.m_vecOpened.empty());
  m_dialogs.m_nUserCheckResult = 1;
  m_pPanel->OnCommand(kBtnDeviceManager);
  EXPECT_EQ(std::vector<std::string>{"DeviceManager"}, m_dialogs.m_vecOpened);
  // The message 1026 answers the dialog only while locked.
  EXPECT_EQ(1, m_pMain->OnMessage(kMsgUserCheck, 0, 0));
  m_pMain->OnMessage(kMsgUnlock, 0, 0);
  EXPECT_FALSE(m_state.bUiLocked.load());
  m_dialogs.m_nUserChecks = 0;
  EXPECT_EQ(0, m_pMain->OnMessage(kMsgUserCheck, 0, 0));
  EXPECT_EQ(0, m_dialogs.m_nUserChecks);
  m_pMain->OnMessage(kMsgLock, 0, 0);
  EXPECT_TRUE(m_state.bUiLocked.load());
}

TEST_F(ShellControllers, RecordAllAndStopAllWithAndWithoutDevices) {
  m_state.bUiLocked = false;
  m_pPanel->OnCommand(kBtnRecordAll);
  EXPECT_EQ(std::vector<std::string>{"Tip <IDS_TIP_RECORD_NO_DEVICE>"}, m_view.m_vecCalls);
  EXPECT_FALSE(m_pPanel->RecordingAll());
  m_view.m_vecCalls.clear();
  m_pPanel->OnCommand(kBtnStopAll);
  EXPECT_EQ(std::vector<std::string>{"Tip <IDS_TIP_RECORD_STOP_NO_DEVICE>"}, m_view.m_vecCalls);

  m_core.Bind(0);
  m_core.Bind(5);
  m_view.m_vecCalls.clear();
  m_pPanel->OnCommand(kBtnRecordAll);
  EXPECT_TRUE(m_pPanel->RecordingAll());
  EXPECT_EQ((std::vector<std::string>{"RecordButtons stop", "Tip <IDS_TIP_RECORD_SUCCESS>",
                                       "Status <IDS_RECORD_ALL_STOP>"}),
            m_view.m_vecCalls);
  ASSERT_TRUE(WaitUntil([&] { return m_core.Core().Slots().Get(0).IsRecording() && m_core.Core().Slots().Get(5).IsRecording(); }));
  // Cancelling the question leaves everything as it was.
  m_view.m_nPromptResult = 0;
  m_view.m_vecCalls.clear();
  m_pPanel->OnCommand(kBtnStopAll);
  EXPECT_EQ(std::vector<std::string>{"Prompt <IDS_PROMPT> <IDS_PROMPT_STOP_ALL_RECORD_ASK> 1"}, m_view.m_vecCalls);
  EXPECT_TRUE(m_pPanel->RecordingAll());
  EXPECT_TRUE(m_core.Core().Slots().Get(0).IsRecording());
  m_view.m_nPromptResult = 1;
  m_view.m_vecCalls.clear();
  m_pPanel->OnCommand(kBtnStopAll);
  EXPECT_FALSE(m_pPanel->RecordingAll());
  EXPECT_TRUE(m_view.Saw("RecordButtons record"));
  EXPECT_TRUE(m_view.Saw("Tip <IDS_TIP_RECORD_STOP_SUCCESS>"));
  EXPECT_TRUE(m_view.Saw("Status <IDS_RECORD_ALL_START>"));
  EXPECT_TRUE(WaitUntil([&] { return !m_core.Core().Slots().Get(0).IsRecording() && !m_core.Core().Slots().Get(5).IsRecording(); }));
}

TEST_F(ShellControllers, ExitCancelledLeavesTheProgramRunning) {
  m_core.Bind(2);
  ASSERT_EQ(0, m_core.Core().Recording().StartWindowRecord(2, Orvane::eRecordManual));
  m_state.bUiLocked = false;
  m_dialogs.m_nUserCheckResult = 0;
  EXPECT_FALSE(m_pPanel->Exit());
  // The user was asked although the screen was not locked; nothing else happened.
  EXPECT_EQ(1, m_dialogs.m_nUserChecks);
  EXPECT_FALSE(m_core.Core().AppExiting().load());
  EXPECT_FALSE(m_view.Saw("Close"));
  EXPECT_TRUE(m_core.Core().Slots().Get(2).IsRecording());
  EXPECT_FALSE(HasOperation(Orvane::eLogProgramExit));
}

TEST_F(ShellControllers, ExitLogsStopsRecordingsEndsTheWatchdogAndClosesTheWindow) {
  CopyProgram(BinPath("Watch"), m_options.strProgramFolder, "Watch");
  m_options.bStartWatchdog = true;
  Make();
  ASSERT_TRUE(m_pPanel->Watchdog().IsRunning());
  const pid_t nWatchdog = m_pPanel->Watchdog().Pid();
  // A second panel finds the watchdog running and starts none of its own.
  CControlPanelController other(m_core.Core(), m_state, m_view, m_dialogs, m_texts, m_options);
  other.Start();
  EXPECT_FALSE(other.Watchdog().IsRunning());
  m_core.Bind(2);
  m_core.Bind(7);
  ASSERT_EQ(0, m_core.Core().Recording().StartWindowRecord(2, Orvane::eRecordManual));
  ASSERT_EQ(0, m_core.Core().Recording().StartWindowRecord(7, Orvane::eRecordManual));
  // Exit returns (a hang guard for a loaded machine, not a measure of its own bound).
  const auto tStart = std::chrono::steady_clock::now();
  EXPECT_TRUE(m_pPanel->Exit());
  EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(60));
  EXPECT_TRUE(m_core.Core().AppExiting().load());
  EXPECT_TRUE(HasOperation(Orvane::eLogProgramExit));
  EXPECT_FALSE(m_core.Core().Slots().Get(2).IsRecording());
  EXPECT_FALSE(m_core.Core().Slots().Get(7).IsRecording());
  EXPECT_FALSE(m_pPanel->Watchdog().IsRunning());
  EXPECT_NE(0, kill(nWatchdog, 0));
  EXPECT_EQ(std::vector<std::string>{"Close"}, m_view.m_vecCalls);
}

TEST_F(ShellControllers, RecordPlayerStartsOnceAndIsWokenAfterwards) {
  Orvane::CWakeUpListener listener;
  std::atomic<int> nWakeUps{0};
  listener.SetCallBack([&](const char*, int) { nWakeUps.fetch_add(1); });
  ASSERT_TRUE(listener.Open(0));
  m_options.wRecordPlayerPort = listener.Port();
  Make();
  m_state.bUiLocked = false;
  // No record player in the program folder: nothing starts, nothing is sent.
  m_pPanel->OnCommand(kBtnRecordPlayer);
  EXPECT_FALSE(m_pPanel->RecordPlayer().IsRunning());
  const std::string strOstrel = CopyProgram(BinPath("Watch"), m_options.strProgramFolder, "Ostrel");
  m_pPanel->OnCommand(kBtnRecordPlayer);
  ASSERT_TRUE(m_pPanel->RecordPlayer().IsRunning());
  EXPECT_TRUE(WaitUntil([&] { return KestoPlatform::CProcessList::IsProgramRunning(strOstrel); }));
  EXPECT_EQ(0, nWakeUps.load());
  m_pPanel->OnCommand(kBtnRecordPlayer);
  EXPECT_TRUE(WaitUntil([&] { return nWakeUps.load() == 1; }));
  EXPECT_EQ(1u, KestoPlatform::CProcessList::FindProgram(strOstrel).size());
  EXPECT_TRUE(m_pPanel->RecordPlayer().Terminate());
  listener.Stop();
}

TEST_F(ShellControllers, DetailSettingsThroughTheBrowserControls) {
  char szCwd[PATH_MAX];
  ASSERT_NE(nullptr, getcwd(szCwd, sizeof szCwd));
  const std::string strOut = m_core.Folder().Sub("control.out");
  setenv("ORVANE_TEST_CONTROL_OUT", strOut.c_str(), 1);
  // A user name of 70 bytes whose 63rd byte is inside a two-byte character.
  const std::string strUser = std::string(62, 'u') + "\xC3\xA9" + std::string(6, 'v');
  m_core.Bind(4, 5050, 8);
  m_core.Core().Slots().Update(4, [&](Orvane::ChannelRecord& s) { s.m_strUserName = strUser; });
  m_view.m_nSelected = 4;
  // No control installed.
  m_pMain->OnCommand(kCmdDetailSettings);
  EXPECT_EQ(std::vector<std::string>{"Message <IDS_ITEM_TIP1>"}, m_view.m_vecCalls);
  EXPECT_FALSE(HasOperation(Orvane::eLogDeviceConfig));
  // The NVR control for a device of 8 channels.
  const std::string strNvr = CopyProgram(BinPath("libOrvaneTestControl.so"), m_options.strProgramFolder + "/hvr", "libTarsel.so");
  m_view.m_vecCalls.clear();
  m_pMain->OnCommand(kCmdDetailSettings);
  EXPECT_TRUE(m_view.m_vecCalls.empty());
  const std::string strGiven = DesktopTest::ReadFile(strOut);
  EXPECT_EQ("127.0.0.1\n" + std::string(62, 'u') + "\nsecret\n5050\n" + szCwd + "\n", strGiven);
  // Unloaded once the dialog returned; the current folder is the one before.
  EXPECT_EQ(nullptr, dlopen(strNvr.c_str(), RTLD_NOW | RTLD_NOLOAD));
  char szAfter[PATH_MAX];
  ASSERT_NE(nullptr, getcwd(szAfter, sizeof szAfter));
  EXPECT_STREQ(szCwd, szAfter);
  EXPECT_TRUE(HasOperation(Orvane::eLogDeviceConfig));
  // A device on another command port is reached on that port.
  m_core.Core().Slots().Update(4, [](Orvane::ChannelRecord& s) { s.m_nPort = 6070; });
  m_pMain->OnCommand(kCmdDetailSettings);
  EXPECT_EQ("127.0.0.1\n" + std::string(62, 'u') + "\nsecret\n6070\n" + szCwd + "\n", DesktopTest::ReadFile(strOut));
  // The camera control of a one-channel device that lacks the export.
  CopyProgram(BinPath("libOrvaneTestControlNoExport.so"), m_options.strProgramFolder + "/ipc", "libQuillon.so");
  m_core.Core().Slots().Update(4, [](Orvane::ChannelRecord& s) { s.m_nDevChannelNum = 1; });
  m_view.m_vecCalls.clear();
  m_pMain->OnCommand(kCmdDetailSettings);
  EXPECT_EQ(std::vector<std::string>{"Message <IDS_ITEM_TIP2>"}, m_view.m_vecCalls);
  // A P2P device opens the remote replay instead.
  m_core.Bind(6, 3);
  m_view.m_nSelected = 6;
  m_pMain->OnCommand(kCmdDetailSettings);
  EXPECT_EQ(std::vector<std::string>{"RemoteReplay 6"}, m_dialogs.m_vecOpened);
  unsetenv("ORVANE_TEST_CONTROL_OUT");
}

TEST_F(ShellControllers, FieldsAreCutTo63BytesOnACharacterBoundary) {
  struct Case {
    std::string strIn;
    std::size_t nOut;
  } aCases[] = {{std::string(63, 'a'), 63}, {std::string(64, 'a'), 63}, {std::string(62, 'a') + "\xE4\xB8\xAD", 62},
                {std::string(60, 'a') + "\xE4\xB8\xAD", 63}, {"", 0}};
  for (const Case& c : aCases) EXPECT_EQ(c.nOut, CBrowserControlLoader::FieldText(c.strIn).size()) << c.strIn.size();
}

TEST_F(ShellControllers, MessagesAndWindowCommands) {
  m_state.bUiLocked = false;
  m_pMain->OnMessage(kMsgQuickAdd, 12, 0);
  EXPECT_EQ(std::vector<std::string>{"QuickAdd 12"}, m_dialogs.m_vecOpened);
  m_pMain->OnMessage(kMsgTipFadeNow, 0, 0);
  EXPECT_TRUE(m_view.Saw("FadeTipNow"));
  // The pan-tilt group follows the selection: a P2P window with a MAC shows it.
  m_core.Bind(1, 3);
  m_core.Bind(2, 5050);
  struct Select {
    int32_t nWindow;
    const char* pszCall;
  } aSelections[] = {{1, "Ptz shown"}, {2, "Ptz hidden"}};
  for (const Select& s : aSelections) {
    m_view.m_nSelected = s.nWindow;
    m_view.m_vecCalls.clear();
    m_pMain->OnMessage(kMsgSelectionChanged, 0, 0);
    EXPECT_EQ(std::vector<std::string>{s.pszCall}, m_view.m_vecCalls);
  }
  m_core.Core().Slots().Update(1, [](Orvane::ChannelRecord& r) { r.m_strMAC.clear(); });
  m_view.m_nSelected = 1;
  m_view.m_vecCalls.clear();
  m_pMain->OnMessage(kMsgSelectionChanged, 0, 0);
  EXPECT_EQ(std::vector<std::string>{"Ptz hidden"}, m_view.m_vecCalls);
  // Splits, streams and recording on the selected window.
  m_view.m_vecCalls.clear();
  m_pMain->OnCommand(kCmdSplit25);
  EXPECT_EQ(std::vector<std::string>{"SetSplit 25"}, m_view.m_vecCalls);
  m_view.m_nSelected = 2;
  m_pMain->OnCommand(kCmdMainStream);
  EXPECT_FALSE(m_core.Core().Engine().IsSubShown(2));
  m_pMain->OnCommand(kCmdSubStream);
  EXPECT_TRUE(m_core.Core().Engine().IsSubShown(2));
  m_core.Bind(3, 0);
  m_view.m_nSelected = 3;
  m_pMain->OnCommand(kCmdStartRecord);
  EXPECT_TRUE(m_core.Core().Slots().Get(3).IsRecording());
  m_pMain->OnCommand(kCmdStopRecord);
  EXPECT_FALSE(m_core.Core().Slots().Get(3).IsRecording());
  // Sound on without video turns the flag on without sound; the next command turns it off.
  m_pMain->OnCommand(kCmdSound);
  EXPECT_TRUE(m_state.bSoundOn);
  m_pMain->OnCommand(kCmdSound);
  EXPECT_FALSE(m_state.bSoundOn);
  // No selected window: window commands do nothing.
  m_view.m_nSelected = -1;
  m_view.m_vecCalls.clear();
  m_pMain->OnCommand(kCmdFloatWindow);
  EXPECT_TRUE(m_view.m_vecCalls.empty());
}

TEST_F(ShellControllers, DeleteDeviceClearsTheSlotDocksAndSavesTheList) {
  m_core.Bind(9, 3, 4);
  ASSERT_EQ(0, m_core.Core().Recording().StartWindowRecord(9, Orvane::eRecordManual));
  m_view.m_nSelected = 9;
  m_view.m_mapFloating[9] = true;
  m_pMain->OnCommand(kCmdDeleteDevice);
  const Orvane::ChannelRecord stSlot = m_core.Core().Slots().Get(9);
  EXPECT_FALSE(stSlot.HasDevice());
  EXPECT_TRUE(stSlot.m_strMAC.empty());
  EXPECT_FALSE(stSlot.IsRecording());
  EXPECT_EQ(1, stSlot.m_nDevChannelNum);
  EXPECT_EQ(3, stSlot.m_nPort);
  EXPECT_EQ(-1, m_core.Core().Slots().LoginHandle(9).load());
  EXPECT_TRUE(m_view.Saw("HasDevice 9 0"));
  EXPECT_TRUE(m_view.Saw("VideoOn 9 0"));
  EXPECT_TRUE(m_view.Saw("ToggleFloat 9"));
  EXPECT_FALSE(m_view.IsFloating(9));
  EXPECT_TRUE(HasOperation(Orvane::eLogDeviceDeleted));
  const std::string strList = DesktopTest::ReadFile(m_core.Folder().Sub("config/DeviceInfo.xml"));
  EXPECT_NE(std::string::npos, strList.find("<DeviceInfo>"));
  EXPECT_EQ(std::string::npos, strList.find("cam9"));
}

// The watchdog ends by itself when the program that started it ends without ending it, also when
// the program ended before the watchdog had started (a loaded machine): the starter names itself.
TEST(Watchdog, EndsWithItsParent) {
  DesktopTest::CTempFolder folder;
  const std::string strPidFile = folder.Sub("watch.pid");
  KestoPlatform::CChildProcess parent;
  ASSERT_TRUE(parent.Start("/bin/sh", {"-c", "\"$0\" $$ & echo $! > \"$1\"", BinPath("Watch"), strPidFile}));
  ASSERT_TRUE(WaitUntil([&] { return !parent.IsRunning(); }));
  const std::string strPid = DesktopTest::ReadFile(strPidFile);
  ASSERT_FALSE(strPid.empty());
  const std::string strStat = "/proc/" + std::to_string(std::stoi(strPid)) + "/stat";
  // Gone, or only a zombie waiting for its new parent to reap it.
  EXPECT_TRUE(WaitUntil([&] {
    const std::string strContent = DesktopTest::ReadFile(strStat);
    const std::size_t nClose = strContent.rfind(')');
    return strContent.empty() || (nClose != std::string::npos && strContent.compare(nClose + 2, 1, "Z") == 0);
  }));
}
