/*
 * Exercises the cache that turns a loop key into an encoded video loop shared by pointer. KeyOf
 * makes small, distinct keys, Get returns a kept loop or encodes one, and the cache's counters
 * tell which of the two happened. What is dropped depends on the byte budget, and what comes back
 * without encoding also depends on who still holds a loop, so the tests control how long each
 * returned pointer lives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "CLoopCache.h"
#include "MediaTestSupport.h"

namespace {

using namespace DeviceSimMedia;
using DeviceSimMediaTest::SmallSettings;

// dwLook becomes the channel, which is enough to make two keys differ. The 50 frames are one
// key-frame interval.
VideoLoopKey KeyOf(uint32_t dwLook) {
  MediaSourceSettings settings = SmallSettings(dwLook);
  settings.dwLoopFrames = 50;
  return settings.LoopKey();
}

std::vector<uint8_t> AllBytes(const CEncodedLoop& loop) {
  std::vector<uint8_t> vecBytes;
  for (uint32_t i = 0; i < loop.FrameCount(); ++i) {
    const auto payload = loop.Payload(i);
    vecBytes.insert(vecBytes.end(), payload.begin(), payload.end());
  }
  return vecBytes;
}

TEST(LoopCache, ThreadsAskingAtOnceShareOneEncoding) {
  CLoopCache cache;
  std::vector<std::shared_ptr<const CEncodedLoop>> vecLoops(6);
  std::vector<std::thread> vecThreads;
  for (std::size_t i = 0; i < vecLoops.size(); ++i) {
    // Each thread writes its own element of a vector already at full size, so the vector needs no
    // lock; i is copied because the loop goes on changing it.
    vecThreads.emplace_back([&, i] { vecLoops[i] = cache.Get(KeyOf(1)); });
  }
  for (auto& thread : vecThreads) thread.join();
  ASSERT_NE(nullptr, vecLoops[0]);
  for (const auto& pLoop : vecLoops) EXPECT_EQ(vecLoops[0], pLoop);
  EXPECT_EQ(1u, cache.EncodeCount());
  EXPECT_EQ(50u, vecLoops[0]->FrameCount());
  EXPECT_EQ(1u, cache.CachedLoops());
  EXPECT_EQ(vecLoops[0]->MemoryBytes(), cache.CachedBytes());
}

TEST(LoopCache, BudgetDropsTheLeastRecentlyUsedAndReencodesTheSameBytes) {
  CLoopCache cache;
  std::vector<uint8_t> vecFirstBytes;
  uint64_t qwLoopBytes = 0;
  {
    // The block ends this pointer's life: with it still held, the later Get could return the same
    // loop without encoding.
    auto pFirst = cache.Get(KeyOf(1));
    ASSERT_NE(nullptr, pFirst);
    vecFirstBytes = AllBytes(*pFirst);
    qwLoopBytes = pFirst->MemoryBytes();
  }
  // Room for one loop and a half: keeping a second drops the first.
  cache.SetByteBudget(qwLoopBytes * 3 / 2);
  ASSERT_NE(nullptr, cache.Get(KeyOf(2)));
  EXPECT_EQ(1u, cache.CachedLoops());
  EXPECT_LE(cache.CachedBytes(), cache.ByteBudget());
  // Nobody holds the first loop any more, so it is encoded again, to the same bytes: record sizes
  // and offsets computed from the first encoding must still hold.
  auto pAgain = cache.Get(KeyOf(1));
  ASSERT_NE(nullptr, pAgain);
  EXPECT_EQ(3u, cache.EncodeCount());
  EXPECT_EQ(vecFirstBytes, AllBytes(*pAgain));
  EXPECT_LE(cache.CachedBytes(), cache.ByteBudget());
}

TEST(LoopCache, ADroppedLoopStillInUseIsTakenBack) {
  CLoopCache cache;
  auto pHeld = cache.Get(KeyOf(1));
  ASSERT_NE(nullptr, pHeld);
  cache.SetByteBudget(pHeld->MemoryBytes() * 3 / 2);
  ASSERT_NE(nullptr, cache.Get(KeyOf(2)));  // drops the held one from the cache
  // Equal pointers mean the live object was found again, so the count stays at one encoding for
  // each key.
  EXPECT_EQ(pHeld, cache.Get(KeyOf(1)));
  EXPECT_EQ(2u, cache.EncodeCount());
}

TEST(LoopCache, ZeroBudgetKeepsNothingButStillServes) {
  CLoopCache cache(0);
  auto pLoop = cache.Get(KeyOf(1));
  ASSERT_NE(nullptr, pLoop);
  EXPECT_EQ(0u, cache.CachedBytes());
  EXPECT_EQ(0u, cache.CachedLoops());
  cache.SetByteBudget(CLoopCache::kDefaultByteBudget);
  // The result is discarded, so the count of 1 shows the cache itself keeping the loop.
  cache.Get(KeyOf(2));
  EXPECT_EQ(1u, cache.CachedLoops());
  cache.Clear();
  EXPECT_EQ(0u, cache.CachedLoops());
  EXPECT_EQ(0u, cache.CachedBytes());
}

TEST(LoopCache, FailedEncodingIsReportedAndTriedAgain) {
  CLoopCache cache;
  VideoLoopKey key = KeyOf(1);
  key.dwLoopFrames = 75;  // not whole key-frame intervals
  std::string strError;
  EXPECT_EQ(nullptr, cache.Get(key, &strError));
  EXPECT_FALSE(strError.empty());
  EXPECT_EQ(nullptr, cache.Get(key));
  // Failed attempts count too, and the second one shows that a failure is not remembered.
  EXPECT_EQ(2u, cache.EncodeCount());
  EXPECT_EQ(0u, cache.CachedLoops());
}

}  // namespace
