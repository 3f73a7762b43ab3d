#pragma once

// What the shell's tests share: fakes of the view, the dialogs and the texts, a core on a
// temporary data root without threads, and the offscreen application.

#include <QApplication>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "COrvaneCore.h"
#include "DesktopTestSupport.h"
#include "ShellInterfaces.h"

namespace UiTest {

QApplication& App();
// Runs the event loop until the condition holds (at most 10 s).
bool ProcessEventsUntil(const std::function<bool()>& fnCondition);

// Texts are "<id>".
class CFakeTexts : public OrvaneUi::ITextSource {
 public:
  std::string Text(const std::string& strId) const override { return "<" + strId + ">"; }
};

class CFakeDialogs : public OrvaneUi::IDialogFactory {
 public:
  int32_t UserCheck() override {
    ++m_nUserChecks;
    return m_nUserCheckResult;
  }
  void DeviceManager() override { m_vecOpened.push_back("DeviceManager"); }
  void SystemSettings() override { m_vecOpened.push_back("SystemSettings"); }
  void LogQuery() override { m_vecOpened.push_back("LogQuery"); }
  void QuickAdd(int32_t nWindow) override { m_vecOpened.push_back("QuickAdd " + std::to_string(nWindow)); }
  bool RemoteReplay(int32_t nWindow) override {
    m_vecOpened.push_back("RemoteReplay " + std::to_string(nWindow));
    return true;
  }
  int32_t m_nUserCheckResult = 1;
  int32_t m_nUserChecks = 0;
  std::vector<std::string> m_vecOpened;
};

// Records what the controllers ask of the windows.
class CFakeView : public OrvaneUi::IShellView {
 public:
  void SetSplit(int32_t nSplit) override { m_vecCalls.push_back("SetSplit " + std::to_string(nSplit)); }
  int32_t SelectedWindow() const override { return m_nSelected; }
  bool IsFloating(int32_t nWindow) const override { return m_mapFloating.count(nWindow) ? m_mapFloating.at(nWindow) : false; }
  void ToggleFloat(int32_t nWindow) override {
    m_mapFloating[nWindow] = !IsFloating(nWindow);
    m_vecCalls.push_back("ToggleFloat " + std::to_string(nWindow));
  }
  bool IsVideoOn(int32_t nWindow) const override { return m_mapVideo.count(nWindow) ? m_mapVideo.at(nWindow) : false; }
  void SetWindowHasDevice(int32_t nWindow, bool b) override { m_vecCalls.push_back("HasDevice " + std::to_string(nWindow) + " " + std::to_string(b)); }
  void SetWindowVideoOn(int32_t nWindow, bool b) override {
    m_mapVideo[nWindow] = b;
    m_vecCalls.push_back("VideoOn " + std::to_string(nWindow) + " " + std::to_string(b));
  }
  void HideWindowTip(int32_t nWindow) override { m_vecCalls.push_back("HideTip " + std::to_string(nWindow)); }
  void RepaintWindow(int32_t) override {}
  void ShowTip(const std::string& strText) override { m_vecCalls.push_back("Tip " + strText); }
  void HideTip() override { m_vecCalls.push_back("HideTip"); }
  void FadeTipNow() override { m_vecCalls.push_back("FadeTipNow"); }
  void SetRecordButtons(bool b) override { m_vecCalls.push_back(std::string("RecordButtons ") + (b ? "stop" : "record")); }
  void SetStatusRecordText(const std::string& strText) override { m_vecCalls.push_back("Status " + strText); }
  void ShowPtzGroup(bool b) override { m_vecCalls.push_back(std::string("Ptz ") + (b ? "shown" : "hidden")); }
  int32_t AskPrompt(const std::string& strTitle, const std::string& strText, int32_t nKind) override {
    m_vecCalls.push_back("Prompt " + strTitle + " " + strText + " " + std::to_string(nKind));
    return m_nPromptResult;
  }
  void ShowMessage(const std::string& strText) override { m_vecCalls.push_back("Message " + strText); }
  void MinimiseToTray() override { m_vecCalls.push_back("Minimise"); }
  void CloseMainWindow() override { m_vecCalls.push_back("Close"); }

  bool Saw(const std::string& strCall) const;
  int32_t m_nSelected = -1;
  int32_t m_nPromptResult = 1;
  std::map<int32_t, bool> m_mapFloating;
  std::map<int32_t, bool> m_mapVideo;
  std::vector<std::string> m_vecCalls;
};

// A core on a temporary data root, no adapter, no threads but the record writers off too.
class CTestCore {
 public:
  struct tagSetup {
    // The player library's snapshots give a picture (else they fail).
    bool bSnapshots = false;
    // Initialised here; else the program's start does it (after what it sets before).
    bool bInitialise = true;
  };
  CTestCore() : CTestCore(tagSetup{}) {}
  explicit CTestCore(const tagSetup& stSetup);
  ~CTestCore();
  Orvane::COrvaneCore& Core() const { return *m_pCore; }
  const DesktopTest::CTempFolder& Folder() const { return m_folder; }
  DesktopTest::CRecordingPlayer& Player() { return *m_pPlayer; }
  DesktopTest::CFakeClock& Clock() { return m_clock; }
  DesktopTest::CEventObserver& Observer() { return m_observer; }
  // A P2P-style device (nPort 0) in the window, so that it may record without a login.
  void Bind(int32_t nWindow, int32_t nPort = 0, int32_t nDevChannelNum = 1);

 private:
  DesktopTest::CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock{DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9)};
  std::unique_ptr<DesktopTest::CRecordingPlayer> m_pPlayer;
  DesktopTest::CEventObserver m_observer;
  std::unique_ptr<KestoPlatform::CSecretBox> m_pSecrets;
  std::unique_ptr<Orvane::COrvaneCore> m_pCore;
};

}  // namespace UiTest
