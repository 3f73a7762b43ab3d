// The viewer control's window offscreen: libLumiraView.so loaded by its path, created by class
// id and driven by name against the P2P simulator camera until its pane shows pictures; a click
// on a pane delivers the state; the grid's frames follow the layout; and registration marks the
// control with both component categories and removes the marks again. The pane's skinned
// buttons and its notice link: frames by state, the record button's indicator timer, the
// snapshot notice opening its folder; a camera that stops is reported lost in its pane and state.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <unistd.h>

#include <QTimer>

#include "CButtonEx.h"
#include "CComponentLibrary.h"
#include "CPowerStatic.h"
#include "CComponentRegistry.h"
#include "CKeyStore.h"
#include "CVideoBar.h"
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

// Resolves the running program's own link, so the library is found beside the test binary whatever
// the working directory is. It needs a system with /proc, and read_symlink throws when the link
// can't be read.
std::string ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The share of pixels that are not black, in a grab of the widget.
double LitShare(QWidget& widget) {
  // grab() renders child widgets too, so the letters of a status label count as lit. The tests
  // therefore compare against shares such as 0.3 and 0.1, not against exact values.
  QImage image = widget.grab().toImage();
  // A widget without area gives 0.0 here, which keeps the division below from dividing by zero.
  if (image.isNull() || image.width() == 0) return 0.0;
  int64_t llLit = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > 24) ++llLit;
  return double(llLit) / double(image.width() * image.height());
}

// Shared by the tests that need the simulator camera, a temporary folder or the module object. The
// PaneSkins tests need neither camera nor folder and start the Qt application themselves.
class LumiraViewWindow : public ControlTest::CCameraFixture {
 protected:
  void SetUp() override {
    // The application object comes first because Qt can't construct a QWidget without one.
    KestoTest::QtApp();
    CCameraFixture::SetUp();
    // The last argument replaces a value inherited from the shell, so per-user data goes below the
    // test's own folder.
    setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
  }
  void TearDown() override {
    // The module object is reached through a static accessor and outlives a single test. The
    // snapshot test stores folders in it, which must not carry over into the next test.
    LumiraViewModule::instance().reset();
    unsetenv("XDG_DATA_HOME");
    CCameraFixture::TearDown();
  }
};

