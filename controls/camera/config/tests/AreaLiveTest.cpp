// The area windows over a live picture: a virtual camera in this process streams its channel
// through the real libKestoCIU.so into the drawing windows, whose draw callback paints the cover
// area and the privacy-mask outline on every shown picture. The blocks come from the scripted
// camera. With CAMERACONFIG_SCREENSHOT_DIR set the windows are saved as PNG files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "CAreaDialogs.h"
#include "CFakeCamera.h"
#include "CImagePageWidget.h"
#include "CLiveStreamService.h"
#include "CVirtualDevice.h"
#include "CameraFixture.h"
#include "DVSADevice.h"
#include "ICiu.h"
#include "KestoQtTestApplication.h"

#if defined(CAMERACONFIG_HAVE_KESTOCIU)
#define AREA_LIVE_TEST(name) TEST_F(AreaLiveTest, name)
#else
#define AREA_LIVE_TEST(name) TEST_F(AreaLiveTest, DISABLED_##name)
#endif

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// Events processed until the condition holds, for at most 30 seconds.
bool ProcessUntil(const std::function<bool()>& fnDone) {
  QElapsedTimer timer;
  timer.start();
  while (!fnDone()) {
    if (timer.elapsed() > 60000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void Save(QWidget& widget, const char* pszName) {
  if (const char* pszFolder = std::getenv("CAMERACONFIG_SCREENSHOT_DIR"))
    widget.grab().save(QString::fromUtf8(pszFolder) + QLatin1Char('/') + QString::fromUtf8(pszName));
}

class AreaLiveTest : public CameraFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwChannels = 1;
    stSettings.vecUsers = {{"admin", "secret"}};
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    ASSERT_EQ(m_pDevice->Start(), 0);
    auto* pLive = m_pDevice->FindService<DeviceSim::CLiveStreamService>();
    ASSERT_NE(pLive, nullptr);
    pLive->SetSourceSettings([](uint32_t dwChannel, bool) {
      DeviceSimMedia::MediaSourceSettings stSource = DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel);
      stSource.wWidth = 704;
      stSource.wHeight = 576;
      return stSource;
    });
    const int32_t nStart = NCL::Ciu().StartUp();
    ASSERT_TRUE(nStart == 0 || nStart == 13) << nStart;
    m_pLogin = std::make_unique<NCL::DVSADevice>("127.0.0.1");
    ASSERT_EQ(m_pLogin->Login("admin", "secret", m_pDevice->GetPort()), 0);
  }
  void TearDown() override {
    if (m_pLogin) m_pLogin->Logout();
    m_pLogin.reset();
    NCL::Ciu().CleanUp();
    if (m_pDevice) m_pDevice->Stop();
  }
  // The scripted camera's blocks with the live channel of the virtual one.
  tagCameraDevice Device(int32_t nType) {
    tagCameraDevice stDevice = CameraOfType(nType);
    stDevice.fnChannel = [this]() -> NCL::Channel* { return m_pLogin->GetChannel(0); };
    return stDevice;
  }
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  std::unique_ptr<NCL::DVSADevice> m_pLogin;
};

AREA_LIVE_TEST(TheCoverAreaIsPaintedOnTheLivePictures) {
  // One cover area from cell (3, 2) to (6, 5) as the camera stored it.
  auto& vecPic = blocks[eBlock::ePicture];
  Set32(vecPic, Picture::kCover + 4, 1);
  const std::size_t entry = Picture::kCover + 8;
  for (auto [offset, value] : {std::pair{0, 1}, {4, 1}, {8, 132}, {12, 96}, {16, 308}, {20, 288}})
    Set32(vecPic, entry + offset, value);
  OpenGroups(Device(113), {1, 2});
  CImagePageWidget page(tabs);
  page.resize(560, 640);
  page.show();
  bool bRan = false;
  page.SetDialogRunner([&](QDialog& dialog) {
    auto& cover = dynamic_cast<CAreaListDlg&>(dialog);
    cover.move(page.geometry().topRight() + QPoint(10, 0));
    cover.show();
    EXPECT_TRUE(cover.Window()->IsStarted());
    EXPECT_TRUE(ProcessUntil([&] { return cover.Window()->DrawnPictures() > 3 && cover.Window()->shownFrameCount() > 3; }));
    // The picture shown carries the area: grey inside it, the stream's own pixels elsewhere.
    const QImage image = cover.Window()->grab().toImage();
    const QColor inside = image.pixelColor(200, 170);
    EXPECT_NEAR(inside.red(), 128, 12);
    EXPECT_NEAR(inside.green(), 128, 12);
    EXPECT_NEAR(inside.blue(), 128, 12);
    Save(page, "image-page.png");
    Save(cover, "cover-area-live.png");
    // The page with the cover dialog over it, as the screen shows them.
    if (const char* pszFolder = std::getenv("CAMERACONFIG_SCREENSHOT_DIR"))
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(pszFolder) +
                                                            QStringLiteral("/image-page-cover-live.png"));
    bRan = true;
    return int{QDialog::Rejected};
  });
  page.m_pCoverSet->click();
  EXPECT_TRUE(bRan);
}

AREA_LIVE_TEST(ThePrivacyMaskOutlineIsDrawnOnTheLivePictures) {
  std::vector<uint8_t> vecMasks(PtzShield::kSize, 0);
  Set32(vecMasks, 0, 1);
  Set32(vecMasks, PtzShield::kEnable, 1);
  Set32(vecMasks, PtzShield::Entry(0), 1);
  OpenGroups(Device(kTypePtzCamera), {1, 2});
  camera.SetPart(PtzShield::kGet, PtzShield::kAssist, vecMasks);
  CPtzShieldDlg dialog(tabs, m_pLogin->GetChannel(0));
  dialog.show();
  ASSERT_TRUE(dialog.Window()->IsStarted());
  dialog.m_pList->setCurrentRow(1);
  dialog.m_pSet->click();
  QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), dialog.Window()->mapToGlobal(QPointF(200, 150)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(dialog.Window(), &move);
  // Pictures drawn after the move carry the outline; the window shows them a little later, so
  // a few more shown pictures are waited for once they were drawn.
  const uint64_t u64Before = dialog.Window()->DrawnPictures();
  EXPECT_TRUE(ProcessUntil([&] { return dialog.Window()->DrawnPictures() > u64Before + 3; }));
  const auto nShown = dialog.Window()->shownFrameCount();
  EXPECT_TRUE(ProcessUntil([&] { return dialog.Window()->shownFrameCount() > nShown + 2; }));
  // The outline runs from (200, 150) to (504, 426): its top edge in the pen's colour.
  const QImage image = dialog.Window()->grab().toImage();
  const QColor edge = image.pixelColor(350, 150);
  EXPECT_NEAR(edge.red(), 240, 40);
  EXPECT_NEAR(edge.green(), 247, 40);
  EXPECT_EQ(dialog.m_pList->item(0)->text(), QString::fromUtf8("1(已设置)"));
  Save(dialog, "privacy-mask-live.png");
}

}  // namespace
}  // namespace CameraConfigTest
