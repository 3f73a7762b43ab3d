// The device dialogs as the user reaches them from the program's main window, over its real core
// and the virtual device: the device log rows that the live view writes read as the log query
// shows them, each naming its window and device channel; a device manager tip on the main window
// stands until the dialog's next command.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CButtonControlDlg.h"
#include "CDeviceManageDlg.h"
#include "CLogQueryDlg.h"
#include "COrvaneCore.h"
#include "COrvaneDialogs.h"
#include "COrvaneDlg.h"
#include "CTipDlg.h"
#include "CVirtualDevice.h"
#include "DeviceDialogs.h"
#include "DesktopTestSupport.h"
#include "ManageTestKit.h"
#include "ShellIds.h"
#include "TextCheck.h"
#include "UiTestSupport.h"
#include "VirtualRecorder.h"
#include "WindowKit.h"

namespace {

constexpr const char* kDevicePassword = "dev-pass-1";

class MainWindowDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    UiTest::App();
    DesktopTest::PinTimeZoneToUtc();
    m_pDevice = DesktopTest::StartFourChannelRecorder(kDevicePassword);
    ASSERT_NE(nullptr, m_pDevice);
    // Two channels of one recorder in windows 1 and 6, a third under a wrong password in 9, and
    // the last window taken.
    ASSERT_EQ(0, mkdir(m_folder.Sub("config").c_str(), 0700));
    const std::string strPort = std::to_string(m_pDevice->GetPort());
    const auto Device = [&strPort](int nWindow, int nChannel, const char* pszMac, const std::string& strPassword,
                                   int nType) {
      return "<Device channel=\"" + std::to_string(nWindow) + "\" ip=\"127.0.0.1\" name=\"yard\" MAC=\"" + pszMac +
             "\" userName=\"admin\" password=\"" + strPassword + "\" nPort=\"" + strPort + "\" nDevChannel=\"" +
             std::to_string(nChannel) + "\" nDevType=\"" + std::to_string(nType) + "\"/>";
    };
    // Type 53, a recorder: its windows share one login.
    ASSERT_TRUE(DesktopTest::WriteFile(m_folder.Sub("config/DeviceInfo.xml"),
                                       "<DeviceInfo>" + Device(1, 1, "00-11-22-33-44-51", kDevicePassword, 53) +
                                           Device(6, 2, "00-11-22-33-44-51", kDevicePassword, 53) +
                                           Device(9, 3, "00-11-22-33-44-53", "wrong", 0) +
                                           Device(108, 4, "00-11-22-33-44-54", kDevicePassword, 0) + "</DeviceInfo>"));

