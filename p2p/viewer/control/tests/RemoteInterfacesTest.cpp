// The pane's interfaces of a live player and a PTZ controller: the defaults a player gets for
// what it does not implement, the fixed answers of the controller's unnamed slots, and the live
// player's forwards to its pane player before and after it is open.

#include <gtest/gtest.h>

#include <functional>

#include "VideoSurface.h"
#include "WmPhoneRemoteLivePlayer.h"
#include "WmPhoneRemotePTZ.h"

namespace {

using namespace LumiraView;

// A zeroed login with an id that no test camera uses, so the objects built from it have no session
// behind them.
Technic::DeviceLoginRecord NoCameraLogin() {
  Technic::DeviceLoginRecord login{};
  login.setDeviceId("IFACE-NO-CAMERA");
  return login;
}

// One call through an interface and its expected result. The call is stored as a function, so it
// runs when the table is worked through and not when the table is built.
struct SlotCase {
  const char* pszSlot;
  std::function<int32_t()> call;
  int32_t iResult;
};

// Uses the non-fatal check, so one wrong slot does not hide the ones after it. The cases run in
// table order, which matters where several of them write to the same variable.
void RunSlots(const std::vector<SlotCase>& vecCases) {
  for (const auto& c : vecCases) EXPECT_EQ(c.iResult, c.call()) << c.pszSlot;
}

// Empty on purpose: these classes compile only while each method of the interface has a default
// body. A method made pure virtual would show up here as a build error.
class CBarePlayer : public RemoteLivePlayerInterface {};
class CBarePtz : public RemotePTZInterface {};

// The defaults are not uniform: most calls answer 0, the reserved slots answer 1 and the
// unsupported ones -556. The calls go through a reference to the interface, as a pane would make
// them.
TEST(RemoteInterfaceDefaults, APlayerThatImplementsNothing) {
  CBarePlayer player;
  RemoteLivePlayerInterface& p = player;
  // A value that no default returns, so a getter that wrote anything would be noticed below.
  int32_t iOut = 77;
  RunSlots({
      {"getChannel", [&] { return p.getChannel(); }, 0},
      {"openAndPlay", [&] { return p.openAndPlay(); }, 0},
      {"start", [&] { return p.start(); }, 0},
      {"play", [&] { return p.play(); }, 0},
      {"slot 23", [&] { return p.reserved23(); }, 1},
      {"snapshot", [&] { return p.snapshot("x.jpg", "JPG"); }, 0},
      {"getBrightness", [&] { return p.getBrightness(&iOut); }, 0},
      {"slot 38", [&] { return p.notSupported38(); }, -556},
      {"slot 41", [&] { return p.notSupported41(); }, -556},
      {"slot 46", [&] { return p.notSupported46(); }, -556},
      {"zoomIn", [&] { return p.zoomIn(); }, 0},
      {"soundOn", [&] { return p.soundOn(); }, 0},
      {"isSoundOn", [&] { return int32_t(p.isSoundOn()); }, 0},
      {"slot 59", [&] { return int32_t(p.reserved59()); }, 1},
  });
  EXPECT_EQ(77, iOut) << "a default getter writes nothing";
  EXPECT_STREQ("", p.loginRecord().szDeviceId);
  // The two values the interface keeps for the pane.
  p.setOwnerValue(-5);
  p.setUserValue(0x7FFFFFFF);
  EXPECT_EQ(-5, p.getOwnerValue());
  EXPECT_EQ(0x7FFFFFFF, p.getUserValue());
}

// Starting and stopping succeed with 0 even without an implementation, while the movement, zoom
// and numbered commands answer -556.
TEST(RemoteInterfaceDefaults, AControllerThatImplementsNothing) {
  CBarePtz ptz;
  RemotePTZInterface& p = ptz;
  RunSlots({
      {"start", [&] { return p.start(); }, 0},
      {"stop", [&] { return int32_t(p.stop()); }, 0},
      {"stopMove", [&] { return p.stopMove(); }, -556},
      {"up", [&] { return p.up(5); }, -556},
      {"move22 one speed", [&] { return p.move22(3); }, -556},
      {"zoomIn", [&] { return p.zoomIn(); }, -556},
      {"numbered18", [&] { return p.numbered18(2); }, -556},
      {"slot 40", [&] { return p.command40(); }, -556},
      {"reset", [&] { return p.reset(); }, -556},
      {"slot 57", [&] { return p.command57(); }, -556},
  });
}

// Here the slots are overridden, so -556 no longer appears. A command that needs the camera gives
// -1 without a session, and the other slots answer 0 or -1 although no session exists.
TEST(PtzControllerSlots, UnnamedSlotsAndCommandsWithoutASession) {
  WmPhoneRemotePTZ ptz(NoCameraLogin(), 1);
  RemotePTZInterface& p = ptz;
  RunSlots({
      // No camera session: every command fails.
      {"stopMove", [&] { return p.stopMove(); }, -1},
      {"move21", [&] { return p.move21(4, 2); }, -1},
      {"move24 one speed", [&] { return p.move24(4); }, -1},
      {"numbered16", [&] { return p.numbered16(1); }, -1},
      {"reset", [&] { return p.reset(); }, -1},
      // The fixed answers.
      {"slot 26", [&] { return p.command26(); }, 0},
      {"slot 27", [&] { return p.command27(); }, 0},
      {"slot 31", [&] { return p.command31(); }, -1},
      {"slot 47", [&] { return p.command47(); }, -1},
      {"slot 49", [&] { return p.command49(); }, 0},
      {"slot 51", [&] { return p.command51(); }, 0},
      {"slot 52", [&] { return p.command52(); }, -1},
      {"slot 57", [&] { return p.command57(); }, -1},
  });
}

class LivePlayerForwards : public ::testing::Test {
 protected:
  // Has to stay ahead of the reference below, which is bound to it; members are initialized in the
  // order of declaration.
  WmPhoneRemoteLivePlayer player{NoCameraLogin(), 3};
  RemoteLivePlayerInterface& p = player;
  int32_t iOut = -1, iOut2 = -1;
};

// The order of the checks shows in the two refusals: a value of 101 is out of range and gives -58
// even though the player is closed, while 50 passes the range check and then fails with -56 for
// the wrong state. Invalidating and asking for the stream type work without an open player.
TEST_F(LivePlayerForwards, BeforeThePanePlayerIsOpenTheyGiveWrongState) {
  RunSlots({
      {"pause", [&] { return p.pause(); }, -56},
      {"closeOutput", [&] { return p.closeOutput(); }, -56},
      {"play", [&] { return p.play(); }, -56},
      {"setBrightness", [&] { return p.setBrightness(50); }, -56},
      {"setBrightness 101", [&] { return p.setBrightness(101); }, -58},
      {"getContrast", [&] { return p.getContrast(&iOut); }, -56},
      {"getPictureSize", [&] { return p.getPictureSize(&iOut, &iOut2); }, -56},
      {"getVideoValue", [&] { return p.getVideoValue(&iOut); }, -56},
      {"zoomIn", [&] { return p.zoomIn(); }, -56},
      {"zoomToRect", [&] { return p.zoomToRect(0, 0, 50, 50); }, -56},
      {"zoomOut", [&] { return p.zoomOut(); }, -56},
      {"zoomReset", [&] { return p.zoomReset(); }, -56},
      {"setAudioLevel", [&] { return p.setAudioLevel(40); }, -56},
      {"setAudioLevel 101", [&] { return p.setAudioLevel(101); }, -58},
      {"getAudioLevel", [&] { return p.getAudioLevel(&iOut); }, -56},
      {"snapshot", [&] { return p.snapshot("/tmp/none.jpg", "JPG"); }, -56},
      {"invalidate", [&] { return p.invalidate(); }, 0},
      {"getStreamType", [&] { return p.getStreamType(&iOut); }, 0},
  });
  // The same variable was passed to several getters above; the stream type is the last case in the
  // table, so the value left is its own.
  EXPECT_EQ(2, iOut) << "the stream type at construction";
  EXPECT_EQ(3, p.getChannel());
  p.setChannel(4);
  EXPECT_EQ(4, p.getChannel());
  EXPECT_STREQ("IFACE-NO-CAMERA", p.loginRecord().szDeviceId);
}

TEST_F(LivePlayerForwards, OnceOpenTheyReachTheVideoPlayer) {
  ASSERT_EQ(0, player.panePlayer().open());
  IVideoPlayer& video = player.panePlayer().decoding().video();
  // Pairs the setter and getter of the interface with the getter of the video player underneath.
  // Reading the value on both sides catches a forward wired to the wrong property, for instance
  // hue in place of saturation.
  const struct {
    const char* pszName;
    int32_t (RemoteLivePlayerInterface::*set)(int32_t);
    int32_t (RemoteLivePlayerInterface::*get)(int32_t*);
    int32_t (IVideoPlayer::*read)() const;
  } kPicture[] = {
      {"brightness", &RemoteLivePlayerInterface::setBrightness, &RemoteLivePlayerInterface::getBrightness,
       &IVideoPlayer::getBrightness},
      {"contrast", &RemoteLivePlayerInterface::setContrast, &RemoteLivePlayerInterface::getContrast,
       &IVideoPlayer::getContrast},
      {"hue", &RemoteLivePlayerInterface::setHue, &RemoteLivePlayerInterface::getHue, &IVideoPlayer::getHue},
      {"saturation", &RemoteLivePlayerInterface::setSaturation, &RemoteLivePlayerInterface::getSaturation,
       &IVideoPlayer::getSaturation},
  };
  for (const auto& c : kPicture) {
    EXPECT_EQ(0, (p.*c.set)(73)) << c.pszName;
    EXPECT_EQ(73, (video.*c.read)()) << c.pszName;
    // Cleared first, or the value left by the previous property would pass for an answer.
    iOut = -1;
    EXPECT_EQ(0, (p.*c.get)(&iOut)) << c.pszName;
    EXPECT_EQ(73, iOut) << c.pszName;
    EXPECT_EQ(-58, (p.*c.set)(101)) << c.pszName;
    EXPECT_EQ(73, (video.*c.read)()) << c.pszName << ": unchanged by a refused value";
  }
  // No picture yet: the zoom answers are the video player's own.
  EXPECT_EQ(-56, p.zoomIn());
  EXPECT_EQ(-56, p.zoomToRect(0, 0, 50, 50));
  // Resetting the zoom succeeds without a picture, unlike the two calls that have to compute an
  // area.
  EXPECT_EQ(0, p.zoomReset());
  // State through the decoding player: stopped, playing, paused, closed.
  const struct {
    const char* pszStep;
    std::function<int32_t()> step;
    int32_t iResult;
    int32_t iState;
  } kSteps[] = {
      {"opened", [] { return 0; }, 0, 1},
      {"pause while stopped", [&] { return p.pause(); }, -56, 1},
      {"play", [&] { return p.play(); }, 0, 3},
      {"pause", [&] { return p.pause(); }, 0, 2},
      {"closeOutput", [&] { return p.closeOutput(); }, 0, 1},
  };
  for (const auto& s : kSteps) {
    EXPECT_EQ(s.iResult, s.step()) << s.pszStep;
    // Cleared so that the state read is from this step and not from the last one.
    iOut = -1;
    EXPECT_EQ(0, p.getVideoValue(&iOut)) << s.pszStep;
    EXPECT_EQ(s.iState, iOut) << s.pszStep;
  }
  EXPECT_EQ(-56, p.getPictureSize(&iOut, &iOut2)) << "the video is closed";
}

// Whoever is handed a frame has to release it, even when it is not shown. The release function may
// be null, in which case there is nothing to give back.
void IgnorePresent(void*, const VideoSurfaceFrame* pFrame) {
  if (pFrame->pfnRelease != nullptr) pFrame->pfnRelease(pFrame->pOpaque);
}
void IgnoreClear(void*) {}

TEST_F(LivePlayerForwards, AttachWindowTakesTheSurfaceAndItsWholeArea) {
  const VideoSurfaceSink sink{&IgnorePresent, &IgnoreClear};
  // The sink is a local of this test, so the registration is ended before the test returns.
  VideoSurfaceHandle hSurface = VideoSurface_Register(&sink, nullptr);
  ASSERT_NE(0u, hSurface);
  const struct {
    const char* pszCase;
    int32_t iWidth, iHeight;  // told by the surface; -2: never told
    int32_t aiRect[4];
  } kCases[] = {
      {"never told its size", -2, -2, {0, 0, 0, 0}},
      {"352 x 288", 352, 288, {0, 0, 352, 288}},
      {"hidden", 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : kCases) {
    if (c.iWidth != -2) ASSERT_EQ(1, VideoSurface_SetSize(hSurface, c.iWidth, c.iHeight));
    // A rectangle that none of the cases expects. Zeros afterwards therefore prove that attaching
    // wrote the area, and 352 x 288 must come out as (0, 0, 352, 288).
    p.setDisplayRect(9, 9, 9, 9);
    p.attachWindow(hSurface);
    const int32_t* pRect = player.panePlayer().displayRect();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.aiRect[i], pRect[i]) << c.pszCase << " value " << i;
  }
  VideoSurface_Unregister(hSurface);
}

}  // namespace
