/*
 * Runs H.264 and MJPEG frames through the player and checks the pictures its callback delivers,
 * then checks how decoder workers share players and start and end their threads. The decoding
 * tests set a callback, open the player, queue a frame and call decodeOne() on the test's own
 * thread, so the log can be read straight after. Where a worker thread decodes instead, the tests
 * poll with WaitUntil or hold the callback on a condition. The callback gets its log or gate as an
 * integer address, so that object has to outlive the decoding.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "DecoderPool.h"
#include "H264VideoPlayer.h"
#include "KestoTestEnvironment.h"
#include "ViewerMediaTestSupport.h"
#include "ViewerResult.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// What the decode callback delivered, picture by picture.
struct CallbackLog {
  // Guards the three vectors, which grow together: index i in each belongs to the same picture.
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> vecPictures;
  std::vector<DecodedPictureInfo> vecInfos;
  std::vector<int32_t> vecContexts;
  std::atomic<int> iCount{0};

  // Static, because the player takes a plain function and an integer that carries the log's
  // address. The picture is copied, so the tests can compare it after the callback has returned.
  static void record(uintptr_t userValue, const uint8_t* pData, uint32_t size, const DecodedPictureInfo* pInfo,
                     int32_t context) {
    auto* pLog = reinterpret_cast<CallbackLog*>(userValue);
    std::lock_guard<std::mutex> lock(pLog->mutex);
    pLog->vecPictures.emplace_back(pData, pData + size);
    pLog->vecInfos.push_back(*pInfo);
    pLog->vecContexts.push_back(context);
    // Counted last, so whoever sees the number n also finds n pictures stored.
    ++pLog->iCount;
  }
};

// ffmpeg's own decode of the concatenated units, as planar 4:2:0 frames.
std::vector<uint8_t> FfmpegPlanes(const std::vector<AccessUnit>& vecUnits, const ScratchFolder& folder) {
  std::vector<uint8_t> vecStream;
  for (const AccessUnit& unit : vecUnits) vecStream.insert(vecStream.end(), unit.vecBytes.begin(), unit.vecBytes.end());
  WriteFile(folder.File("in.h264"), vecStream);
  // The command's output is not looked at here; the caller compares the size of the result with 50
  // frames instead.
  RunCommand("ffmpeg -v error -y -i '" + folder.File("in.h264") + "' -f rawvideo -pix_fmt yuv420p '" +
             folder.File("out.yuv") + "' 2>&1");
  return ReadFile(folder.File("out.yuv"));
}

// Queues and decodes one unit at a time, so the queue does not fill up. Each call numbers from 1
// and spaces the timestamps by 40,000 us: the third unit gets 120,000. It returns void because
// ASSERT_EQ needs that, and a failed assertion leaves this function but not the calling test.
void DecodeAll(H264VideoPlayer& player, const std::vector<AccessUnit>& vecUnits) {
  uint32_t dwSequence = 1;
  for (const AccessUnit& unit : vecUnits) {
    AVData frame;
    FillFrame(frame, unit.vecBytes, unit.bKey, dwSequence, dwSequence * 40'000ull);
    ++dwSequence;
    ASSERT_EQ(0, player.inputFrame(frame));
    player.decodeOne();
  }
}

struct PlanesCase {
  const char* pszName;
  uint16_t wWidth;
  uint16_t wHeight;
  bool bShortStartCodes;
};

class DecodedPlanes : public ::testing::TestWithParam<PlanesCase> {};

}  // namespace

TEST_P(DecodedPlanes, CallbackPlanesAreBitExactWithFfmpeg) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg (package ffmpeg)");
  const PlanesCase& c = GetParam();
  std::vector<AccessUnit> vecUnits = EncodedUnits(c.wWidth, c.wHeight);
  ASSERT_EQ(50u, vecUnits.size());
  // Converted before the reference is made, so ffmpeg and the player get the same bytes.
  if (c.bShortStartCodes) vecUnits = WithShortStartCodes(vecUnits);
  ScratchFolder folder;
  const std::vector<uint8_t> vecReference = FfmpegPlanes(vecUnits, folder);
  const std::size_t frameBytes = static_cast<std::size_t>(c.wWidth) * c.wHeight * 3 / 2;
  ASSERT_EQ(50 * frameBytes, vecReference.size());

  H264VideoPlayer player;
  player.setRealTime(true);
  const int32_t iContext = 77;
  CallbackLog log;
  player.setDecodeCallBack(reinterpret_cast<uintptr_t>(&log), &CallbackLog::record, &iContext);
  ASSERT_EQ(0, player.open());
  DecodeAll(player, vecUnits);
  ASSERT_EQ(50u, log.vecPictures.size());
  for (std::size_t i = 0; i < log.vecPictures.size(); ++i) {
    ASSERT_EQ(frameBytes, log.vecPictures[i].size()) << i;
    EXPECT_EQ(0, std::memcmp(vecReference.data() + i * frameBytes, log.vecPictures[i].data(), frameBytes)) << i;
    EXPECT_EQ(c.wWidth, log.vecInfos[i].width);
    EXPECT_EQ(c.wHeight, log.vecInfos[i].height);
    EXPECT_EQ(5, log.vecInfos[i].format);
    // The frame's timestamp comes back divided by 90 with the fraction cut: 40,000 / 90 = 444 for
    // the first picture, 2,000,000 / 90 = 22,222 for the last.
    EXPECT_EQ(static_cast<int32_t>((i + 1) * 40'000 / 90), log.vecInfos[i].time);
    EXPECT_EQ(25, log.vecInfos[i].frameRate);
    EXPECT_EQ(77, log.vecContexts[i]);
  }
  EXPECT_EQ(50, player.getLastFrameSequence());
  EXPECT_EQ(50 * 40'000, player.getLastFrameTime());
  int32_t iWidth = 0, iHeight = 0;
  player.getPictureSize(iWidth, iHeight);
  // Unlike the callback, which reports the visible size, this one is rounded up to whole 16-pixel
  // macroblocks: 200 x 120 becomes 208 x 128, while 176 x 144 stays as it is.
  EXPECT_EQ((c.wWidth + 15) / 16 * 16, iWidth);
  EXPECT_EQ((c.wHeight + 15) / 16 * 16, iHeight);
}

INSTANTIATE_TEST_SUITE_P(Streams, DecodedPlanes,
                         ::testing::Values(PlanesCase{"Qcif", 176, 144, false},
                                           PlanesCase{"Cropped200x120", 200, 120, false},
                                           // Valid streams written with 00 00 01 are shown too.
                                           PlanesCase{"ThreeByteStartCodes", 176, 144, true}),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A decoder cannot read a slice without its parameter sets, so the 24 predicted frames are
// consumed without a picture. The second group of 25 brings its own sets and decodes completely.
TEST(VideoDecoding, FramesBeforeTheFirstParameterSetAreDropped) {
  std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  ASSERT_EQ(50u, vecUnits.size());
  H264VideoPlayer player;
  CallbackLog log;
  player.setDecodeCallBack(reinterpret_cast<uintptr_t>(&log), &CallbackLog::record, nullptr);
  ASSERT_EQ(0, player.open());
  player.setQueueCapacity(100);
  // Predicted frames 1..24 first, then the second group from its key frame.
  DecodeAll(player, std::vector<AccessUnit>(vecUnits.begin() + 1, vecUnits.begin() + 25));
  EXPECT_EQ(0u, log.vecPictures.size());
  EXPECT_EQ(-1, player.getLastFrameSequence());
  DecodeAll(player, std::vector<AccessUnit>(vecUnits.begin() + 25, vecUnits.end()));
  EXPECT_EQ(25u, log.vecPictures.size());
}

TEST(VideoDecoding, ParameterSetBehindOtherUnitsIsFound) {
  std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  ASSERT_FALSE(vecUnits.empty());
  // An access unit delimiter and three SEI units (user data) in front of the key frame's SPS.
  std::vector<uint8_t> vecPrefix = {0, 0, 0, 1, 0x09, 0x10};
  // Each round adds 7 + 16 + 1 = 24 bytes. With the 6 bytes of the delimiter the SPS moves back by
  // 78, so a search that stops after the first unit or two would miss it.
  for (int i = 0; i < 3; ++i) {
    const uint8_t abySei[] = {0, 0, 0, 1, 0x06, 0x05, 0x11};
    vecPrefix.insert(vecPrefix.end(), abySei, abySei + sizeof abySei);
    vecPrefix.insert(vecPrefix.end(), 16, 0x42);  // uuid
    vecPrefix.push_back(0x80);
  }
  vecUnits[0].vecBytes.insert(vecUnits[0].vecBytes.begin(), vecPrefix.begin(), vecPrefix.end());
  H264VideoPlayer player;
  CallbackLog log;
  player.setDecodeCallBack(reinterpret_cast<uintptr_t>(&log), &CallbackLog::record, nullptr);
  ASSERT_EQ(0, player.open());
  DecodeAll(player, vecUnits);
  EXPECT_EQ(50u, log.vecPictures.size());
}

TEST(VideoDecoding, MjpegFramesDecodeToRgbAndBadOnesGiveNoPicture) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg (package ffmpeg)");
  ScratchFolder folder;
  ASSERT_EQ("", RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48 -frames:v 1 -q:v 2 '" +
                           folder.File("in.jpg") + "' 2>&1"));
  ASSERT_EQ("", RunCommand("ffmpeg -v error -y -i '" + folder.File("in.jpg") + "' -f rawvideo -pix_fmt rgb24 '" +
                           folder.File("in.rgb") + "' 2>&1"));
  const std::vector<uint8_t> vecJpeg = ReadFile(folder.File("in.jpg"));
  const std::vector<uint8_t> vecReference = ReadFile(folder.File("in.rgb"));
  ASSERT_EQ(64u * 48 * 3, vecReference.size());
  const std::vector<uint8_t> vecTruncated(vecJpeg.begin(), vecJpeg.begin() + vecJpeg.size() / 2);
  const std::vector<uint8_t> vecNotJpeg(vecJpeg.begin() + 2, vecJpeg.end());
  // The same picture claiming 60,000 x 60,000 pixels in its frame header: refused, not allocated.
  std::vector<uint8_t> vecHuge = vecJpeg;
  // Looks for the frame header marker, FF C0 or FF C1. Two length bytes and one precision byte
  // follow it, then height and width in two big-endian bytes each, hence i + 5 to i + 8; 0xEA60 is
  // 60,000. The loop bound keeps these writes inside the vector.
  for (std::size_t i = 0; i + 8 < vecHuge.size(); ++i) {
    if (vecHuge[i] == 0xFF && (vecHuge[i + 1] == 0xC0 || vecHuge[i + 1] == 0xC1)) {
      vecHuge[i + 5] = 0xEA;
      vecHuge[i + 6] = 0x60;
      vecHuge[i + 7] = 0xEA;
      vecHuge[i + 8] = 0x60;
      break;
    }
  }
  // Fails if no marker was found, as the huge case would then be the ordinary picture.
  ASSERT_NE(vecJpeg, vecHuge);

  H264VideoPlayer player;
  CallbackLog log;
  player.setDecodeCallBack(reinterpret_cast<uintptr_t>(&log), &CallbackLog::record, nullptr);
  ASSERT_EQ(0, player.open());
  player.setQueueCapacity(10);
  // Good frames follow bad ones, so the table also shows that a failed decode leaves the player
  // able to decode the next picture.
  const struct {
    const std::vector<uint8_t>* pBytes;
    bool bPicture;
  } kFrames[] = {{&vecNotJpeg, false}, {&vecTruncated, false}, {&vecJpeg, true}, {&vecTruncated, false},
                 {&vecHuge, false}, {&vecJpeg, true}};
  uint32_t dwSequence = 1;
  for (const auto& f : kFrames) {
    AVData frame;
    FillFrame(frame, *f.pBytes, true, dwSequence++, 0, kCodecMjpeg);
    ASSERT_EQ(0, player.inputFrame(frame));
    EXPECT_EQ(f.bPicture, player.decodeOne()) << dwSequence - 1;
  }
  ASSERT_EQ(2u, log.vecPictures.size());
  EXPECT_EQ(8, log.vecInfos[0].format);
  EXPECT_EQ(64, log.vecInfos[0].width);
  EXPECT_EQ(48, log.vecInfos[0].height);
  // libjpeg and ffmpeg's decoder round differently: the pictures agree to a few levels.
  ASSERT_GE(log.vecPictures[0].size(), vecReference.size());
  double dDifference = 0;
  for (std::size_t i = 0; i < vecReference.size(); ++i) {
    dDifference += std::abs(int(vecReference[i]) - int(log.vecPictures[0][i]));
  }
  EXPECT_LT(dDifference / vecReference.size(), 3.0);
  EXPECT_EQ(6, player.getLastFrameSequence());
}

// One worker per processor, but at least 1 and at most 8: 0 processors still give 1, and 9 give 8.
TEST(DecoderPoolSize, WorkersPerProcessorCount) {
  const struct {
    int64_t llProcessors;
    int32_t iWorkers;
  } kCases[] = {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 8}, {9, 8}, {16, 8}, {64, 8}};
  for (const auto& c : kCases) EXPECT_EQ(c.iWorkers, DecoderPool::workerCountFor(c.llProcessors)) << c.llProcessors;
}

// The players are never opened, so this is about the counting alone. The first three take a worker
// each; the fourth meets a tie and goes to the first worker, which gives 2, 1, 1.
TEST(DecoderPoolLoad, PlayersGoToTheLeastLoadedWorker) {
  DecoderPool pool(3);
  H264VideoPlayer players[5];
  for (int i = 0; i < 4; ++i) pool.attach(&players[i]);
  EXPECT_EQ((std::vector<std::size_t>{2, 1, 1}), pool.load());
  pool.attach(&players[0]);  // already attached: stays
  EXPECT_EQ((std::vector<std::size_t>{2, 1, 1}), pool.load());
  // This player was attached second and sits on the second worker, which is then the least loaded
  // and gets players[4].
  pool.detach(&players[1]);
  EXPECT_EQ((std::vector<std::size_t>{2, 0, 1}), pool.load());
  pool.attach(&players[4]);
  EXPECT_EQ((std::vector<std::size_t>{2, 1, 1}), pool.load());
  // This includes players[1], already detached, which changes nothing. The pool is destroyed after
  // the players, so none may stay attached.
  for (auto& player : players) pool.detach(&player);
  EXPECT_EQ((std::vector<std::size_t>{0, 0, 0}), pool.load());
}

// A decode callback that holds the worker until the test lets it go.
struct HeldCallback {
  std::mutex mutex;
  std::condition_variable condition;
  bool bRelease = false;
  std::atomic<int> iEntered{0};

  // Counts the entry before blocking, so a test that sees iEntered rise knows the worker is inside
  // the callback. The predicate covers a release that comes before the wait as well as spurious
  // wake-ups.
  static void hold(uintptr_t userValue, const uint8_t*, uint32_t, const DecodedPictureInfo*, int32_t) {
    auto* pHeld = reinterpret_cast<HeldCallback*>(userValue);
    ++pHeld->iEntered;
    std::unique_lock<std::mutex> lock(pHeld->mutex);
    pHeld->condition.wait(lock, [pHeld] { return pHeld->bRelease; });
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      bRelease = true;
    }
    condition.notify_all();
  }
};

// Opens the player with a decode callback and queues the stream's first (key) frame.
static ::testing::AssertionResult OpenWithTheFirstFrame(H264VideoPlayer& player, uintptr_t userValue, DecodeCallback callback,
                                                 const std::vector<AccessUnit>& vecUnits) {
  // The callers hand the player to a pool or worker after this returns, so the frame is already
  // waiting when the thread looks. vecUnits must not be empty. The returned result carries the
  // reason to the caller's ASSERT_TRUE.
  player.setDecodeCallBack(userValue, callback, nullptr);
  if (player.open() != 0) return ::testing::AssertionFailure() << "open failed";
  AVData frame;
  FillFrame(frame, vecUnits[0].vecBytes, true, 1, 40'000);
  if (player.inputFrame(frame) != 0) return ::testing::AssertionFailure() << "the first frame was refused";
  return ::testing::AssertionSuccess();
}

TEST(DecoderPoolLoad, AttachingAndCountingDoNotWaitForADecode) {
  std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  DecoderPool pool(1);
  HeldCallback held;
  H264VideoPlayer busy;
  H264VideoPlayer other;
  ASSERT_TRUE(OpenWithTheFirstFrame(busy, reinterpret_cast<uintptr_t>(&held), &HeldCallback::hold, vecUnits));
  pool.attach(&busy);
  ASSERT_TRUE(WaitUntil([&] { return held.iEntered.load() == 1; }));
  // The worker is inside a decode: the pool must still answer and take another player.
  std::atomic<bool> bDone{false};
  std::vector<std::size_t> vecLoad;
  // The calls run on their own thread, so a pool that blocks holds up that thread and not the
  // test, which can still release the worker.
  std::thread caller([&] {
    pool.attach(&other);
    vecLoad = pool.load();
    bDone = true;
  });
  // Kept in a variable instead of asserted: leaving the test with the thread unjoined would end
  // the program. The join also makes it right to read vecLoad afterwards.
  bool bAnswered = WaitUntil([&] { return bDone.load(); });
  held.release();
  caller.join();
  EXPECT_TRUE(bAnswered) << "the pool waited for the worker's decode";
  EXPECT_EQ((std::vector<std::size_t>{2}), vecLoad);
  pool.detach(&busy);
  pool.detach(&other);
  EXPECT_EQ((std::vector<std::size_t>{0}), pool.load());
}

// The worker's "DecoderThread" runs exactly while the worker has players; the last removal
// waits for the thread's end.
TEST(DecoderPoolThread, RunsFromTheFirstPlayerToTheLast) {
  DecoderWorker worker;
  Technic::GThread& thread = worker.thread();
  EXPECT_EQ("DecoderThread", thread.info().strName);
  // The state is 0 before the first start, 1 while the thread runs and 2 once it has ended; the
  // steps below never bring it back to 0.
  EXPECT_EQ(0, thread.info().state.load());
  EXPECT_FALSE(thread.isRunning());
  H264VideoPlayer first;
  H264VideoPlayer second;
  const struct {
    const char* pszStep;
    bool bAdd;
    H264VideoPlayer* pPlayer;
    bool bRunning;
  } kSteps[] = {
      {"first player", true, &first, true},   {"second player", true, &second, true},
      {"one of two left", false, &first, true}, {"last left", false, &second, false},
      {"back again", true, &second, true},    {"gone again", false, &second, false},
  };
  for (const auto& step : kSteps) {
    if (step.bAdd) {
      worker.add(step.pPlayer);
    } else {
      worker.remove(step.pPlayer);
    }
    // No waiting here: start and stop are done when add and remove return.
    EXPECT_EQ(step.bRunning, thread.isRunning()) << step.pszStep;
    EXPECT_EQ(step.bRunning ? 1 : 2, thread.info().state.load()) << step.pszStep;
  }
}

// A decode callback that takes its own player off the worker it runs on.
struct SelfRemovingCallback {
  DecoderWorker* pWorker = nullptr;
  H264VideoPlayer* pPlayer = nullptr;
  std::atomic<int> iCalls{0};

  // The first call removes the player; the second, after the player was added again, leaves that
  // to the test.
  static void removeSelf(uintptr_t userValue, const uint8_t*, uint32_t, const DecodedPictureInfo*, int32_t) {
    auto* pSelf = reinterpret_cast<SelfRemovingCallback*>(userValue);
    if (pSelf->iCalls++ == 0) pSelf->pWorker->remove(pSelf->pPlayer);
  }
};

TEST(DecoderPoolThread, APlayerRemovedOnTheThreadEndsItAndTheNextPlayerStartsItAgain) {
  std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  DecoderWorker worker;
  H264VideoPlayer player;
  SelfRemovingCallback callback;
  callback.pWorker = &worker;
  callback.pPlayer = &player;
  ASSERT_TRUE(
      OpenWithTheFirstFrame(player, reinterpret_cast<uintptr_t>(&callback), &SelfRemovingCallback::removeSelf, vecUnits));
  worker.add(&player);
  // The removal on the thread itself must not wait for that thread: it ends by itself.
  ASSERT_TRUE(WaitUntil([&] { return callback.iCalls.load() == 1 && !worker.thread().isRunning(); }));
  EXPECT_EQ(0u, worker.playerCount());
  // The next player starts a new thread, which decodes the queued frames.
  AVData frame;
  // The player stayed open and has decoded unit 0, so this frame needs no new key frame.
  FillFrame(frame, vecUnits[1].vecBytes, vecUnits[1].bKey, 2, 80'000);
  ASSERT_EQ(0, player.inputFrame(frame));
  worker.add(&player);
  EXPECT_TRUE(worker.thread().isRunning());
  EXPECT_TRUE(WaitUntil([&] { return callback.iCalls.load() == 2; })) << callback.iCalls.load();
  worker.remove(&player);
  EXPECT_FALSE(worker.thread().isRunning());
}

TEST(DecoderPoolPlay, PanesDecodeOnTheWorkersAndStopForgetsTheCallback) {
  std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  ASSERT_EQ(50u, vecUnits.size());
  constexpr int kPanes = 4;
  H264VideoPlayer players[kPanes];
  CallbackLog logs[kPanes];
  for (int p = 0; p < kPanes; ++p) {
    players[p].setRealTime(true);
    players[p].setTimestampPacing(true);
    players[p].setMaxDelay(0);  // shown as soon as decoded
    players[p].setDecodeCallBack(reinterpret_cast<uintptr_t>(&logs[p]), &CallbackLog::record, nullptr);
    ASSERT_EQ(0, players[p].open());
    ASSERT_EQ(0, players[p].play());
  }
  EXPECT_LT(0, players[0].playerId());
  EXPECT_NE(players[0].playerId(), players[1].playerId());
  uint32_t dwSequence = 1;
  for (const AccessUnit& unit : vecUnits) {
    for (int p = 0; p < kPanes; ++p) {
      AVData frame;
      FillFrame(frame, unit.vecBytes, unit.bKey, dwSequence, dwSequence * 40'000ull);
      // A full queue would drop; the consumer waits for room as a camera session's queue would.
      ASSERT_TRUE(WaitUntil([&] { return !players[p].isQueueFull(); }));
      ASSERT_EQ(0, players[p].inputFrame(frame));
    }
    ++dwSequence;
  }
  // The 50 pictures have to be through before stop(), which ends the callbacks and would leave the
  // count short.
  for (int p = 0; p < kPanes; ++p) {
    ASSERT_TRUE(WaitUntil([&] { return logs[p].iCount.load() == 50; })) << p << ": " << logs[p].iCount.load();
  }
  for (int p = 0; p < kPanes; ++p) EXPECT_EQ(0, players[p].stop());
  // Played again without a new callback: pictures, but no callback.
  ASSERT_EQ(0, players[0].play());
  // The first group again, from its key frame, numbered 100 to 124. Waiting for 124 below proves
  // that the last one was decoded, so a log still at 50 means the callback was really forgotten.
  for (uint32_t i = 0; i < 25; ++i) {
    AVData frame;
    FillFrame(frame, vecUnits[i].vecBytes, vecUnits[i].bKey, 100 + i, (100 + i) * 40'000ull);
    ASSERT_TRUE(WaitUntil([&] { return !players[0].isQueueFull(); }));
    ASSERT_EQ(0, players[0].inputFrame(frame));
  }
  ASSERT_TRUE(WaitUntil([&] { return players[0].getLastFrameSequence() == 124; }));
  EXPECT_EQ(50, logs[0].iCount.load());
  players[0].stop();
}
