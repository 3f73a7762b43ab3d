// The lens page against the virtual camera through the real libKestoCIU.so: the client library's
// camera forms carry the page's blocks to the device and back.

#include <gtest/gtest.h>

#include <QScrollBar>

#include <cstdlib>
#include <memory>

#include "ActiveDeviceContext.h"
#include "CPtzElcController.h"
#include "CPtzElcPage.h"
#include "DefaultCameraBlocks.h"
#include "ElcBlockWriter.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "ShellTexts.h"
#include "RealUnitSupport.h"

namespace {

using namespace CameraLens;

class CLensRealUnitTest : public StorageTest::CRealUnitTest {
 protected:
  DeviceSim::tagDeviceSettings DeviceSettings() const override {
    DeviceSim::tagDeviceSettings stSettings = CRealUnitTest::DeviceSettings();
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwModel = 114;
    return stSettings;
  }
  void SetUp() override {
    KestoTest::QtApplication();
    CRealUnitTest::SetUp();
    ForgetElcSnapshots();
  }
  std::unique_ptr<CPtzElcController> Page() {
    auto pController = std::make_unique<CPtzElcController>(114, UnitConfigCalls());
    pController->SetMessage([this](const std::string&, const std::string& strText) { m_vecMessages.push_back(strText); });
    pController->Initialise();
    return pController;
  }
  std::vector<std::string> m_vecMessages;
};

NVR_REAL_TEST(CLensRealUnitTest, ThePageWritesAndReadsTheVirtualCamerasLensBlocks) {
  LogIn();
  auto pFirst = Page();
  // The virtual camera's lens block holds channel 0 with back light off.
  EXPECT_EQ(1, pFirst->Control(7114).nValue);
  EXPECT_EQ(0, pFirst->Control(7113).nValue);
  // Its image settings as a camera reports them: denoise mode 1 at 2D level 3.
  EXPECT_EQ(1, pFirst->Control(232).nValue);
  EXPECT_EQ("3", pFirst->Control(7368).strText);
  EXPECT_TRUE(pFirst->Control(7282).bEnabled);
  EXPECT_TRUE(pFirst->OnValueChanged(7113, 1).bSent);
  EXPECT_TRUE(pFirst->OnValueChanged(279, 2).bSent);
  EXPECT_TRUE(pFirst->OnValueChanged(229, 3).bSent);
  const tagElcWriteResult stStep = pFirst->OnValueChanged(7376, 1);
  EXPECT_TRUE(stStep.bSent);
  EXPECT_EQ(0, stStep.nResult);
  EXPECT_TRUE(m_vecMessages.empty());

  // A page of a new showing reads what the camera took.
  ForgetElcSnapshots();
  auto pSecond = Page();
  EXPECT_EQ(1, pSecond->Control(7113).nValue);
  EXPECT_EQ(2, pSecond->Control(279).nValue);
  EXPECT_EQ(3, pSecond->Control(229).nValue);
  EXPECT_EQ(1, ElcSnapshots().stImage.anChannel[0][kGainStep]);
  // The writes spoke for channel 0 only: the camera's other channels are still there.
  EXPECT_EQ(1, ElcSnapshots().stMain.anChannel[1][kMainValid]);
  EXPECT_EQ(1, ElcSnapshots().stMain.anChannel[1][kMainValidSettings]);
  EXPECT_EQ(1, ElcSnapshots().stMain.astTemperature[0].nValid);
  if (const char* pszShot = std::getenv("KESTO_LENS_CAMERA_SCREENSHOT")) {
    // A picture of the page over the virtual camera for people to look at, scrolled to the image
    // settings.
    if (const char* pszLanguage = std::getenv("KESTO_LENS_LANGUAGE")) {
      NvrShell::LanguageText("IDS_PROMPT");
      NvrCommon::LanguageDoc().LoadFile(pszLanguage);
    }
    CPtzElcPage page(114, UnitConfigCalls());
    page.resize(360, 700);
    page.show();
    page.ScrollBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    page.ScrollBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    page.grab().save(QString::fromLocal8Bit(pszShot));
  }
}

// The sensor group fills from the camera's position and lens data (113/4), its save reaches the
// camera, and a page of a new showing reads the saved values.
NVR_REAL_TEST(CLensRealUnitTest, TheSensorGroupReadsAndSavesTheVirtualCamerasLens) {
  LogIn();
  auto pFirst = Page();
  EXPECT_EQ(std::to_string(DeviceSim::kSeededSensorWidth), pFirst->Control(7399).strText);
  EXPECT_EQ(std::to_string(DeviceSim::kSeededSensorHeight), pFirst->Control(7400).strText);
  EXPECT_EQ(std::to_string(DeviceSim::kSeededMinFocal), pFirst->Control(7405).strText);
  EXPECT_EQ(std::to_string(DeviceSim::kSeededMaxFocal), pFirst->Control(7406).strText);
  EXPECT_EQ("0", pFirst->Control(7439).strText);

  const struct {
    int32_t nEdit;
    const char* pszText;
  } kTyped[] = {{7399, "6400"}, {7400, "4800"}, {7405, "4300"}, {7406, "129000"}, {7439, "45"}};
  for (const auto& typed : kTyped) pFirst->SetEditText(typed.nEdit, typed.pszText);
  pFirst->OnButton(7148);
  EXPECT_TRUE(m_vecMessages.empty());

  auto pSecond = Page();
  for (const auto& typed : kTyped) {
    SCOPED_TRACE(typed.nEdit);
    EXPECT_EQ(typed.pszText, pSecond->Control(typed.nEdit).strText);
  }
}

}  // namespace