TEST_F(LumiraViewWindow, TheLoadedControlPlaysACameraInItsFirstPane) {
  StartDevice();
  // Declared before the instance and the host, so it is destroyed after both: the library's code
  // has to stay loaded while objects made by it still exist.
  std::shared_ptr<Component::CComponentLibrary> pLibrary;
  std::string strError;
  ASSERT_EQ(Component::CComponentLibrary::Load(ProgramFolder() + "/libLumiraView.so", pLibrary, &strError),
            Component::eComponentResult::eOk)
      << strError;
  // The two classes are the control and its property page, both looked up below.
  EXPECT_EQ(pLibrary->Table().dwClassCount, 2u);
  const Component::tagClassInfo* pClass = pLibrary->FindClass(kLumiraViewClassId);
  ASSERT_NE(pClass, nullptr);
  // An exact count: adding or removing a scriptable member means changing this number as well.
  EXPECT_EQ(pClass->dwMemberCount, 51u);
  EXPECT_STREQ(pClass->pszProgId, "LUMIRAVIEW.LumiraViewCtrl.1");
  ASSERT_NE(pLibrary->FindClass(kLumiraViewPropPageClassId), nullptr);

  Component::CComponentInstance instance;
  ASSERT_EQ(pLibrary->CreateInstance(kLumiraViewClassId, instance, &strError), Component::eComponentResult::eOk) << strError;
  QWidget host;
  host.resize(640, 480);
  QWidget* pWindow = instance.Object()->CreateControlWindow(&host);
  ASSERT_NE(pWindow, nullptr);
  // The pane rectangles checked below follow from this size, 640 x 480.
  pWindow->setGeometry(host.rect());
  host.show();
  // Calls go by name, the way a script host reaches the control. The check inside is an EXPECT
  // because an ASSERT can't be used in a function that returns a value; after a failed call the
  // test goes on with whatever the result holds.
  auto call = [&](const char* pszName, std::vector<CVariant> vecArguments) {
    CVariant result;
    EXPECT_EQ(Component::InvokeByName(*instance.Object(), pszName, Component::eMemberKind::eMethod, vecArguments, result,
                                      &strError),
              Component::eComponentResult::eOk)
        << strError;
    return result;
  };
  // Read before any model is set, so this is the default layout, on which the large pane's
  // rectangle further down depends.
  EXPECT_EQ(call("GetPlayWndModel", {}), CVariant(int32_t(7)));
  EXPECT_EQ(call("StartVideo", {CVariant(ControlTest::kDeviceId), CVariant(int32_t(1)), CVariant("admin"), CVariant("admin"),
                                CVariant("127.0.0.1"), CVariant(int32_t(1)), CVariant("cam"), CVariant("")}),
            CVariant(int32_t(0)));
  QWidget* pPane = pWindow->findChild<QWidget*>("Pane0");
  ASSERT_NE(pPane, nullptr);
  auto* pStatus = pPane->findChild<QLabel*>("StatusText");
  ASSERT_NE(pStatus, nullptr);
  // The test has run no events since StartVideo, so this is the text the call itself left behind.
  EXPECT_EQ(pStatus->text(), "Connecting...");
  // isHidden() asks whether the label itself was hidden, whereas isVisible() would also depend on
  // its parents being shown.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pStatus->isHidden(); })) << "status 1 hides the text";
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return LitShare(*pPane) > 0.3; })) << "the pane shows the camera's picture";
  // Three quarters of 640 x 480 is 480 x 360; two pixels less at each edge gives 476 x 356 at (2,
  // 2).
  EXPECT_EQ(pPane->geometry(), QRect(2, 2, 476, 356)) << "model 7's large pane in a 640 x 480 window";
  EXPECT_EQ(call("GetDeviceState", {CVariant(int32_t(1)), CVariant(ControlTest::kDeviceId), CVariant(int32_t(1))}),
            CVariant(int32_t(1)));
  call("SetPlayWndModel", {CVariant(int32_t(2))});
  // Half of 640 x 480 is 320 x 240, less two pixels at each edge 316 x 236. No events run in
  // between, so the layout must change within the call, and it must keep the same pane widget,
  // since the old pointer is used again.
  EXPECT_EQ(pPane->geometry(), QRect(2, 2, 316, 236));
  call("StopAllVideo", {});
  // Released by hand while the host still exists. Left to scope end, the host, declared later,
  // would be destroyed before the instance.
  instance.Reset();
}

TEST_F(LumiraViewWindow, AClickOnAPlayingPaneDeliversItsState) {
  StartDevice();
  // The control is used here as a plain C++ object, without the library. The info pointer stays
  // null, so code reached from this test must not ask for ClassInfo().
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
  // The click has to wait for playback, because the state expected below begins with 1, the
  // playing flag.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pModel->isPlaying(); }));
  QWidget* pPane = pGridWidget->findChild<QWidget*>("Pane0");
  QPointF point(50, 50);
  QPointF global = pPane->mapToGlobal(point);
  QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pPane, &press);
  QApplication::sendEvent(pPane, &release);
  // The wait allows for a state that arrives through the event loop and not inside sendEvent.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return !vecStates.empty(); }));
  // The first field is 1 for a playing pane; the lost-camera test expects the same record with 0
  // there.
  EXPECT_EQ(vecStates[0], (StateNotification{1, 0, 0, 1, ControlTest::kDeviceId, 1}));
  // The control is declared before the host and so outlives the grid, which is part of
  // pGridWidget. It has to let go of the grid before the widget is deleted.
  control.setGrid(nullptr);
  delete pGridWidget;
}