    Orvane::CoreOptions coreOptions =
        DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, m_player, m_observer, m_secrets);
    coreOptions.bRecordWriters = false;
    m_pCore = std::make_unique<Orvane::COrvaneCore>(coreOptions);
    m_pDialogs = std::make_unique<OrvaneUi::COrvaneDialogs>(*m_pCore, m_texts, m_others, &m_adapter);
    OrvaneUi::COrvaneDlg::Options options;
    options.stPanel.bStartWatchdog = false;
    options.stPanel.strProgramFolder = m_folder.Path();
    options.rectDesktop = QRect(0, 0, 1366, 768);
    options.nPromptSeconds = 0;
    m_pMain = std::make_unique<OrvaneUi::COrvaneDlg>(*m_pCore, m_state, m_texts, *m_pDialogs, nullptr, options);
    m_pDialogs->SetMainWindow(m_pMain.get());
    m_pMain->Initialise();
    m_pMain->show();
    m_state.bUiLocked.store(false);
  }

  void TearDown() override {
    m_pMain.reset();
    m_pDialogs.reset();
    m_pCore.reset();
    m_pDevice.reset();
  }

  // A click on the control panel's button, as the user makes it; each modal window it opens goes
  // to fnVisit and is closed after it.
  void Press(int32_t nButton, const std::function<void(QWidget&)>& fnVisit) {
    WindowKitTest::VisitModals([this, nButton] { m_pMain->PanelController().OnCommand(nButton); }, fnVisit);
  }
  static void Click(QWidget& dialog, int32_t nId) {
    auto* pButton = qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&dialog, nId));
    ASSERT_NE(nullptr, pButton) << nId;
    pButton->click();
  }
  // Runs fnAct; the modal dialog of type T that it opens goes to fnVisit and is closed after it.
  // (The tip window, a top-level window too, is left alone.) How many were visited.
  template <typename T>
  static int WhenModal(const std::function<void()>& fnAct, const std::function<void(T&)>& fnVisit) {
    struct Poll {
      bool bDone = false;
      int nVisits = 0;
      std::function<void(T&)> fnVisit;
      static void Next(const std::shared_ptr<Poll>& pPoll) {
        if (pPoll->bDone) return;
        if (auto* pDialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
          pPoll->bDone = true;
          ++pPoll->nVisits;
          pPoll->fnVisit(*pDialog);
          if (pDialog->isVisible()) pDialog->reject();
          return;
        }
        QTimer::singleShot(10, [pPoll] { Next(pPoll); });
      }
    };
    auto pPoll = std::make_shared<Poll>();
    pPoll->fnVisit = fnVisit;
    QTimer::singleShot(0, [pPoll] { Poll::Next(pPoll); });
    fnAct();
    pPoll->bDone = true;
    return pPoll->nVisits;
  }
  OrvaneUi::CTipDlg* MainTip() const { return m_pMain->ControlPanel()->Tip(); }
  bool MainTipShows(const std::string& strText) const {
    return MainTip() != nullptr && MainTip()->isVisible() && MainTip()->Text().toStdString() == strText;
  }

  DesktopTest::CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock{DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9)};
  DesktopTest::CRecordingPlayer m_player;
  DesktopTest::CEventObserver m_observer;
  KestoPlatform::CSecretBox m_secrets{m_folder.Sub("key/secret.key")};
  ManageTest::CScriptedAdapter m_adapter;
  UiTest::CFakeTexts m_texts;
  UiTest::CFakeDialogs m_others;
  OrvaneUi::ShellState m_state;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  std::unique_ptr<Orvane::COrvaneCore> m_pCore;
  std::unique_ptr<OrvaneUi::COrvaneDialogs> m_pDialogs;
  std::unique_ptr<OrvaneUi::COrvaneDlg> m_pMain;
};

}  // namespace

// Two channels of one recorder share its address and its login: each row of the device log names the window
// and the device channel it is about, for a connect, a refused login and a lost link alike.
TEST_F(MainWindowDialogs, TheDeviceLogQueryNamesTheWindowAndChannelOfEveryRow) {
  Orvane::CChannelEngine& engine = m_pCore->Engine();
  ASSERT_EQ(0, engine.ConnectWindow(0));
  ASSERT_EQ(0, engine.ConnectWindow(5));
  ASSERT_EQ(-1, engine.ConnectWindow(8));
  m_pDevice->Stop();
  // The client library notices the stopped device at its heartbeat check (every 18 s; under the
  // sanitizers on a busy machine this took more than a minute) and reports the lost link, one
  // row per window. (The windows' status is no sign of it: frames that were under way when the
  // device stopped mark a window streaming again.)
  const std::string strLog = m_folder.Sub("config/db/logDevice/20240506/log.xml");
  ASSERT_TRUE(DesktopTest::WaitUntil([&strLog] { return DesktopTest::Rows(strLog).size() >= 5; }, 180000));

  std::vector<std::string> vecShown;
  int nDialogs = 0;
  Press(OrvaneUi::kBtnLogQuery, [&](QWidget& window) {
    auto* pDialog = dynamic_cast<OrvaneUi::CLogQueryDlg*>(&window);
    ASSERT_NE(nullptr, pDialog);
    ++nDialogs;
    pDialog->LogType()->setCurrentIndex(1);
    Click(*pDialog, 1136);
    for (int r = 0; r < pDialog->List()->rowCount(); ++r) {
      vecShown.push_back(pDialog->List()->item(r, 3)->text().toStdString() + " | " +
                         pDialog->List()->item(r, 4)->text().toStdString());
    }
    if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR"))
      pDialog->grab().save(QString::fromUtf8(pszFolder) + "/log-query-device-rows.png");
  });
  ASSERT_EQ(1, nDialogs);
  // The dialog's texts are the shipped language file's.
  std::vector<std::string> vecExpected = {
      "Online | Online  127.0.0.1  Window 1, Channel 1",
      "Online | Online  127.0.0.1  Window 6, Channel 2",
      "Offline | Offline  127.0.0.1: login refused  Window 9, Channel 3",
      "Offline | Offline  127.0.0.1  Window 1, Channel 1",
      "Offline | Offline  127.0.0.1  Window 6, Channel 2",
  };
  EXPECT_EQ(vecExpected, vecShown);
}

