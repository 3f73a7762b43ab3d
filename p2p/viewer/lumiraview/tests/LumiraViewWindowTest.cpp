// The viewer control's window offscreen: libLumiraView.so loaded by its path, created by class
// id and driven by name against the P2P simulator camera until its pane shows pictures; a click
// on a pane delivers the state; the grid's frames follow the layout; and registration marks the
// control with both component categories and removes the marks again.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <unistd.h>

#include "CComponentLibrary.h"
#include "CComponentRegistry.h"
#include "CKeyStore.h"
#include "CVideoGridWidget.h"
#include "ComponentDispatch.h"
#include "ControlTestKit.h"
#include "KestoQtTestApp.h"
#include "LumiraViewMembers.h"
#include "LumiraViewRegistration.h"
#include "WmPhoneManageService.h"

namespace {

using namespace LumiraView;
using Component::CVariant;

std::string ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The share of pixels that are not black, in a grab of the widget.
double LitShare(QWidget& widget) {
  QImage image = widget.grab().toImage();
  if (image.isNull() || image.width() == 0) return 0.0;
  int64_t llLit = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > 24) ++llLit;
  return double(llLit) / double(image.width() * image.height());
}

class LumiraViewWindow : public ControlTest::CCameraFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApp();
    CCameraFixture::SetUp();
    setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
  }
  void TearDown() override {
    LumiraViewModule::instance().reset();
    unsetenv("XDG_DATA_HOME");
    CCameraFixture::TearDown();
  }
};

TEST_F(LumiraViewWindow, TheLoadedControlPlaysACameraInItsFirstPane) {
  StartDevice();
  std::shared_ptr<Component::CComponentLibrary> pLibrary;
  std::string strError;
  ASSERT_EQ(Component::CComponentLibrary::Load(ProgramFolder() + "/libLumiraView.so", pLibrary, &strError),
            Component::eComponentResult::eOk)
      << strError;
  EXPECT_EQ(pLibrary->Table().dwClassCount, 2u);
  const Component::tagClassInfo* pClass = pLibrary->FindClass(kLumiraViewClassId);
  ASSERT_NE(pClass, nullptr);
  EXPECT_EQ(pClass->dwMemberCount, 51u);
  EXPECT_STREQ(pClass->pszProgId, "LUMIRAVIEW.LumiraViewCtrl.1");
  ASSERT_NE(pLibrary->FindClass(kLumiraViewPropPageClassId), nullptr);

  Component::CComponentInstance instance;
  ASSERT_EQ(pLibrary->CreateInstance(kLumiraViewClassId, instance, &strError), Component::eComponentResult::eOk) << strError;
  QWidget host;
  host.resize(640, 480);
  QWidget* pWindow = instance.Object()->CreateControlWindow(&host);
  ASSERT_NE(pWindow, nullptr);
  pWindow->setGeometry(host.rect());
  host.show();
  auto call = [&](const char* pszName, std::vector<CVariant> vecArguments) {
    CVariant result;
    EXPECT_EQ(Component::InvokeByName(*instance.Object(), pszName, Component::eMemberKind::eMethod, vecArguments, result,
                                      &strError),
              Component::eComponentResult::eOk)
        << strError;
    return result;
  };
  EXPECT_EQ(call("GetPlayWndModel", {}), CVariant(int32_t(7)));
  EXPECT_EQ(call("StartVideo", {CVariant(ControlTest::kDeviceId), CVariant(int32_t(1)), CVariant("admin"), CVariant("admin"),
                                CVariant("127.0.0.1"), CVariant(int32_t(1)), CVariant("cam"), CVariant("")}),
            CVariant(int32_t(0)));
  QWidget* pPane = pWindow->findChild<QWidget*>("Pane0");
  ASSERT_NE(pPane, nullptr);
  auto* pStatus = pPane->findChild<QLabel*>("StatusText");
  ASSERT_NE(pStatus, nullptr);
  EXPECT_EQ(pStatus->text(), "Connecting...");
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pStatus->isHidden(); })) << "status 1 hides the text";
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return LitShare(*pPane) > 0.3; })) << "the pane shows the camera's picture";
  EXPECT_EQ(pPane->geometry(), QRect(2, 2, 476, 356)) << "model 7's large pane in a 640 x 480 window";
  EXPECT_EQ(call("GetDeviceState", {CVariant(int32_t(1)), CVariant(ControlTest::kDeviceId), CVariant(int32_t(1))}),
            CVariant(int32_t(1)));
  call("SetPlayWndModel", {CVariant(int32_t(2))});
  EXPECT_EQ(pPane->geometry(), QRect(2, 2, 316, 236));
  call("StopAllVideo", {});
  instance.Reset();
}