// A camera that stops mid-stream, on the program's own clock: the pane's text says the video is
// lost over a cleared picture and the state callback reports the pane as not playing, without a
// click. With
// LUMIRAVIEW_SCREENSHOT_DIR set, the window is saved there as lost-camera.png.
TEST_F(LumiraViewWindow, ACameraThatStopsIsReportedLostInThePaneAndTheState) {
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
  QWidget* pPane = pGridWidget->findChild<QWidget*>("Pane0");
  // Waiting for a lit picture as well as for playback gives the later darkness check its meaning:
  // a pane that never showed anything would pass it too.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pModel->isPlaying() && LitShare(*pPane) > 0.3; }));
  Device().Stop();
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return !vecStates.empty(); })) << "the loss reaches the state callback";
  // Index 0 also checks that starting and playing delivered no state of their own; the loss is the
  // first one.
  EXPECT_EQ(vecStates[0], (StateNotification{0, 0, 0, 1, ControlTest::kDeviceId, 1}));
  auto* pStatus = pPane->findChild<QLabel*>("StatusText");
  ASSERT_NE(pStatus, nullptr);
  EXPECT_EQ(pStatus->text(), "Receive video data failed");
  EXPECT_TRUE(pStatus->isVisible());
  // The limit is above zero because the message's own letters are lit pixels.
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return LitShare(*pPane) < 0.1; })) << "no frozen picture under the text";
  // The result of the save is ignored, so a folder that can't be written doesn't fail the test.
  if (const char* pszFolder = std::getenv("LUMIRAVIEW_SCREENSHOT_DIR"))
    host.grab().save(QString::fromStdString(std::string(pszFolder) + "/lost-camera.png"));
  control.setGrid(nullptr);
  delete pGridWidget;
}

// Sends a left press and then eLast at a point in the widget's own coordinates. Both go straight
// to the widget, past the window system, so a widget's mask doesn't filter them and its own hit
// test has to. With MouseButtonDblClick as eLast no release is sent; the caller must add it.
void SendClick(QWidget* pWidget, QPoint point, QEvent::Type eLast = QEvent::MouseButtonRelease) {
  QPointF local(point), global = pWidget->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(eLast, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pWidget, &press);
  QApplication::sendEvent(pWidget, &release);
}

// A move with no button held, for hover checks. Sent directly, it arrives even when the widget has
// mouse tracking off.
void SendMove(QWidget* pWidget, QPoint point) {
  QPointF local(point), global = pWidget->mapToGlobal(local);
  QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pWidget, &move);
}

TEST(PaneSkins, TheButtonDrawsTheFrameOfItsStateAndIgnoresTransparentPixels) {
  KestoTest::QtApp();
  // Four frames of 10 x 8 in their own colours, each with a transparent top-left pixel.
  const QRgb aColours[4] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(200, 200, 0)};
  // The format needs an alpha channel, as the button's shape comes from the transparent pixels.
  QImage picture(40, 8, QImage::Format_ARGB32);
  // x / 10 picks the frame and x % 10 the column inside it: x = 25 is column 5 of frame 2, blue,
  // while x = 20 at y = 0 is that frame's transparent corner.
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 8; ++y) picture.setPixel(x, y, x % 10 == 0 && y == 0 ? qRgba(0, 0, 0, 0) : aColours[x / 10]);
  QWidget host;
  host.resize(100, 100);
  auto* pButton = new CButtonEx(picture, &host);
  host.show();
  EXPECT_EQ(pButton->size(), QSize(10, 8)) << "the size of one frame";
  EXPECT_FALSE(pButton->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(pButton->mask().contains(QPoint(5, 4)));
  // Samples a pixel that is opaque in all four frames, so its colour tells which frame was drawn.
  auto shown = [&] { return pButton->grab().toImage().pixel(5, 4); };
  EXPECT_EQ(shown(), aColours[0]);
  SendMove(pButton, QPoint(0, 0));
  EXPECT_FALSE(pButton->isHovered()) << "over a transparent pixel";
  SendMove(pButton, QPoint(5, 4));
  EXPECT_EQ(pButton->currentFrame(), 1);
  EXPECT_EQ(shown(), aColours[1]);
  // The pointer still counts as over the button from the last move, so this shows that pressed
  // (frame 2) outranks hovered (frame 1).
  pButton->setDown(true);
  EXPECT_EQ(shown(), aColours[2]);
  pButton->setDown(false);
  pButton->setEnabled(false);
  EXPECT_EQ(shown(), aColours[3]);
  pButton->setEnabled(true);
  // No real pointer leaves the button, so the event that ends the hover is made by hand.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(pButton, &leave);
  EXPECT_EQ(pButton->currentFrame(), 0);

  int iClicks = 0;
  QObject::connect(pButton, &QAbstractButton::clicked, [&] { ++iClicks; });
  SendClick(pButton, QPoint(0, 0));
  EXPECT_EQ(iClicks, 0) << "a click on a transparent pixel misses the button";
  SendClick(pButton, QPoint(5, 4));
  SendClick(pButton, QPoint(5, 4), QEvent::MouseButtonDblClick);
  // Completes the sequence begun by the call above: press, double click, release. clicked is
  // emitted on a release, so this sequence adds one click to the earlier one, 2 in total.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 4), pButton->mapToGlobal(QPointF(5, 4)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pButton, &release);
  EXPECT_EQ(iClicks, 2) << "the double click counts as a second press";

  // The record indicator blinks: ten ticks pressed, ten ticks normal.
  std::vector<int32_t> vecFrames;
  // Each call is one tick even though the value stays 1; the blink counts calls, not time, so no
  // timer is needed here. Calls 0 to 9 show frame 2, calls 10 to 19 frame 0, and call 20 begins
  // the next pressed phase.
  for (int i = 0; i < 21; ++i) {
    pButton->setIndicator(1);
    vecFrames.push_back(pButton->currentFrame());
  }
  EXPECT_EQ(std::count(vecFrames.begin(), vecFrames.begin() + 10, 2), 10);
  EXPECT_EQ(std::count(vecFrames.begin() + 10, vecFrames.begin() + 20, 0), 10);
  EXPECT_EQ(vecFrames[20], 2);
  // Switching off takes effect at once, although a pressed phase had just begun.
  pButton->setIndicator(0);
  EXPECT_EQ(pButton->currentFrame(), 0);
  // 120 x 27 is four frames of 30 x 27, the button size the pane test expects.
  for (int32_t iId : {204, 205}) EXPECT_EQ(PaneButtonPicture(iId).size(), QSize(120, 27)) << iId;
  EXPECT_TRUE(PaneButtonPicture(206).isNull());
}