// A tip of the device manager's "Add by hand" (no window selected; no window free from the one
// selected, after the address was given) shows on the main window and stands there, at full
// opacity however long the fade timer runs, until the dialog's next command, or a row chosen in
// its lists, lets it fade.
TEST_F(MainWindowDialogs, AnAddByHandTipStandsOnTheMainWindowUntilTheNextCommand) {
  const struct {
    const char* pszCase;
    int nSelectedSlot;  // -1: none
    const char* pszTip;
    bool bChooseRow;  // the next action: a window row chosen, else the Search command
  } aCases[] = {
      {"no window selected", -1, "<IDS_TIP_CHANNEL_NOT_SELECT>", true},
      {"no window free", Orvane::kWindowCount - 1, "<IDS_DEVICE_COUNT_LIMIT>", false},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszCase);
    const int nManagers = WhenModal<OrvaneUi::CDeviceManageDlg>(
        [this] { m_pMain->PanelController().OnCommand(OrvaneUi::kBtnDeviceManager); },
        [&](OrvaneUi::CDeviceManageDlg& manager) {
          if (stCase.nSelectedSlot >= 0) manager.SlotList()->selectRow(stCase.nSelectedSlot);
          const int nAddDialogs = WhenModal<OrvaneUi::CAddDeviceDlg>(
              [&] { Click(manager, 1018); },
              [](OrvaneUi::CAddDeviceDlg& add) {
                auto* pAddress = qobject_cast<QLineEdit*>(WindowKit::FindControl(&add, 1023));
                ASSERT_NE(nullptr, pAddress);
                pAddress->setText("10.0.0.9");
                Click(add, 1021);
              });
          EXPECT_EQ(stCase.nSelectedSlot >= 0 ? 1 : 0, nAddDialogs);
          ASSERT_TRUE(MainTipShows(stCase.pszTip)) << (MainTip() != nullptr ? MainTip()->Text().toStdString() : "no tip");
          // Far past the time after which a tip of the panel's own fades and hides.
          for (int i = 0; i < 100; ++i) MainTip()->OnFadeTick();
          EXPECT_TRUE(MainTipShows(stCase.pszTip));
          EXPECT_EQ(255, WindowKit::Opacity(MainTip()));
          if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR")) {
            QCoreApplication::processEvents();
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromUtf8(pszFolder) + "/manager-tip-" + QString::number(stCase.nSelectedSlot + 1) + ".png");
          }

          if (stCase.bChooseRow) {
            manager.SlotList()->selectRow(2);
          } else {
            Click(manager, 1013);
          }
          for (int i = 0; i < 10 && MainTip()->isVisible(); ++i) MainTip()->OnFadeTick();
          EXPECT_FALSE(MainTip()->isVisible());
        });
    EXPECT_EQ(1, nManagers);
  }
  // Nothing was added in the last window's place or anywhere else.
  EXPECT_FALSE(m_pCore->Slots().Get(1).HasDevice());
}
