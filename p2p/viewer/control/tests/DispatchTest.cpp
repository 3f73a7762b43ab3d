// The control's dispatch surface by name and id through the component layer: the 51 names, the
// answers before the window exists, StartVideo against the P2P simulator camera with the state
// delivered on a click, the settings in config.dat, the safety options as tables and the
// refusal of native callbacks for untrusted callers.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "ComponentDispatch.h"
#include "ControlTestKit.h"
#include "FakeViews.h"
#include "GThread.h"
#include "LumiraViewMembers.h"
#include "ViewerPaneTexts.h"
#include "WmPhoneManageService.h"

namespace {

using namespace LumiraView;
using Component::CVariant;
using ControlTest::WaitFor;

class CTestLumiraView;
// Declared ahead of the class because ClassInfo() is defined inline there, while the table it
// returns can come only after it.
const Component::tagClassInfo& TestClassInfo();

// The control under test, changed in one point: ClassInfo() hands out the test's own class table,
// the same one the lookup tests query directly, so calls by name and lookups by id speak of one
// table.
class CTestLumiraView : public CLumiraViewCtrl {
 public:
  const Component::tagClassInfo& ClassInfo() const override { return TestClassInfo(); }
};

// Takes the control's real member table, and its length through std::size, so a member added to
// kLumiraViewMembers is seen by these tests without a change here.
constexpr Component::tagClassInfo kTestClass = {
    kLumiraViewClassId, "LumiraView", kLumiraViewProgId, nullptr, "LumiraView Control", true, nullptr,
    kLumiraViewMembers, std::size(kLumiraViewMembers)};
const Component::tagClassInfo& TestClassInfo() { return kTestClass; }

// Puts a control without a window on top of the camera fixture. A test adds what it needs with
// StartDevice() and MakeWindow(), which leaves the state before the window exists open to testing.
class Dispatch : public ControlTest::CCameraFixture {
 protected:
  void SetUp() override {
    CCameraFixture::SetUp();
    // Has to come before the control is constructed, because construction already reads config.dat
    // and makes the default folders below this directory. The last argument overwrites an
    // inherited value, so the tests stay out of the user's own data.
    setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
    m_pControl = std::make_unique<CTestLumiraView>();
  }
  // Takes things down in the reverse order of their use: the control holds a raw pointer to the
  // grid, so it goes before the grid does. The module is a singleton that outlives the test and is
  // reset so that a setting such as the record folder does not reach the next one.
  void TearDown() override {
    m_pControl.reset();
    m_pGrid.reset();
    LumiraViewModule::instance().reset();
    unsetenv("XDG_DATA_HOME");
    CCameraFixture::TearDown();
  }
  // Builds the grid over the fake view and hands it to the control last, once view and grid know
  // each other and the layout is applied. Until this runs the control has no grid and StartVideo
  // answers -54. A test that must control time passes its own clock instead of the system's.
  void MakeWindow(ViewerClock clock = ViewerClock::system()) {
    m_pGrid = std::make_unique<CDlgVideoShow>(m_view, std::move(clock));
    m_view.m_pGrid = m_pGrid.get();
    m_pGrid->applyLayout();
    m_pControl->setGrid(m_pGrid.get());
  }
  // Calls a method the way a host does, by name through the component layer. Two kinds of failure
  // are kept apart: an unknown name or bad arguments fail the expectation here, while a method's
  // own error code, such as -54, comes back as the result for the test to compare. EXPECT is used
  // because ASSERT cannot return from a function that has a return value.
  CVariant Call(const char* pszName, std::vector<CVariant> vecArguments = {}) {
    CVariant result;
    std::string strError;
    Component::eComponentResult eResult =
        Component::InvokeByName(*m_pControl, pszName, Component::eMemberKind::eMethod, vecArguments, result, &strError);
    EXPECT_EQ(eResult, Component::eComponentResult::eOk) << pszName << ": " << strError;
    return result;
  }
  // The eight arguments of StartVideo in their order. LongTextsAreRefusedNeverCut replaces entries
  // by position, 3 for the password and 7 for the token, so a change of order here must be
  // followed there.
  std::vector<CVariant> VideoArguments(const char* pszDeviceId) {
    return {CVariant(pszDeviceId), CVariant(int32_t(1)), CVariant("admin"), CVariant("admin"), CVariant("127.0.0.1"),
            CVariant(int32_t(1)), CVariant("cam"), CVariant("")};
  }

