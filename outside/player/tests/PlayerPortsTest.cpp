/*
 * Tests the player library through its exported C functions: which names it exports, how port
 * numbers are given out and refused, and what a stream port accepts. Port state belongs to the
 * library and outlives a test body, so each test closes and unlocks what it took; a port left
 * behind would shift the numbers the locking test expects. The sound test runs a whole stream
 * through: the recorder is installed, the port opened and played, data fed, and the shown pictures
 * compared only once all have arrived.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "MediaStreamFormat.h"
#include "PlayerTestSupport.h"

namespace {

using namespace PlayerTest;

// The functions that the desktop program, the record player, the client interface unit and the
// browser controls load from the library by name: all of them, and nothing else.
TEST(PlayerExports, AreExactlyTheFunctionsItsCallersLoad) {
  const std::set<std::string> expected = {
      "MP4Play_ChangeBright",
      "MP4Play_ChangeContrast",
      "MP4Play_CloseFile",
      "MP4Play_CloseStream",
      "MP4Play_ConvertToBmpFile",
      "MP4Play_Fast",
      "MP4Play_GetAbsoluteTime",
      "MP4Play_GetColor",
      "MP4Play_GetCurrentFrameNum",
      "MP4Play_GetFileHeadLength",
      "MP4Play_GetFileTime",
      "MP4Play_GetFileTotalFrames",
      "MP4Play_GetKeyFramePos",
      "MP4Play_GetLastError",
      "MP4Play_GetNextKeyFramePos",
      "MP4Play_GetPlayedTime",
      "MP4Play_GetSourceBufferRemain",
      "MP4Play_InputData",
      "MP4Play_LockNewPort",
      "MP4Play_OneByOne",
      "MP4Play_OneByOneBack",
      "MP4Play_OpenFile",
      "MP4Play_OpenStream",
      "MP4Play_Pause",
      "MP4Play_Play",
      "MP4Play_PlaySound",
      "MP4Play_RealeseDDraw",
      "MP4Play_RefreshPlay",
      "MP4Play_ResetSourceBufFlag",
      "MP4Play_ResetSourceBuffer",
      "MP4Play_RigisterDrawFun",
      "MP4Play_RigisterDrawFun_Ex",
      "MP4Play_SetDisplayCallBack",
      "MP4Play_SetDisplayRegion",
      "MP4Play_SetFileRefCallBack",
      "MP4Play_SetOverlayMode",
      "MP4Play_SetPicQuality",
      "MP4Play_SetPlayPos",
      "MP4Play_SetPlaySpeed",
      "MP4Play_SetRecordMarkCB",
      "MP4Play_SetSourceBufCallBack",
      "MP4Play_SetStreamOpenMode",
      "MP4Play_SetVolume",
      "MP4Play_Slow",
      "MP4Play_SnapBMP",
      "MP4Play_Stop",
      "MP4Play_StopSound",
      "MP4Play_ThrowBFrameNum",
      "MP4Play_UnlockPort",
  };
  // The address of a linked function leads back to the file it was loaded from, so the symbols
  // checked are those of the library this process really runs.
  Dl_info info{};
  ASSERT_NE(0, dladdr(reinterpret_cast<void*>(&MP4Play_Play), &info));
  int exitCode = -1;
  const std::string out =
      RunProgram({"/usr/bin/nm", "-D", "--defined-only", info.dli_fname}, exitCode);
  ASSERT_EQ(0, exitCode);
  std::set<std::string> functions;
  std::istringstream lines(out);
  std::string address, type, name;
  // Each line of a defined symbol has three fields: address, type letter and name. Only "T", a
  // global symbol in the code section, counts; exported data or weak symbols do not enter the
  // comparison.
  while (lines >> address >> type >> name) {
    if (type == "T") functions.insert(name);
  }
  EXPECT_EQ(expected, functions);
  // And each is found by name, as the callers bind them.
  void* pLibrary = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so null here means
  // the path names some other file. The handle still adds a reference, which dlclose gives back.
  ASSERT_NE(nullptr, pLibrary);
  for (const std::string& function : expected)
    EXPECT_NE(nullptr, dlsym(pLibrary, function.c_str())) << function;
  dlclose(pLibrary);
}

TEST(PlayerPorts, LockNewPortGivesTheLowestPortNeitherLockedNorOpen) {
  // Neither a valid port nor the -1 of a failed call, so an output left unwritten shows up.
  int32_t port = -7;
  ASSERT_EQ(1, MP4Play_LockNewPort(&port));
  EXPECT_EQ(0, port);
  ASSERT_EQ(1, MP4Play_LockNewPort(&port));
  EXPECT_EQ(1, port);
  ASSERT_EQ(1, MP4Play_OpenStream(2, nullptr, 0, 65536));
  ASSERT_EQ(1, MP4Play_LockNewPort(&port));
  // 0 and 1 are locked and 2 is open without a lock, so 3 is the next free number.
  EXPECT_EQ(3, port) << "an open port is not handed out";
  ASSERT_EQ(1, MP4Play_UnlockPort(0));
  ASSERT_EQ(1, MP4Play_LockNewPort(&port));
  // The search begins at the bottom again, not after the last number given out.
  EXPECT_EQ(0, port);
  EXPECT_EQ(0, MP4Play_LockNewPort(nullptr));
  // A locked port can be opened by the one who locked it.
  EXPECT_EQ(1, MP4Play_OpenStream(1, nullptr, 0, 65536));
  EXPECT_EQ(1, MP4Play_CloseStream(1));
  EXPECT_EQ(1, MP4Play_CloseStream(2));
  // Port 2 is absent because it was opened but never locked; closing it was enough.
  for (int32_t locked : {0, 1, 3}) EXPECT_EQ(1, MP4Play_UnlockPort(locked));

  // When every port is taken, -1.
  std::vector<int32_t> taken;
  while (MP4Play_LockNewPort(&port) == 1) taken.push_back(port);
  // Reaching the full count also proves that the closes and unlocks above freed their ports.
  EXPECT_EQ(static_cast<std::size_t>(MP4PLAY_MAX_PORTS), taken.size());
  EXPECT_EQ(-1, port);
  for (int32_t locked : taken) MP4Play_UnlockPort(locked);
}

TEST(PlayerPorts, PortNumbersOutsideTheRangeAreRefused) {
  // Valid ports run from 0 to MP4PLAY_MAX_PORTS - 1; these are the neighbours on both sides and
  // one far outside.
  for (int32_t bad : {-1, MP4PLAY_MAX_PORTS, 100000}) {
    SCOPED_TRACE(bad);
    uint32_t size = 100;
    uint8_t buffer[100];
    FramePos pos{};
    // Asked before any other call with this number, so the error comes from the number itself and
    // not from an earlier failure.
    EXPECT_EQ(MP4PLAY_ERR_BAD_PORT, MP4Play_GetLastError(bad));
    EXPECT_EQ(0, MP4Play_OpenStream(bad, nullptr, 0, 65536));
    EXPECT_EQ(0, MP4Play_OpenFile(bad, "/tmp/x"));
    EXPECT_EQ(0, MP4Play_InputData(bad, buffer, sizeof(buffer)));
    EXPECT_EQ(0, MP4Play_Play(bad, 0));
    EXPECT_EQ(0, MP4Play_SnapBMP(bad, buffer, &size, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, MP4Play_GetKeyFramePos(bad, 0, MP4PLAY_BY_TIME_MS, &pos));
    EXPECT_EQ(0, MP4Play_PlaySound(bad));
    EXPECT_EQ(0, MP4Play_UnlockPort(bad));
    // These two return amounts, not success flags, so 0 alone does not tell a refused port from an
    // empty one.
    EXPECT_EQ(0u, MP4Play_GetFileTime(bad));
    EXPECT_EQ(0u, MP4Play_GetSourceBufferRemain(bad));
  }
}

// Sound goes to one port at a time; with no sound device (as on build machines) the calls still
// succeed, the sound is dropped and the pictures are not disturbed.
TEST(PlayerPorts, SoundOfOnePortWithoutASoundDevice) {
  constexpr int32_t port = 7;
  EXPECT_EQ(0, MP4Play_PlaySound(port)) << "a closed port has no sound";
  CDisplayRecorder::Install(port);
  ASSERT_EQ(1, MP4Play_OpenStream(port, MediaStreamFormat::kFileHeaderTemplate, 19, 8192000));
  ASSERT_EQ(1, MP4Play_SetVolume(port, 0xFFFE));
  ASSERT_EQ(1, MP4Play_PlaySound(port));
  ASSERT_EQ(1, MP4Play_Play(port, 0));
  ASSERT_TRUE(Feed(port, TestMedia::BuildStream(H264().frames, {}, G711Audio()), 20480));
  ASSERT_TRUE(CDisplayRecorder::WaitForCount(port, kFrames));
  std::vector<uint32_t> sums;
  for (const auto& shown : CDisplayRecorder::Shown(port)) sums.push_back(shown.dwChecksum);
  // Equal lists mean the same pictures in the same order, with none lost or repeated while sound
  // was on.
  EXPECT_EQ(H264().checksums, sums);
  // Takes no port, since at most one has the sound.
  EXPECT_EQ(1, MP4Play_StopSound());
  EXPECT_EQ(1, MP4Play_CloseStream(port));
  EXPECT_EQ(1, MP4Play_RealeseDDraw());
}

TEST(PlayerPorts, SettingsThatOnlyPassThrough) {
  constexpr int32_t port = 8;
  ASSERT_EQ(1, MP4Play_OpenStream(port, nullptr, 0, 65536));
  EXPECT_EQ(1, MP4Play_SetOverlayMode(port, 1, 0x00FF00FF));
  EXPECT_EQ(1, MP4Play_SetPicQuality(port, 1));
  EXPECT_EQ(1, MP4Play_ThrowBFrameNum(port, 2));
  EXPECT_EQ(1, MP4Play_RigisterDrawFun_Ex(port, nullptr, 0));
  EXPECT_EQ(0, MP4Play_OneByOneBack(port)) << "stepping back needs a record file";
  EXPECT_EQ(0, MP4Play_SetPlayPos(port, 0.5f)) << "positions need a record file";
  // Reads the error left by the refused SetPlayPos just above.
  EXPECT_EQ(MP4PLAY_ERR_WRONG_ORDER, MP4Play_GetLastError(port));
  EXPECT_EQ(1, MP4Play_CloseStream(port));
}

}  // namespace