TEST_F(LumiraViewWindow, AClickOnAPlayingPaneDeliversItsState) {
  StartDevice();
  class CTestControl : public CLumiraViewCtrl {
   public:
    const Component::tagClassInfo& ClassInfo() const override { return *m_pInfo; }
    const Component::tagClassInfo* m_pInfo = nullptr;
  };
  CTestControl control;
  QWidget host;
  host.resize(400, 300);
  auto* pGridWidget = new CVideoGridWidget(&host);
  pGridWidget->setGeometry(host.rect());
  control.setGrid(&pGridWidget->grid());
  host.show();
  std::vector<StateNotification> vecStates;
  control.setScriptStateCallback([&](const StateNotification& state) { vecStates.push_back(state); });
  ASSERT_EQ(control.StartVideo(ControlTest::kDeviceId, 1, "admin", "admin", "127.0.0.1", 1, "cam", ""), 0);
  CPlayerWindow* pModel = pGridWidget->grid().pane(0);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pModel->isPlaying(); }));
  QWidget* pPane = pGridWidget->findChild<QWidget*>("Pane0");
  QPointF point(50, 50);
  QPointF global = pPane->mapToGlobal(point);
  QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pPane, &press);
  QApplication::sendEvent(pPane, &release);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return !vecStates.empty(); }));
  EXPECT_EQ(vecStates[0], (StateNotification{1, 0, 0, 1, ControlTest::kDeviceId, 1}));
  control.setGrid(nullptr);
  delete pGridWidget;
}

TEST_F(LumiraViewWindow, RegistrationMarksBothCategoriesAndRemovesThem) {
  Settings::CKeyStore store(m_folder.Path() + "/KeyStore.xml");
  const std::string strLibrary = ProgramFolder() + "/libLumiraView.so";
  ASSERT_EQ(registerServer(store, strLibrary), 0u);
  std::vector<std::string> vecCategories = implementedCategories(store);
  std::sort(vecCategories.begin(), vecCategories.end());
  EXPECT_EQ(vecCategories, (std::vector<std::string>{kCategorySafeForScripting, kCategorySafeForInitialising}));
  std::string strDescription;
  EXPECT_EQ(store.GetText(std::string("Software/Classes/Component Categories/") + kCategorySafeForScripting, "409",
                          strDescription),
            Settings::eStoreResult::eOk);
  EXPECT_EQ(strDescription, "Controls safely scriptable!");
  Component::CComponentRegistry registry(store);
  Component::tagClassId stId{};
  ASSERT_EQ(registry.FindClassId("LUMIRAVIEW.LumiraViewCtrl.1", stId), Component::eComponentResult::eOk);
  EXPECT_EQ(stId, kLumiraViewClassId);
  ASSERT_EQ(unregisterServer(store, strLibrary), 0u);
  EXPECT_TRUE(implementedCategories(store).empty());
  EXPECT_NE(registry.FindClassId("LUMIRAVIEW.LumiraViewCtrl.1", stId), Component::eComponentResult::eOk);
  EXPECT_EQ(store.GetText(std::string("Software/Classes/Component Categories/") + kCategorySafeForScripting, "409",
                          strDescription),
            Settings::eStoreResult::eOk)
      << "the categories themselves stay";
}

}  // namespace

// fontconfig keeps a cache block for the process that it never frees (Qt loads fonts through it
// for the pane texts); the leak checker is told so.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

TEST(LumiraViewLibrary, ExportsOnlyItsEntryPoints) {
  EXPECT_EQ(ControlTest::ExportedSymbols("libLumiraView.so"),
            (std::set<std::string>{"KestoComponent_GetClassTable", "DllRegisterServer", "DllUnregisterServer",
                                   "LumiraView_SetNativeStateCallBack"}));
}

}  // namespace