  // Declared before the grid, which is built on a reference to it: members are destroyed in
  // reverse order, so the view outlives the grid even when TearDown has not reset it.
  ControlTest::CFakeGridView m_view;
  std::unique_ptr<CDlgVideoShow> m_pGrid;
  std::unique_ptr<CTestLumiraView> m_pControl;
};

TEST_F(Dispatch, TheFiftyOneMethodsAnswerByIdAndName) {
  // A sample of ids with their argument counts, including both ends, 1 and 51. The loop further
  // down checks that the ids between them exist as well.
  const struct {
    int32_t iId;
    const char* pszName;
    uint32_t dwArguments;
  } kCases[] = {{1, "StartVideo", 8},  {24, "SetCurWndIndex", 1}, {33, "OpenSearch", 7}, {42, "GetDownloadPercent", 0},
                {47, "SetDeviceConfig", 2}, {49, "GetDeviceState", 3}, {50, "SetStateCallBack", 2}, {51, "StopDownloadRecFile", 0}};
  for (const auto& c : kCases) {
    // Starts at 0, which is none of the expected ids, so a lookup that reports success without
    // writing the id is noticed.
    int32_t iId = 0;
    ASSERT_EQ(Component::GetIdOfName(kTestClass, c.pszName, iId), Component::eComponentResult::eOk) << c.pszName;
    EXPECT_EQ(iId, c.iId) << c.pszName;
    const Component::tagMemberInfo* pMember = Component::FindMember(kTestClass, iId, Component::eMemberKind::eMethod);
    // Must stop the test on null, since the next line reads through the pointer.
    ASSERT_NE(pMember, nullptr);
    EXPECT_EQ(pMember->dwParameterCount, c.dwArguments) << c.pszName;
  }
  for (int32_t i = 1; i <= 51; ++i)
    EXPECT_NE(Component::FindMember(kTestClass, i, Component::eMemberKind::eMethod), nullptr) << i;
  EXPECT_EQ(Component::FindMember(kTestClass, "getcurwndindex", Component::eMemberKind::eMethod)->nDispatchId, 25)
      << "names match without regard to case";
}

// MakeWindow() is left out on purpose. Methods that act on a pane answer -54, the two window
// getters -1, and the search and download methods give their answers for a missing session, which
// differ from method to method: -1.0, -1, a JSON text with ret -2, and -254.
TEST_F(Dispatch, BeforeTheWindowExists) {
  EXPECT_EQ(Call("StartVideo", VideoArguments(ControlTest::kDeviceId)), CVariant(int32_t(-54)));
  EXPECT_EQ(Call("GetCurWndIndex"), CVariant(int32_t(-1)));
  EXPECT_EQ(Call("GetPlayWndModel"), CVariant(int32_t(-1)));
  EXPECT_EQ(Call("StartSound"), CVariant(int32_t(-54)));
  EXPECT_EQ(Call("StartInterPhone"), CVariant(int32_t(-54)));
  EXPECT_EQ(Call("Snapshot"), CVariant(int32_t(-54)));
  EXPECT_EQ(Call("StartRecord"), CVariant(int32_t(-54)));
  // Has no result to compare; Call() itself checks that the method goes through without a grid.
  Call("StopVideo");
  EXPECT_EQ(Call("GetDownloadPercent"), CVariant(-1.0f)) << "no search session";
  EXPECT_EQ(Call("StopDownloadRecFile"), CVariant(int32_t(-1)));
  EXPECT_EQ(Call("GetRecFileList"), CVariant("{\"ret\":-2}"));
  EXPECT_EQ(Call("CloseSearch", {CVariant(""), CVariant(int32_t(0))}), CVariant(int32_t(-254)));
}

TEST_F(Dispatch, ConfigTypesAndDeviceStateOfOtherTypes) {
  MakeWindow();
  // No device has been opened here. Types 1 and 7 give an empty text, while type 2 gives a JSON
  // answer even so, so a caller can't treat all types alike.
  EXPECT_EQ(Call("GetDeviceConfig", {CVariant(int32_t(1)), CVariant(int32_t(0))}), CVariant(""));
  EXPECT_EQ(Call("GetDeviceConfig", {CVariant(int32_t(7)), CVariant(int32_t(0))}), CVariant(""));
  EXPECT_EQ(Call("GetDeviceConfig", {CVariant(int32_t(2)), CVariant(int32_t(0))}), CVariant("{\"ret\":1}"));
  EXPECT_EQ(Call("SetDeviceConfig", {CVariant(int32_t(1)), CVariant("<a/>")}), CVariant(int32_t(-254)));
  EXPECT_EQ(Call("SetDeviceConfig", {CVariant(int32_t(5)), CVariant("<a/>")}), CVariant(int32_t(-1)));
  // -1 means that there is nothing to report on: first a state kind that is not served, then a
  // served kind with a device id that no pane holds. It differs from 0, which a pane that holds
  // the device but does not play gives.
  EXPECT_EQ(Call("GetDeviceState", {CVariant(int32_t(3)), CVariant("x"), CVariant(int32_t(1))}), CVariant(int32_t(-1)));
  EXPECT_EQ(Call("GetDeviceState", {CVariant(int32_t(1)), CVariant("x"), CVariant(int32_t(1))}), CVariant(int32_t(-1)));
  // A value outside the range is moved to a valid one instead of being refused: 0 reads back as 1
  // and 12 as 7.
  Call("SetPlayWndModel", {CVariant(int32_t(0))});
  EXPECT_EQ(Call("GetPlayWndModel"), CVariant(int32_t(1)));
  Call("SetPlayWndModel", {CVariant(int32_t(12))});
  EXPECT_EQ(Call("GetPlayWndModel"), CVariant(int32_t(7)));
}

// Record folders the recorder cannot use: one that does not exist, a read-only file system and
// a full one (64 KiB of tmpfs, which the camera's 200 kbit/s fill within seconds).
enum class eRecordFolder { Missing, ReadOnly, Full };
// The two codes are separate because a failure can come after a good start. On the full disk
// StartRecord answers 0 and the writer fails later with -155; the other two folders refuse at
// once, so both codes are -153.
struct RecordFailureCase {
  const char* pszName;
  eRecordFolder eFolder;
  int32_t iStartResult;  // of StartRecord
  int32_t iFailure;      // the code whose text the pane shows
};

// Takes its parameter through WithParamInterface because Dispatch already derives from the test
// base class, which must not be inherited twice.
class RecordFailure : public Dispatch, public ::testing::WithParamInterface<RecordFailureCase> {
 protected:
  void TearDown() override {
    // The panes and their writers stop before the file system goes.
    Dispatch::TearDown();
    // Detaching works even while a file on the mount is still open. It has to happen here because
    // m_folder is destroyed after TearDown and must not have a mounted file system below it by
    // then.
    if (!m_strMount.empty()) umount2(m_strMount.c_str(), MNT_DETACH);
  }
  // The folder of the case; empty when a file system cannot be mounted here.
  std::string MakeFolder(eRecordFolder eFolder) {
    // Needs no mount, so this case runs without root too. The parent folders are missing as well,
    // so creating just the last one would not make the path usable.
    if (eFolder == eRecordFolder::Missing) return m_folder.Path() + "/no/such/folder";
    std::string strMount = m_folder.Path() + "/small";
    std::filesystem::create_directories(strMount);
    const char* pszOptions = "size=64k";
    unsigned long ulFlags = eFolder == eRecordFolder::ReadOnly ? MS_RDONLY : 0;
    if (mount("tmpfs", strMount.c_str(), "tmpfs", ulFlags, pszOptions) != 0) return {};
    // Remembered only after the mount succeeded, so TearDown unmounts nothing that was not
    // mounted.
    m_strMount = strMount;
    return strMount;
  }
  // Kind 2 of GetDeviceState asks about recording: 1 while the player records, 0 when it does not.
  int32_t RecordingState() {
    return Call("GetDeviceState", {CVariant(int32_t(2)), CVariant(ControlTest::kDeviceId), CVariant(int32_t(1))})
        .GetInt32();
  }