TEST(PaneSkins, TheLinkNotifiesItsOwnerOrOpensItsTarget) {
  KestoTest::QtApp();
  QWidget host;
  host.resize(300, 40);
  auto* pStatic = new CPowerStatic(&host);
  pStatic->setGeometry(0, 0, 300, 20);
  pStatic->setTexts("Capture success,", "Open ! ");
  host.show();
  // The link's place depends on the measured text, so its centre is asked for and not written as a
  // fixed point. It stays valid for the whole test because the texts don't change again.
  const QPoint link = pStatic->linkRect().center();
  ASSERT_GT(pStatic->linkRect().width(), 0);
  SendMove(pStatic, link);
  EXPECT_EQ(pStatic->cursor().shape(), Qt::PointingHandCursor);
  SendMove(pStatic, QPoint(2, 10));
  EXPECT_EQ(pStatic->cursor().shape(), Qt::ArrowCursor);

  std::vector<QString> vecOpened;
  // Records what would be opened, so the clicks can be checked without a file manager.
  pStatic->setOpener([&](const QString& strTarget) {
    vecOpened.push_back(strTarget);
    return true;
  });
  pStatic->setTarget("/tmp/shots");
  SendClick(pStatic, QPoint(2, 10));
  EXPECT_TRUE(vecOpened.empty()) << "the plain text is no link";
  // The click beside the link must not have marked it as visited.
  EXPECT_EQ(pStatic->linkColour(), QColor(0, 167, 255));
  SendClick(pStatic, link);
  EXPECT_EQ(vecOpened, std::vector<QString>{"/tmp/shots"});
  EXPECT_EQ(pStatic->linkColour(), QColor(128, 0, 128)) << "a clicked link turns purple";
  pStatic->setTarget("");
  pStatic->setWindowTitle("/tmp/title");
  SendClick(pStatic, link);
  EXPECT_EQ(vecOpened.back(), "/tmp/title") << "without a target the window text opens";

  int iNotified = 0;
  pStatic->setMode(CPowerStatic::eMode::eNotifyOwner);
  pStatic->setOwnerNotify([&] { ++iNotified; });
  SendClick(pStatic, link);
  EXPECT_EQ(iNotified, 0) << "the owner hears of it as a posted message";
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return iNotified == 1; }));
  // The two entries are the earlier clicks, /tmp/shots and /tmp/title.
  EXPECT_EQ(vecOpened.size(), 2u) << "mode 2 opens nothing itself";
}

