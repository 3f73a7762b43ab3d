// The cruise editor as the camera control opens it, against the virtual camera through the real
// libKestoCIU.so: the PTZ panel's cruise-edit button runs the editor, whose points and refusals
// are the device's own answers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <QTimeEdit>
#include <QTimer>

#include "CCameraCtlWindow.h"
#include "CCameraDevice.h"
#include "CCameraMainView.h"
#include "CCameraPtzPanelWidget.h"
#include "CGridCtrlWidget.h"
#include "CLoginForm.h"
#include "CPtzCruiseDlg.h"
#include "CVirtualDevice.h"
#include "CameraDialogs.h"
#include "DeviceManager.h"
#include "RealUnitSupport.h"

namespace {

class CCruiseRealUnitTest : public StorageTest::CRealUnitTest {
 protected:
  DeviceSim::tagDeviceSettings DeviceSettings() const override {
    DeviceSim::tagDeviceSettings stSettings = CRealUnitTest::DeviceSettings();
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwModel = 114;
    return stSettings;
  }
  void SetUp() override {
    CRealUnitTest::SetUp();
    CameraCore::ForgetDeviceStorage();
    m_saved = CameraShell::CameraDialogs();
    CameraCruise::WireCruiseEditor(CameraShell::CameraDialogs());
  }
  void TearDown() override {
    CameraShell::CameraDialogs() = m_saved;
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    CRealUnitTest::TearDown();
    QThreadPool::globalInstance()->waitForDone();
  }
  std::vector<DeviceSim::CDeviceState::tagPtzCommand> History() {
    return m_pDevice->State().RemoteState().vecPtzHistory;
  }

  CameraShell::tagCameraDialogs m_saved;
  std::unique_ptr<CameraShell::CCameraCtlWindow> m_pWindow;
};

NVR_REAL_TEST(CCruiseRealUnitTest, PanelOpensTheEditorAndTheCameraDecidesWhatIsListed) {
  m_pWindow = std::make_unique<CameraShell::CCameraCtlWindow>();
  m_pWindow->SetDeviceAddress("127.0.0.1");
  m_pWindow->LoginForm()->SetPortAnswerRequired(false);
  m_pWindow->show();
  m_pWindow->findChild<QLineEdit*>("Password")->setText(kPassword);
  m_pWindow->findChild<QLineEdit*>("Port")->setText(QString::number(m_pDevice->GetPort()));
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  // The panel steers the selected cell's channel: the cells are opened first.
  m_pWindow->MainView()->OpenAll();
  CameraShell::CCameraPtzPanelWidget& panel = *m_pWindow->MainView()->PtzPanel();
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return panel.isEnabled(); }));
  QPushButton* pEdit = panel.Button(1227);
  ASSERT_NE(nullptr, pEdit);
  const size_t nBefore = History().size();

  // Inside the editor's modal loop: one point taken, one the camera refuses, then Close.
  int32_t nRowsAfterFirst = -1, nRowsAfterRefused = -1;
  std::vector<QString> vecMessages;
  bool bClosed = false;
  // A timer does not fire again while its own slot runs: the failure box, shown from inside the
  // driver's slot, is closed by a second one.
  QTimer boxCloser;
  QObject::connect(&boxCloser, &QTimer::timeout, [&] {
    if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      vecMessages.push_back(pBox->text());
      pBox->close();
    }
  });
  boxCloser.start(20);
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* pModal = QApplication::activeModalWidget();
    auto* pDialog = qobject_cast<CameraCruise::CPtzCruiseDlg*>(pModal);
    if (pDialog == nullptr || bClosed) return;
    CameraGrid::CGridCtrl& grid = pDialog->GridWidget()->Grid();
    if (nRowsAfterFirst < 0) {
      pDialog->findChild<QTimeEdit*>("DwellTime")->setTime(QTime(0, 1, 39));
      pDialog->findChild<QPushButton*>("AddButton")->click();
      nRowsAfterFirst = grid.RowCount();
      m_pDevice->State().UpdateRemoteState([](auto& st) { st.setRefusedPtzCodes = {CameraCruise::kCruisePoint}; });
      pDialog->findChild<QComboBox*>("Preset")->setCurrentIndex(6);
      pDialog->findChild<QPushButton*>("AddButton")->click();  // shows the failure (nested modal)
      nRowsAfterRefused = grid.RowCount();
      m_pDevice->State().UpdateRemoteState([](auto& st) { st.setRefusedPtzCodes.clear(); });
      return;
    }
    bClosed = true;
    pDialog->findChild<QPushButton*>("CloseButton")->click();
  });
  driver.start(20);
  pEdit->click();
  driver.stop();
  boxCloser.stop();
  EXPECT_TRUE(bClosed);
  EXPECT_EQ(1, nRowsAfterFirst);
  EXPECT_EQ(1, nRowsAfterRefused) << "the refused point is not listed";
  EXPECT_EQ(1u, vecMessages.size());

  // The panel's own 55 and 51, the editor's fresh start and point, the panel's closing 52: all
  // for cruise index 0 of channel 0.
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return History().size() >= nBefore + 5; }));
  const auto vecHistory = History();
  std::vector<std::vector<uint32_t>> vecCodes;
  for (size_t i = nBefore; i < vecHistory.size(); ++i) {
    const auto& st = vecHistory[i];
    vecCodes.push_back({st.dwChannel, st.dwCommand, st.adwParam[0], st.adwParam[1], st.adwParam[2], st.adwParam[3]});
  }
  EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0, 55, 0, 0, 0, 0},
                                                {0, 51, 0, 0, 0, 0},
                                                {0, 51, 0, 0, 0, 0},
                                                {0, 53, 0, 0, 99, 1},
                                                {0, 52, 0, 0, 0, 0}}),
            vecCodes);
  m_pWindow->MainView()->CloseAll();
}

}  // namespace