  // The mount point TearDown has to undo; empty while nothing is mounted.
  std::string m_strMount;
};

TEST_P(RecordFailure, ReachesTheStateAndThePaneWithItsReason) {
  const RecordFailureCase& c = GetParam();
  const std::string strFolder = MakeFolder(c.eFolder);
  if (strFolder.empty()) {
    const char* pszCi = std::getenv("CI");
    // On a CI machine a missing mount fails the test, so that these cases cannot drop out
    // unnoticed behind a skip. Elsewhere, where root is not expected, they are skipped.
    if (pszCi != nullptr && std::string(pszCi) == "true") FAIL() << "tmpfs cannot be mounted: " << std::strerror(errno);
    GTEST_SKIP() << "tmpfs cannot be mounted here (needs root): " << std::strerror(errno);
  }
  StartDevice();
  MakeWindow();
  EXPECT_EQ(Call("StartVideo", VideoArguments(ControlTest::kDeviceId)), CVariant(int32_t(0)));
  CPlayerWindow* pPane = m_pGrid->pane(0);
  // What the player posts to the window waits in the fake view's queue until somebody runs it. The
  // wait therefore runs the queue on each pass; without that the pane would not get to playing.
  ASSERT_TRUE(WaitFor([&] {
    m_view.m_queue.Run();
    return pPane->isPlaying();
  }));
  LumiraViewModule::instance().setRecordFolder(strFolder);
  // Through the dispatch method: the start's answer, and the state once the writer failed.
  EXPECT_EQ(Call("StartRecord"), CVariant(c.iStartResult));
  // Where the start was refused this holds at once. On the full disk it takes the writer's
  // failure: 200 kbit/s are 25,000 bytes a second, so 65,536 bytes last under three seconds, well
  // inside the 60-second bound.
  EXPECT_TRUE(WaitFor([&] { return RecordingState() == 0; }, 60000)) << "no recording is reported that is not there";
  // Ends the attempt made through dispatch, so that the button press below makes a start of its
  // own.
  Call("StopRecord");
  // Through the pane's record button: the mark goes off and the notice says why.
  pPane->onButton(kRecordButtonId);
  // Nothing fires timers in the fake view, so the test ticks by hand for as long as the button is
  // on. It is a tick that notices the writer's failure on the full disk and turns the button off;
  // with a refused start there may be nothing to tick.
  EXPECT_TRUE(WaitFor([&] {
    if (pPane->isRecordButtonOn()) pPane->onTimer(kRecordTimerId);
    return !pPane->isRecordButtonOn();
  }, 60000));
  EXPECT_EQ(pPane->recordIndicator(), 0);
  EXPECT_EQ(RecordingState(), 0);
  EXPECT_TRUE(pPane->isNoticeVisible());
  // Compared with the text function and not with a literal, so the wording may change without
  // touching the test as long as the pane picks the right code.
  EXPECT_EQ(pPane->lastRecordFailure(), recordFailureText(c.iFailure, 0));
  // A usable folder records again.
  LumiraViewModule::instance().setRecordFolder(m_folder.Path());
  EXPECT_EQ(Call("StartRecord"), CVariant(int32_t(0)));
  EXPECT_EQ(RecordingState(), 1);
  Call("StopRecord");
}

// The last argument turns the case name into the test's suffix, such as ReadOnlyFileSystem.
// GoogleTest accepts letters, digits and underscores there and wants the names unique.
INSTANTIATE_TEST_SUITE_P(
    Folders, RecordFailure,
    ::testing::Values(RecordFailureCase{"NoSuchFolder", eRecordFolder::Missing, -153, -153},
                      RecordFailureCase{"ReadOnlyFileSystem", eRecordFolder::ReadOnly, -153, -153},
                      RecordFailureCase{"FullFileSystem", eRecordFolder::Full, 0, -155}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Follows one pane from connecting to stopped. The steps build on each other, for example the
// indicator history and the number of delivered states, so a step put in between can shift later
// expectations.
TEST_F(Dispatch, StartVideoPlaysAndAClickDeliversTheState) {
  StartDevice();
  MakeWindow();
  std::vector<StateNotification> vecStates;
  m_pControl->setScriptStateCallback([&](const StateNotification& state) { vecStates.push_back(state); });
  EXPECT_EQ(Call("StartVideo", VideoArguments(ControlTest::kDeviceId)), CVariant(int32_t(0)));
  CPlayerWindow* pPane = m_pGrid->pane(0);
  // A pane is busy from the start call on, while isPlaying() turns true later. Both checks come
  // before the queue is run for the first time, so the pane still shows its connecting text.
  ASSERT_TRUE(pPane->isBusy());
  EXPECT_EQ(pPane->statusText(), "Connecting...");
  ASSERT_TRUE(WaitFor([&] {
    m_view.m_queue.Run();
    return pPane->isPlaying();
  }));
  EXPECT_FALSE(pPane->isStatusVisible());
  // The controller is tested for null first because it appears only once the pane plays, and it
  // needs some more time after that to be ready.
  ASSERT_TRUE(WaitFor([&] { return pPane->ptz() != nullptr && pPane->ptz()->isReady(); })) << "status 1 makes the PTZ controller";
  // The id is written in lower case although the pane was started with capitals: device ids match
  // without regard to case.
  EXPECT_EQ(Call("GetDeviceState", {CVariant(int32_t(1)), CVariant("lumira-cam-1"), CVariant(int32_t(1))}), CVariant(int32_t(1)));
  EXPECT_EQ(Call("StartSound"), CVariant(int32_t(0)));
  // A snapshot of the current pane lands in the snapshot folder under the pane's name.
  ASSERT_TRUE(WaitFor([&] { return Call("Snapshot") == CVariant(int32_t(0)); })) << "once a picture was decoded";
  EXPECT_TRUE(pPane->isNoticeVisible());
  int iJpegs = 0;
  // The prefix joins the device id and the name "cam" given to StartVideo; rfind with position 0
  // is a starts-with test.
  for (const auto& entry : std::filesystem::directory_iterator(Call("GetSnapshotPath").GetText()))
    if (entry.path().filename().string().rfind("LUMIRA-CAM-1_cam_Cam01_", 0) == 0 && entry.path().extension() == ".jpg") ++iJpegs;
  EXPECT_EQ(iJpegs, 1);
  EXPECT_EQ(Call("StartRecord"), CVariant(int32_t(0)));
  // The refused second start must leave the first recording alone, and the state read next is
  // still 1.
  EXPECT_EQ(Call("StartRecord"), CVariant(int32_t(-1))) << "already recording";
  EXPECT_EQ(Call("GetDeviceState", {CVariant(int32_t(2)), CVariant(ControlTest::kDeviceId), CVariant(int32_t(1))}),
            CVariant(int32_t(1)));
  Call("StopRecord");
  EXPECT_EQ(Call("GetDeviceState", {CVariant(int32_t(2)), CVariant(ControlTest::kDeviceId), CVariant(int32_t(1))}),
            CVariant(int32_t(0)));
  // The pane's record button: on starts the recording and the 50 ms indicator timer, each tick
  // reads the player's recording flag again, off stops the recording and the timer.
  auto recording = [&] {
    return Call("GetDeviceState", {CVariant(int32_t(2)), CVariant(ControlTest::kDeviceId), CVariant(int32_t(1))});
  };
  ControlTest::CFakePaneView& paneView = *m_view.m_vecPanes[0];
  EXPECT_TRUE(paneView.m_bButtons) << "a pane with a player shows its buttons";
  pPane->onButton(kRecordButtonId);
  EXPECT_TRUE(pPane->isRecordButtonOn());
  ASSERT_EQ(paneView.m_timers.count(kRecordTimerId), 1u);
  EXPECT_EQ(paneView.m_timers.at(kRecordTimerId), 50);
  EXPECT_EQ(recording(), CVariant(int32_t(1)));
  pPane->onTimer(kRecordTimerId);
  EXPECT_EQ(pPane->recordIndicator(), 1);
  // Stopping through dispatch leaves the button on and its timer running, so the next tick shows
  // 0, and the tick after a new StartRecord shows 1 again.
  Call("StopRecord");
  pPane->onTimer(kRecordTimerId);
  EXPECT_EQ(pPane->recordIndicator(), 0) << "the tick follows the player's flag";
  Call("StartRecord");
  pPane->onTimer(kRecordTimerId);
  // Three ticks gave three entries: 1 while recording, 0 after StopRecord, 1 after StartRecord.
  // Pressing the button added none by itself.
  EXPECT_EQ(paneView.m_vecIndicators, (std::vector<int32_t>{1, 0, 1}));
  // The same button id switches both ways; as the button is on, this press turns it off.
  pPane->onButton(kRecordButtonId);
  EXPECT_FALSE(pPane->isRecordButtonOn());
  EXPECT_EQ(paneView.m_timers.count(kRecordTimerId), 0u);
  EXPECT_EQ(paneView.m_vecIndicators.back(), 0);
  EXPECT_EQ(recording(), CVariant(int32_t(0))) << "off stops the recording";
  Call("SetStreamType", {CVariant(int32_t(0))});
  // A second device id goes to the next free pane.
  EXPECT_EQ(Call("StartVideo", VideoArguments("OTHER-CAM")), CVariant(int32_t(0)));
  EXPECT_TRUE(m_pGrid->pane(1)->isBusy());
  // The method returns nothing, hence the empty variant. The limit stays at 5 when 3 is asked for,
  // and 8 is taken.
  EXPECT_EQ(Call("SetConnectMaxCount", {CVariant(int32_t(3))}), CVariant());
  EXPECT_EQ(pPane->player()->connectAttemptLimit(), 5) << "below 5 is ignored";
  Call("SetConnectMaxCount", {CVariant(int32_t(8))});
  EXPECT_EQ(pPane->player()->connectAttemptLimit(), 8);

  // Pressing and releasing at the same point makes a click on the first pane. The state reaches
  // the callback once the queue has run, and a click gives one notification, not one for each
  // half.
  m_pGrid->select(100, 100);
  m_pGrid->release(100, 100);
  m_view.m_queue.Run();
  ASSERT_EQ(vecStates.size(), 1u);
  EXPECT_EQ(vecStates[0], (StateNotification{1, 0, 1, 0, ControlTest::kDeviceId, 1}));

  // A null registration through dispatch stops the calls.
  EXPECT_EQ(Call("SetStateCallBack", {CVariant(int32_t(0)), CVariant(int32_t(0))}), CVariant(int32_t(0)));
  // The same release and queue run as before, now with no callback registered, so the count has to
  // stay at 1.
  m_pGrid->release(100, 100);
  m_view.m_queue.Run();
  EXPECT_EQ(vecStates.size(), 1u);

  // A pane stopped while its record button is on turns the button and its timer off.
  pPane->onButton(kRecordButtonId);
  EXPECT_EQ(recording(), CVariant(int32_t(1)));
  // Stopping by device id must also clear what the button started: a timer left running would tick
  // on a pane that has no player.
  Call("StopVideoEx", {CVariant("LUMIRA-cam-1"), CVariant(int32_t(1))});
  EXPECT_FALSE(pPane->isBusy());
  EXPECT_FALSE(pPane->isRecordButtonOn());
  EXPECT_EQ(paneView.m_timers.count(kRecordTimerId), 0u);
  EXPECT_EQ(paneView.m_vecIndicators.back(), 0);
  EXPECT_FALSE(paneView.m_bButtons);
  EXPECT_EQ(pPane->deviceId(), ControlTest::kDeviceId) << "the device id stays after a stop";
  Call("StopAllVideo");
  EXPECT_FALSE(m_pGrid->pane(1)->isBusy());
}

// Ends the program when the step it guards has not come back by the deadline: a hung call on the
// test's thread cannot fail the test any other way.
class CWatchdog {
 public:
  CWatchdog(std::string strStep, std::chrono::seconds deadline)
      : m_thread([this, strStep = std::move(strStep), deadline] {
          std::unique_lock<std::mutex> lock(m_mutex);
          // The predicate is tested before the first wait too, so a step that finished before this
          // thread got going is not missed, and a spurious wake-up does not end the wait early.
          if (m_done.wait_for(lock, deadline, [this] { return m_bDone; })) return;
          std::fprintf(stderr, "watchdog: %s did not come back within %lld s\n", strStep.c_str(),
                       static_cast<long long>(deadline.count()));
          std::fflush(stderr);
          // Leaves at once without running destructors or exit handlers, which could block on the
          // same hung threads. It does not promise to write out buffered output, hence the flush
          // before it.
          std::_Exit(1);
        }) {}
  ~CWatchdog() {
    {
      // The flag is set under the lock so that the waiting thread cannot test it, miss the change
      // and then sleep through the notification.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bDone = true;
    }
    m_done.notify_all();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_bDone = false;
  // Must stay the last member: the thread starts in its initializer and uses the mutex, the
  // condition and the flag at once, so these have to be constructed before it.
  std::thread m_thread;
};

TEST_F(Dispatch, StopAllVideoOfThirtySixPlayingPanesDoesNotWaitOutTheThreadsPause) {
  // Each pane's player and PTZ thread run their body on one pass in six and pause between. The
  // pause is ten minutes here, so every thread sits in it once its first pass has made the pane
  // play; StopAllVideo (on the window thread) must wake them, not wait the pause out.
  StartDevice();
  MakeWindow();
  // Set before the first StartVideo, so the panes' threads meet the long pause from their start.
  // Waiting out even one pause would take 600 s, ten times the watchdog's deadline.
  Technic::GThread::s_iPauseMs = 10 * 60 * 1000;
  // The same device id is used throughout: a repeated start does not reuse the pane that already
  // plays it but takes a free one, until all are filled.
  for (int32_t i = 0; i < kPaneCount; ++i)
    ASSERT_EQ(Call("StartVideo", VideoArguments(ControlTest::kDeviceId)), CVariant(int32_t(0))) << "pane " << i;
  ASSERT_TRUE(WaitFor(
      [&] {
        m_view.m_queue.Run();
        for (int32_t i = 0; i < kPaneCount; ++i) {
          CPlayerWindow* pPane = m_pGrid->pane(i);
          if (!pPane->isPlaying() || pPane->ptz() == nullptr || !pPane->ptz()->isReady()) return false;
        }
        return true;
      },
      60000))
      << "all 36 panes play with their PTZ controllers";
  const auto started = std::chrono::steady_clock::now();
  {
    // The block ends right after the call, so the watchdog's destructor releases it there and the
    // deadline covers StopAllVideo alone, not the checks that follow.
    CWatchdog watchdog("StopAllVideo of 36 playing panes", std::chrono::seconds(60));
    Call("StopAllVideo");
  }
  // The time is printed for information and not compared; the watchdog's 60 s is the bound that
  // fails the run.
  std::printf("StopAllVideo of 36 playing panes: %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - started)
                                         .count()));
  for (int32_t i = 0; i < kPaneCount; ++i) {
    EXPECT_FALSE(m_pGrid->pane(i)->isBusy()) << "pane " << i;
    EXPECT_EQ(m_pGrid->pane(i)->player(), nullptr) << "pane " << i;
  }
}

// A camera that goes away mid-stream: its device stops (a killed camera: its links close) or goes
// silent (a stopped camera: the links stay and bring nothing). Without a click, the state callback
// reports the pane as no longer playing and the pane says why; a camera that sends again plays
// again and is reported so. The panes run on a clock of the test's own, moved while no frame comes.
enum class eCameraGone { Stopped, Silent };
struct CameraGoneCase {
  const char* pszName;
  eCameraGone eGone;
};
// Runs the same loss twice, with links that close and with links that stay open but bring nothing;
// what the user and the callback see must be the same.
class CameraGone : public Dispatch, public ::testing::WithParamInterface<CameraGoneCase> {};

TEST_P(CameraGone, TheStateCallbackAndThePaneReportTheLoss) {
  const CameraGoneCase& c = GetParam();
  StartDevice();
  ControlTest::CManualClock clock;
  // With this clock a pause in the frames grows only when the test moves the time, so a slow
  // machine cannot cause a loss by itself.
  MakeWindow(clock.Clock());
  std::vector<StateNotification> vecStates;
  m_pControl->setScriptStateCallback([&](const StateNotification& state) { vecStates.push_back(state); });
  // The lost pane need not be the current one.
  Call("SetCurWndIndex", {CVariant(int32_t(5))});
  EXPECT_EQ(Call("StartVideo", VideoArguments(ControlTest::kDeviceId)), CVariant(int32_t(0)));
  CPlayerWindow* pPane = m_pGrid->pane(0);
  // Playing alone is not enough to go on: the camera must also have sent frames, so that the loss
  // below happens in mid-stream.
  ASSERT_TRUE(WaitFor([&] {
    m_view.m_queue.Run();
    return pPane->isPlaying() && Device().State().qwFramesSent.load() > 0;
  }));
  EXPECT_TRUE(vecStates.empty()) << "a pane that starts playing is not a change to report";
  if (c.eGone == eCameraGone::Stopped)
    Device().Stop();
  else
    Device().Faults().bSilentPreview = true;
  // Each pass moves the pane's time by one second, so a timeout of some seconds is reached after
  // as many passes instead of in real time. Later passes may run beyond the limit, yet the loss
  // has to be reported once.
  ASSERT_TRUE(WaitFor([&] {
    clock.llTickMs += 1000;
    m_view.m_queue.Run();
    return !vecStates.empty();
  })) << "the loss reaches the state callback";
  ASSERT_EQ(vecStates.size(), 1u);
  // The first field carries the playing state: 0 here for the loss, and 1 in the second
  // notification when the camera is back.
  EXPECT_EQ(vecStates[0], (StateNotification{0, 0, 0, 1, ControlTest::kDeviceId, 1}));
  EXPECT_FALSE(pPane->isPlaying());
  EXPECT_TRUE(pPane->isStatusVisible());
  EXPECT_EQ(pPane->statusText(), "Receive video data failed") << "not a small \"Loading......\"";
  // The answer is 0 and not -1: the pane still holds the device, it just does not play.
  EXPECT_EQ(Call("GetDeviceState", {CVariant(int32_t(1)), CVariant(ControlTest::kDeviceId), CVariant(int32_t(1))}),
            CVariant(int32_t(0)));
  EXPECT_EQ(pPane->ptz(), nullptr);
  // A stopped device is not started again in this test, so only the silent camera can show the
  // return.
  if (c.eGone != eCameraGone::Silent) return;
  Device().Faults().bSilentPreview = false;
  // The clock is left standing here, so no new timeout can add a further report while the frames
  // come back.
  ASSERT_TRUE(WaitFor([&] {
    m_view.m_queue.Run();
    return vecStates.size() == 2;
  })) << "the camera's return reaches the state callback";
  EXPECT_EQ(vecStates[1], (StateNotification{1, 0, 0, 1, ControlTest::kDeviceId, 1}));
  EXPECT_FALSE(pPane->isStatusVisible());
  EXPECT_TRUE(WaitFor([&] { return pPane->ptz() != nullptr; })) << "playing again makes the PTZ controller";
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraGone,
                         ::testing::Values(CameraGoneCase{"Stopped", eCameraGone::Stopped},
                                           CameraGoneCase{"Silent", eCameraGone::Silent}),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Talk-back on a PC without a sound input (ALSA given a configuration with no device): the camera
// said yes before the SDK found no input; it is told to stop again and leaves talk mode, and
// StartInterPhone says that talk-back did not start.
TEST_F(Dispatch, TalkWithoutSoundInputLeavesTheCameraOutOfTalkMode) {
  const std::string strAlsa = m_folder.Path() + "/no-sound-devices.conf";
  // The temporary stream closes at the end of the statement, so the file is complete before ALSA
  // is pointed at it.
  std::ofstream(strAlsa) << "\n";
  // Must be set before StartInterPhone looks for an input: ALSA then reads this empty
  // configuration in place of the system's and finds no device.
  setenv("ALSA_CONFIG_PATH", strAlsa.c_str(), 1);
  StartDevice();
  MakeWindow();
  EXPECT_EQ(Call("StartVideo", VideoArguments(ControlTest::kDeviceId)), CVariant(int32_t(0)));
  CPlayerWindow* pPane = m_pGrid->pane(0);
  ASSERT_TRUE(WaitFor([&] {
    m_view.m_queue.Run();
    return pPane->isPlaying();
  }));
  EXPECT_EQ(Call("StartInterPhone"), CVariant(int32_t(-1)));
  // The stop reaches the camera over the network after the call has returned, so the test waits
  // for the second action before it compares the order, start first and stop second.
  EXPECT_TRUE(WaitFor([&] { return Device().State().TalkActions().size() == 2; }));
  EXPECT_EQ(Device().State().TalkActions(), (std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(Device().State().IsTalking()) << "the camera left talk mode";
  EXPECT_FALSE(pPane->player()->isTalking());
  unsetenv("ALSA_CONFIG_PATH");
}

TEST_F(Dispatch, LongTextsAreRefusedNeverCut) {
  StartDevice();
  MakeWindow();
  std::vector<CVariant> vecArguments = VideoArguments(ControlTest::kDeviceId);
  // One argument is changed in a set that otherwise starts a video, so the refusal can come only
  // from the long text. The device id and the token get the same treatment below.
  vecArguments[3] = CVariant(std::string(16, 'p'));
  EXPECT_EQ(Call("StartVideo", vecArguments), CVariant(int32_t(-1))) << "a 16-byte password";
  vecArguments = VideoArguments(std::string(38, 'd').c_str());
  EXPECT_EQ(Call("StartVideo", vecArguments), CVariant(int32_t(-1))) << "a 38-byte device id";
  vecArguments = VideoArguments(ControlTest::kDeviceId);
  vecArguments[7] = CVariant(std::string(128, 't'));
  EXPECT_EQ(Call("StartVideo", vecArguments), CVariant(int32_t(-1))) << "a 128-byte token";
  // The texts are checked before a pane is taken, so a refused start leaves pane 0 free.
  EXPECT_FALSE(m_pGrid->pane(0)->isBusy());
  // The session methods refuse with -254 where StartVideo gives -1, and no session may be left
  // over, as the count at the end shows.
  EXPECT_EQ(Call("OpenSearch", {CVariant(ControlTest::kDeviceId), CVariant(int32_t(1)), CVariant("admin"),
                                CVariant(std::string(16, 'p')), CVariant("127.0.0.1"), CVariant(int32_t(1)), CVariant("")}),
            CVariant(int32_t(-254)));
  EXPECT_EQ(Call("OpenDevice", {CVariant(ControlTest::kDeviceId), CVariant(int32_t(1)), CVariant("admin"), CVariant("admin"),
                                CVariant("127.0.0.1"), CVariant(int32_t(1)), CVariant(std::string(128, 't'))}),
            CVariant(int32_t(-254)));
  EXPECT_EQ(WmPhoneManageService::instance().sessionCount(), 0u);
}

TEST_F(Dispatch, SearchAndDownloadThroughTheMethods) {
  StartDevice();
  Device().State().SetRecordings({P2PSim::CP2PSimState::MakeRecording("/rec/d.dat", 1, 50'000)});
  EXPECT_EQ(Call("OpenSearch", {CVariant(ControlTest::kDeviceId), CVariant(int32_t(1)), CVariant("admin"), CVariant("admin"),
                                CVariant("127.0.0.1"), CVariant(int32_t(1)), CVariant("")}),
            CVariant(int32_t(0)));
  EXPECT_EQ(Call("SearchRecFile", {CVariant("2026-12-01 00:00:00"), CVariant("2026-12-02 00:00:00"), CVariant(int32_t(0xFF))}),
            CVariant(int32_t(0)));
  // SearchRecFile only starts the search. The list is polled until its text begins with ret 1,
  // which marks a result that has arrived.
  ASSERT_TRUE(WaitFor([&] { return Call("GetRecFileList").GetText().rfind("{\"ret\":1,", 0) == 0; }));
  EXPECT_EQ(Call("DownloadRecFile", {CVariant("/rec/d.dat")}), CVariant(int32_t(1)));
  ASSERT_TRUE(WaitFor([&] { return Call("GetDownloadPercent") == CVariant(100.0f); }));
  const std::string strDownloads = Call("GetDownloadPath").GetText();
  EXPECT_EQ(strDownloads, m_folder.Path() + "/data/LumiraView/Download");
  // The local file takes the last part of the camera's path, and at 100 percent it already has its
  // full 50,000 bytes.
  EXPECT_EQ(std::filesystem::file_size(strDownloads + "/d.dat"), 50'000u);
  EXPECT_EQ(Call("CloseSearch", {CVariant(""), CVariant(int32_t(0))}), CVariant(int32_t(0)));
  EXPECT_EQ(Call("StopDownloadRecFile"), CVariant(int32_t(-1))) << "after CloseSearch";
}

// A download into a disk that fills up (64 KiB of tmpfs for a 1 MB record): the write that fails
// ends the download with its error, which GetDownloadPercent reports as -153 and never as 100,
// also after the record end and the link's end; the cut file is not left as the record.
TEST_F(Dispatch, ADownloadIntoAFullDiskEndsWithItsErrorNeverAsDone) {
  StartDevice();
  Device().State().SetRecordings({P2PSim::CP2PSimState::MakeRecording("/rec/big.dat", 1, 1'000'000)});
  const std::string strSmall = m_folder.Path() + "/small";
  std::filesystem::create_directories(strSmall);
  // The small disk is visible to the thread that runs this lambda, so the calls that open the file
  // and the checks on it have to stay inside; from outside, the folder looks empty. An ASSERT in
  // here leaves the lambda, not the test.
  const bool bMounted = ControlTest::RunOnPrivateTmpfs(strSmall, 64 * 1024, [&] {
    EXPECT_EQ(Call("OpenSearch", {CVariant(ControlTest::kDeviceId), CVariant(int32_t(1)), CVariant("admin"),
                                  CVariant("admin"), CVariant("127.0.0.1"), CVariant(int32_t(1)), CVariant("")}),
              CVariant(int32_t(0)));
    EXPECT_EQ(Call("SearchRecFile", {CVariant("2026-12-01 00:00:00"), CVariant("2026-12-02 00:00:00"), CVariant(int32_t(0xFF))}),
              CVariant(int32_t(0)));
    ASSERT_TRUE(WaitFor([&] { return Call("GetRecFileList").GetText().rfind("{\"ret\":1,", 0) == 0; }));
    m_pControl->setFolderPicker([&]() -> std::optional<std::string> { return strSmall; });
    Call("SetDownloadPath");
    // Counted before the download, so a return to this number later shows that the download's own
    // link has closed.
    const int iLinksBefore = Device().ConnectionCount(2);
    ASSERT_EQ(Call("DownloadRecFile", {CVariant("/rec/big.dat")}), CVariant(int32_t(1)));
    // Keeps each value that was polled, so a 100 that shows up briefly between two errors is still
    // found by the count below.
    std::vector<float> vecSeen;
    // Stops at an error or at 100, so a download wrongly shown as finished fails at the next check
    // instead of running into the time limit. The disk holds 65,536 of 1,000,000 bytes, so the
    // failure comes at about 6.5 percent.
    ASSERT_TRUE(WaitFor([&] {
      vecSeen.push_back(Call("GetDownloadPercent").GetFloat());
      return vecSeen.back() < 0.0f || vecSeen.back() >= 100.0f;
    }));
    EXPECT_EQ(vecSeen.back(), -153.0f) << "the full disk ends the download with the error";
    // The transfer ends (the control stops it); what the link's end and any late data bring
    // changes nothing.
    EXPECT_TRUE(WaitFor([&] {
      vecSeen.push_back(Call("GetDownloadPercent").GetFloat());
      return Device().ConnectionCount(2) == iLinksBefore;
    }));
    EXPECT_EQ(Call("GetDownloadPercent"), CVariant(-153.0f));
    EXPECT_EQ(std::count_if(vecSeen.begin(), vecSeen.end(), [](float f) { return f >= 100.0f; }), 0)
        << "never shown as finished";
    EXPECT_FALSE(std::filesystem::exists(strSmall + "/big.dat")) << "no cut file under the record's name";
    // Once space is there again the next download runs whole.
    Device().State().SetRecordings({P2PSim::CP2PSimState::MakeRecording("/rec/small.dat", 1, 20'000)});
    // These 20,000 bytes fit only if the space of the cut file was given back, so the download
    // also proves that its remains are gone.
    EXPECT_EQ(Call("SearchRecFile", {CVariant("2026-12-01 00:00:00"), CVariant("2026-12-02 00:00:00"), CVariant(int32_t(0xFF))}),
              CVariant(int32_t(0)));
    // Waits for the new name and not just for ret 1, which the list of the earlier search could
    // still give.
    ASSERT_TRUE(WaitFor([&] { return Call("GetRecFileList").GetText().find("small.dat") != std::string::npos; }));
    EXPECT_EQ(Call("DownloadRecFile", {CVariant("/rec/small.dat")}), CVariant(int32_t(1)));
    EXPECT_TRUE(WaitFor([&] { return Call("GetDownloadPercent") == CVariant(100.0f); }));
    EXPECT_EQ(std::filesystem::file_size(strSmall + "/small.dat"), 20'000u);
  });
  // False means that the lambda did not run and nothing was checked, so the result is a failure on
  // CI and a skip elsewhere.
  if (!bMounted) {
    const char* pszCi = std::getenv("CI");
    if (pszCi != nullptr && std::string(pszCi) == "true") FAIL() << "tmpfs cannot be mounted: " << std::strerror(errno);
    GTEST_SKIP() << "tmpfs cannot be mounted here (needs root): " << std::strerror(errno);
  }
}

TEST_F(Dispatch, FoldersComeFromConfigDatAndThePickerWritesThem) {
  const std::string strBase = m_folder.Path() + "/data/LumiraView";
  EXPECT_EQ(Call("GetRecordPath"), CVariant(strBase + "/Rec"));
  EXPECT_EQ(Call("GetSnapshotPath"), CVariant(strBase + "/SnapshotPath"));
  EXPECT_TRUE(std::filesystem::is_directory(strBase + "/Rec")) << "made at construction";
  std::optional<std::string> picked = m_folder.Path() + "/picked";
  // Captures the variable by reference, so resetting it later turns the same picker into one that
  // the user cancelled.
  m_pControl->setFolderPicker([&] { return picked; });
  Call("SetRecordPath");
  Call("SetDownloadPath");
  picked.reset();
  Call("SetSnapshotPath");  // cancelled: nothing changes
  std::ifstream file(strBase + "/config.dat");
  std::string strText((std::istreambuf_iterator<char>(file)), {});
  // Only the two picked folders are written. The snapshot folder has no line, because a default
  // stays out of the file and a cancelled pick writes nothing.
  EXPECT_EQ(strText, "[Path]\nRecPath=" + m_folder.Path() + "/picked\nDownload=" + m_folder.Path() + "/picked\n");
  // A second control built while the first still lives: it gets the picked folder from the file
  // and not from the first control's memory.
  CTestLumiraView second;
  EXPECT_EQ(second.GetRecordPath(), m_folder.Path() + "/picked") << "read at the next construction";
  EXPECT_EQ(second.GetSnapshotPath(), strBase + "/SnapshotPath");
}

TEST_F(Dispatch, SafetyOptionsAsTables) {
  const struct {
    eControlInterface eInterface;
    uint32_t dwResult, dwEnabled;
  } kGets[] = {{eControlInterface::eDispatch, kS_OK, 1},           {eControlInterface::ePersistStreamInit, kS_OK, 2},
               {eControlInterface::ePersistPropertyBag, kS_OK, 2}, {eControlInterface::ePersistStorage, kS_OK, 2},
               {eControlInterface::ePersistMemory, kS_OK, 2},      {eControlInterface::eOleObject, kE_NOINTERFACE, 0},
               {eControlInterface::eNotImplemented, kE_NOINTERFACE, 0}};
  for (const auto& c : kGets) {
    // Starts at 9, a value no row expects, so a call that leaves the enabled options unwritten is
    // noticed, also where the interface is refused.
    uint32_t dwSupported = 0, dwEnabled = 9;
    EXPECT_EQ(m_pControl->getInterfaceSafetyOptions(c.eInterface, &dwSupported, &dwEnabled), c.dwResult);
    // Bit 1 stands for untrusted callers and bit 2 for untrusted data, together 3. The supported
    // mask is the same for each interface, even a refused one; the enabled part tells them apart.
    EXPECT_EQ(dwSupported, 3u);
    EXPECT_EQ(dwEnabled, c.dwEnabled);
  }
  uint32_t dwOne = 0;
  EXPECT_EQ(m_pControl->getInterfaceSafetyOptions(eControlInterface::eDispatch, nullptr, &dwOne), kE_POINTER);
  EXPECT_EQ(m_pControl->getInterfaceSafetyOptions(eControlInterface::eDispatch, &dwOne, nullptr), kE_POINTER);
  const struct {
    eControlInterface eInterface;
    uint32_t dwMask, dwOptions, dwResult;
  } kSets[] = {{eControlInterface::eDispatch, 3, 3, kE_FAIL},          {eControlInterface::ePersistPropertyBag, 2, 2, kS_OK},
               {eControlInterface::ePersistPropertyBag, 1, 1, kE_FAIL}, {eControlInterface::eOleObject, 0, 0, kS_OK},
               {eControlInterface::eOleObject, 1, 1, kE_FAIL},          {eControlInterface::eDispatch, 1, 1, kS_OK}};
  // Has to run before the table of sets, whose last row switches the control to untrusted callers;
  // after that a native callback is refused.
  EXPECT_TRUE(m_pControl->setNativeStateCallback(nullptr)) << "an in-process host may register";
  // The rows share one control, so their order counts. Asking dispatch for both bits fails first,
  // and the last row then asks for bit 1 alone and succeeds, which is the state the checks below
  // rely on.
  for (const auto& c : kSets)
    EXPECT_EQ(m_pControl->setInterfaceSafetyOptions(c.eInterface, c.dwMask, c.dwOptions), c.dwResult);
  EXPECT_TRUE(m_pControl->servesUntrustedCallers());
  EXPECT_FALSE(m_pControl->setNativeStateCallback([](int32_t, int32_t, int32_t, int32_t, const char16_t*, int32_t) {}))
      << "no native callback once untrusted callers are served";
}

}  // namespace