TEST_F(LumiraViewWindow, ThePaneButtonsTakeASnapshotAndToggleTheRecordingWithItsIndicator) {
  StartDevice();
  QWidget host;
  host.resize(400, 300);
  auto* pGridWidget = new CVideoGridWidget(&host);
  pGridWidget->setGeometry(host.rect());
  host.show();
  // Created beforehand, so snapshots and recordings have an existing place to go.
  for (const char* pszFolder : {"/shots", "/records"}) std::filesystem::create_directories(m_folder.Path() + pszFolder);
  LumiraViewModule::instance().setSnapshotFolder(m_folder.Path() + "/shots");
  LumiraViewModule::instance().setRecordFolder(m_folder.Path() + "/records");
  CPaneWidget* pPane = pGridWidget->paneWidget(0);
  EXPECT_FALSE(pPane->snapshotButton()->isVisible());
  EXPECT_FALSE(pPane->recordButton()->isVisible());
  ASSERT_EQ(pGridWidget->grid().startOnFreePane(
                {ControlTest::kDeviceId, "admin", "admin", "127.0.0.1", "cam", 1, 1, std::nullopt}),
            0);
  CPlayerWindow* pModel = pGridWidget->grid().pane(0);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pModel->isPlaying(); }));
  // Asserted without another wait: the buttons must be shown by the time the model reports
  // playing.
  ASSERT_TRUE(pPane->recordButton()->isVisible());
  // 42 is the button's height of 27 plus the 15 pixels of the notice bar, so the buttons sit
  // directly above the bar and are not covered by it.
  EXPECT_EQ(pPane->snapshotButton()->geometry(), QRect(10, pPane->height() - 42, 30, 27));
  EXPECT_EQ(pPane->recordButton()->geometry(), QRect(55, pPane->height() - 42, 30, 27));

  pPane->recordButton()->click();
  ASSERT_TRUE(pModel->player()->isRecording());
  // The timer is looked up by object name after the click that starts the recording.
  auto* pTimer = pPane->findChild<QTimer*>("Timer20001");
  ASSERT_NE(pTimer, nullptr);
  EXPECT_TRUE(pTimer->isActive());
  EXPECT_EQ(pTimer->interval(), 50);
  // The indicator is awaited first, because frame 0 is also the button's resting frame. Only once
  // the indicator is 1 does a frame 0 prove the blink.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pPane->recordButton()->indicator() == 1; }));
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pPane->recordButton()->currentFrame() == 0; }))
      << "the indicator blinks";
  // Back to the pressed frame, so a whole cycle was seen. Ten ticks of 50 ms make each phase about
  // half a second.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pPane->recordButton()->currentFrame() == 2; }));
  // The same button stops the recording; its timer and indicator must be off as soon as the click
  // returns.
  pPane->recordButton()->click();
  EXPECT_FALSE(pModel->player()->isRecording());
  EXPECT_FALSE(pTimer->isActive());
  EXPECT_EQ(pPane->recordButton()->indicator(), 0);

  std::vector<QString> vecOpened;
  pPane->setFolderOpener([&](const QString& strFolder) { vecOpened.push_back(strFolder); });
  // Playing can be reported before the first picture is decoded, and a snapshot then shows no
  // notice. The click is therefore repeated on each pass, which may save more than one picture.
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] {
    pPane->snapshotButton()->click();
    return pPane->noticeBar()->isVisible();
  })) << "once a picture was decoded";
  CPowerStatic* pLink = pPane->noticeLink();
  EXPECT_EQ(pLink->plainText(), "Capture success,");
  EXPECT_EQ(pLink->linkText(), "Open ! ");
  EXPECT_EQ(pPane->noticeBar()->geometry(), QRect(0, pPane->height() - 15, pPane->width(), 15));
  // The bar is the pane's video bar: dark, its link (control id 15002) over its right half.
  auto* pBar = dynamic_cast<CVideoBar*>(pPane->findChild<QWidget*>("NoticeBar"));
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pLink->parentWidget(), pBar);
  EXPECT_EQ(pLink->property("controlId").toInt(), 15002);
  // The link ends four pixels before the bar's right edge, for odd widths too: a bar 237 wide puts
  // it at 118 with a width of 115, ending at 233.
  EXPECT_EQ(pLink->geometry(), QRect(pBar->width() / 2, 0, pBar->width() - pBar->width() / 2 - 4, 15));
  EXPECT_EQ(pBar->palette().color(QPalette::Window), QColor(33, 37, 40));
  SendClick(pLink, pLink->linkRect().center());
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return !vecOpened.empty(); }));
  // The link opens the folder, not the picture that was saved.
  EXPECT_EQ(vecOpened[0].toStdString(), m_folder.Path() + "/shots");

  // The buttons must be hidden when this returns, as no events are run before the checks.
  pGridWidget->grid().stopAll();
  EXPECT_FALSE(pPane->snapshotButton()->isVisible());
  EXPECT_FALSE(pPane->recordButton()->isVisible());
  // Deleted while vecOpened still exists, since the folder opener held by the pane refers to it.
  // No control holds this grid, so nothing has to be detached first.
  delete pGridWidget;
}

TEST_F(LumiraViewWindow, RegistrationMarksBothCategoriesAndRemovesThem) {
  // A store file in the test's own folder keeps the registration away from the user's real one.
  Settings::CKeyStore store(m_folder.Path() + "/KeyStore.xml");
  const std::string strLibrary = ProgramFolder() + "/libLumiraView.so";
  ASSERT_EQ(registerServer(store, strLibrary), 0u);
  std::vector<std::string> vecCategories = implementedCategories(store);
  // Sorted so that the check doesn't depend on the order in which the store lists them; the
  // expected list is in ascending order.
  std::sort(vecCategories.begin(), vecCategories.end());
  EXPECT_EQ(vecCategories, (std::vector<std::string>{kCategorySafeForScripting, kCategorySafeForInitialising}));
  std::string strDescription;
  EXPECT_EQ(store.GetText(std::string("Software/Classes/Component Categories/") + kCategorySafeForScripting, "409",
                          strDescription),
            Settings::eStoreResult::eOk);
  EXPECT_EQ(strDescription, "Controls safely scriptable!");
  // Works on the same store object, so it sees the registration and, later, its removal.
  Component::CComponentRegistry registry(store);
  Component::tagClassId stId{};
  ASSERT_EQ(registry.FindClassId("LUMIRAVIEW.LumiraViewCtrl.1", stId), Component::eComponentResult::eOk);
  EXPECT_EQ(stId, kLumiraViewClassId);
  ASSERT_EQ(unregisterServer(store, strLibrary), 0u);
  EXPECT_TRUE(implementedCategories(store).empty());
  EXPECT_NE(registry.FindClassId("LUMIRAVIEW.LumiraViewCtrl.1", stId), Component::eComponentResult::eOk);
  // A category's description is shared by the controls that carry it, so removing one control must
  // leave it in place.
  EXPECT_EQ(store.GetText(std::string("Software/Classes/Component Categories/") + kCategorySafeForScripting, "409",
                          strDescription),
            Settings::eStoreResult::eOk)
      << "the categories themselves stay";
}

}  // namespace

// fontconfig keeps a cache block for the process that it never frees (Qt loads fonts through it
// for the pane texts); the leak checker is told so.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  // The leak checker looks this hook up by its plain C name, which is why the function stands
  // outside the unnamed namespace and is exported. The pattern matches leaks whose call stack
  // passes through that library; other leaks are still reported.
  return "leak:libfontconfig.so\n";
}

namespace {

// Compares the whole set, so a symbol that slips out of the library fails the test just as a
// missing one does. A new entry point has to be added here.
TEST(LumiraViewLibrary, ExportsOnlyItsEntryPoints) {
  EXPECT_EQ(ControlTest::ExportedSymbols("libLumiraView.so"),
            (std::set<std::string>{"KestoComponent_GetClassTable", "DllRegisterServer", "DllUnregisterServer",
                                   "LumiraView_SetNativeStateCallBack"}));
}

}  // namespace
