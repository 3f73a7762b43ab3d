// N live streams (16, 64, 128) of about 4 Mbit/s each (1280x720 H.264 at 25 frames/s with G.711
// audio) from the virtual device in the same process, over loopback, into the frame callback of
// the exported API, beside a plain TCP copy of the very same messages: per stream one connection,
// a sender thread that paces and encodes the device's messages as the device does (one batch of
// the video frame and its audio frame every 40 ms) and a receiver thread that blocks in recv,
// cuts the messages by their media headers and looks at each item's send clock. The two alternate
// five times in one process, each round in the other order (the device's streams stay connected
// and silent while the copy runs, the copy's senders wait while the SDK runs), and the medians
// are reported.
//
// cpu_s_per_GB: CPU seconds of the receiving threads per GB of frame data delivered. For the copy
// those are its receiver threads; for the SDK every thread of the process but the device's
// senders, the copy's threads and the benchmark's own (so the SDK's timers and command sessions
// count too). ratio = SDK / copy. p50/p99: from the device's send clock to the callback (the
// copy: to the moment its receiver has cut the item out). wakeups_per_frame: voluntary context
// switches of those threads per frame delivered (a message carries a video and an audio frame,
// so 0.5 is one wake-up a message).
//
// BM_LiveStreamsUnpaced: the same streams sent as fast as the path allows, for throughput.
//
// Each round measures for 4 s of wall time after a 1.5 s warm-up; CI builds this program and does
// not run it. Run it pinned (taskset -c 0-7) on a machine as quiet as can be had.
//
// Figures on a machine shared with other builds (load average 15-57 on 8 cores), taskset -c 0-3,
// SDK / copy CPU per GB, three rounds, four runs each; "before" is the SDK with the keep-alive
// walk under its lock, and a poll and two receives per message:
//
//   streams | before: runs A-D         | after: runs A-D (min-max of rounds) | after: SDK s/GB
//        16 | 1.59, 1.55, 1.46, 1.51   | 1.31, 1.11, 1.29, 1.33 (1.00-1.55)  |   0.89-1.13
//        64 | 1.53, 1.53, 1.60, 1.59   | 1.38, 1.31, 1.28, 1.15 (1.12-1.65)  |   0.95-1.14
//       128 | 2.05, 1.95, 2.10, 1.69   | 1.19, 1.39, 1.15, 1.34 (1.11-1.70)  |   0.91-1.21
//
// The copy took 0.66-0.95 s/GB. p99 from send to callback, run C: after 0.29, 0.84, 2.6 ms,
// before 0.55, 1.15, 5.2 ms (the copy's own: 0.2-7.3 ms over the runs).
//
// Then the media header, the segment headers and the live descriptor read in place instead of
// through the serialiser, and no cast per frame; five rounds in alternating order, the copy's
// sender without Nagle's delay; three runs of each binary, one after the other (load 7-18):
//
//   streams | before: runs 1-3 (min-max of rounds)  | after: runs 1-3 (min-max of rounds)
//        16 | 1.48, 1.23, 1.38 (0.82-1.59)          | 1.24, 1.29, 1.27 (1.11-1.66)
//        64 | 1.22, 1.23, 1.16 (1.01-1.72)          | 1.06, 1.26, 1.27 (0.93-1.44)
//       128 | 1.30, 1.05, 1.37 (0.97-1.49)          | 1.12, 1.25, 1.02 (0.91-1.50)
//
// SDK s/GB after 0.96-1.27 (copy 0.75-1.11). p99 after 0.44-1.3 ms (16), 1.4-2.3 ms (64),
// 1.4-4.5 ms (128), beside the copy's own 0.41-0.69, 1.0-1.4 and 0.97-2.7 ms.
//
// On a quiet machine (load average under 2.3, taskset -c 0-7), three runs of the same code:
//
//   streams | ratio, runs 1-3 (min-max of rounds)        | SDK s/GB    | copy s/GB   | SDK p99
//        16 | 1.35, 1.39, 1.29 (0.87-1.56)               | 1.54-1.68   | 1.11-1.31   | 0.31-0.35 ms
//        64 | 1.12, 1.01       (0.84-1.70)               | 1.08-1.11   | 0.99-1.07   | 0.30 ms
//       128 | 1.11, 1.14       (0.88-1.28)               | 1.13-1.18   | 1.02-1.03   | 0.40-0.43 ms
//
// At 64 and 128 streams the SDK is within 1.2 of the copy; at 16 its CPU per GB rises by about
// 0.5 s where the copy's barely moves, which points at costs that do not grow with the streams
// weighing on an eighth of the bytes.
//
// That cost was the benchmark's: its own thread, which walks /proc/self/task for every thread's
// figures, was counted with the SDK and not with the copy. Per thread over 12 s at 16 streams:
// the SDK's timer, keep-alive and command threads 2.3 ms together, the benchmark's thread
// 15.8 ms (in and between the measured windows), each SDK receiver 6-22 ms. Strace and a profile
// show one receive and one wake-up per message on both sides. With the benchmark's thread left
// out, on a later machine (load under 0.3 before each run, taskset -c 0-7; the copy's own CPU
// per GB is higher there, 1.4-1.9 s), ratio per run:
//
//   streams | old and new binary alternating          | new, more runs      | SDK p99 (new)
//        16 | old 1.35 1.41 1.12 / new 1.10 0.98 0.90 | 0.94 1.08 1.07 0.80 | 0.4-0.6 ms
//        64 |                                         | 1.16 0.91           | 0.6-1.2 ms
//       128 |                                         | 0.93 1.01           | 0.7-0.8 ms
//
// Rounds within one run still spread from 0.63 to 1.60 (ratio_min, ratio_max): read the medians
// of several runs. Wake-ups per frame: 0.50 on both sides at 16 and 64 streams, 0.504 at 128.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchKit.h"
#include "CFramePacer.h"
#include "CLiveMediaSource.h"
#include "CLiveMessageEncoder.h"
#include "CLiveStreamService.h"
#include "CLoopCache.h"
#include "CVirtualDevice.h"
#include "KestoClient.h"

namespace {

constexpr uint32_t kLooks = 4;
constexpr uint32_t kStreamsPerLogin = 32;
constexpr int kRounds = 5;
constexpr auto kWarmUp = std::chrono::milliseconds(1500);
constexpr auto kMeasure = std::chrono::seconds(4);
constexpr const char* kCopySender = "copysend";
constexpr const char* kCopyReceiver = "copyrecv";

DeviceSimMedia::MediaSourceSettings StreamSettings(uint32_t dwChannel, bool bMain) {
  DeviceSimMedia::MediaSourceSettings st = bMain
                                               ? DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel)
                                               : DeviceSimMedia::MediaSourceSettings::SubStream(dwChannel);
  st.dwLook = dwChannel % kLooks;
  return st;
}

void WarmLoops() {
  static const bool bWarm = [] {
    std::vector<std::thread> vecThreads;
    for (uint32_t i = 0; i < kLooks; ++i)
      vecThreads.emplace_back(
          [i] { DeviceSimMedia::CLoopCache::Instance().Get(StreamSettings(i, true).LoopKey()); });
    for (auto& t : vecThreads) t.join();
    return true;
  }();
  (void)bWarm;
}

// CPU seconds and voluntary context switches (each one a sleep, so a wake-up) of this process's
// threads whose name passes the filter. The benchmark's own thread (this one, which walks
// /proc/self/task and sleeps) is left out whatever its name.
struct tagThreadUse {
  double dCpuSeconds = 0;
  uint64_t qwWakeUps = 0;
};
tagThreadUse ReadThreads(const std::function<bool(const std::string&)>& fnCounts) {
  tagThreadUse stUse;
  const std::string strSelf = std::to_string(gettid());
  DIR* pDir = opendir("/proc/self/task");
  if (pDir == nullptr) return stUse;
  while (dirent* pEntry = readdir(pDir)) {
    if (pEntry->d_name[0] == '.' || strSelf == pEntry->d_name) continue;
    const std::string strBase = std::string("/proc/self/task/") + pEntry->d_name;
    std::ifstream comm(strBase + "/comm");
    std::string strName;
    std::getline(comm, strName);
    if (!fnCounts(strName)) continue;
    // The first field of schedstat: nanoseconds the thread has run.
    std::ifstream schedstat(strBase + "/schedstat");
    unsigned long long ullRunNs = 0;
    if (!(schedstat >> ullRunNs)) continue;
    stUse.dCpuSeconds += static_cast<double>(ullRunNs) / 1e9;
    std::ifstream status(strBase + "/status");
    for (std::string strLine; std::getline(status, strLine);) {
      if (strLine.rfind("voluntary_ctxt_switches:", 0) == 0) {
        stUse.qwWakeUps += std::strtoull(strLine.c_str() + 24, nullptr, 10);
        break;
      }
    }
  }
  closedir(pDir);
  return stUse;
}

bool IsSdkThread(const std::string& strName) {
  return strName != "simlive" && strName != "simmedia" && strName != kCopySender &&
         strName != kCopyReceiver;
}
bool IsCopyReceiver(const std::string& strName) { return strName == kCopyReceiver; }

uint32_t NowMicroseconds() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Frames, bytes and a delay histogram of 10 µs bins up to 1 s, all lock-free.
struct CStats {
  static constexpr uint32_t kBinUs = 10;
  static constexpr uint32_t kBins = 100000;
  std::atomic<bool> bCounting{false};
  std::atomic<uint64_t> qwFrames{0};
  std::atomic<uint64_t> qwBytes{0};
  std::unique_ptr<std::atomic<uint32_t>[]> pBins{new std::atomic<uint32_t>[kBins + 1]};
  CStats() { Reset(); }
  void Reset() {
    qwFrames.store(0);
    qwBytes.store(0);
    for (uint32_t i = 0; i <= kBins; ++i) pBins[i].store(0);
  }
  void Add(uint32_t dwBytes, uint32_t dwDelayUs) {
    if (!bCounting.load(std::memory_order_relaxed)) return;
    qwFrames.fetch_add(1, std::memory_order_relaxed);
    qwBytes.fetch_add(dwBytes, std::memory_order_relaxed);
    pBins[std::min(dwDelayUs / kBinUs, kBins)].fetch_add(1, std::memory_order_relaxed);
  }
  double PercentileUs(double dFraction) {
    uint64_t qwTotal = 0;
    for (uint32_t i = 0; i <= kBins; ++i) qwTotal += pBins[i].load();
    if (qwTotal == 0) return 0;
    const uint64_t qwWanted = static_cast<uint64_t>(dFraction * static_cast<double>(qwTotal));
    uint64_t qwSeen = 0;
    for (uint32_t i = 0; i <= kBins; ++i) {
      qwSeen += pBins[i].load();
      if (qwSeen > qwWanted) return (i + 0.5) * kBinUs;
    }
    return kBins * kBinUs;
  }
};

struct tagRound {
  double dCpuPerGB = 0;
  double dWakeUpsPerFrame = 0;
  double dFramesPerSecond = 0;
  double dMBPerSecond = 0;
  double dP50Us = 0;
  double dP99Us = 0;
};

// After the warm-up, counts for the measuring time.
tagRound Measure(CStats& stats, const std::function<bool(const std::string&)>& fnCounts) {
  std::this_thread::sleep_for(kWarmUp);
  stats.Reset();
  const tagThreadUse stBefore = ReadThreads(fnCounts);
  const auto start = std::chrono::steady_clock::now();
  stats.bCounting.store(true);
  std::this_thread::sleep_for(kMeasure);
  stats.bCounting.store(false);
  const double dSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const tagThreadUse stAfter = ReadThreads(fnCounts);
  const double dCpu = stAfter.dCpuSeconds - stBefore.dCpuSeconds;
  tagRound stRound;
  const double dBytes = static_cast<double>(stats.qwBytes.load());
  stRound.dCpuPerGB = dBytes > 0 ? dCpu / (dBytes / 1e9) : 0;
  const uint64_t qwFrames = stats.qwFrames.load();
  stRound.dWakeUpsPerFrame =
      qwFrames > 0 ? static_cast<double>(stAfter.qwWakeUps - stBefore.qwWakeUps) / qwFrames : 0;
  stRound.dFramesPerSecond = static_cast<double>(qwFrames) / dSeconds;
  stRound.dMBPerSecond = dBytes / 1e6 / dSeconds;
  stRound.dP50Us = stats.PercentileUs(0.50);
  stRound.dP99Us = stats.PercentileUs(0.99);
  return stRound;
}

int32_t OnFrame(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
  // The device writes its send clock into the descriptor's third word.
  const uint32_t dwDelay = NowMicroseconds() - pFrame->m_adwDescriptor[2];
  static_cast<CStats*>(pUser)->Add(pFrame->m_dwLength, dwDelay);
  return 0;
}

uint32_t BigEndian32(const uint8_t* pby) {
  return (static_cast<uint32_t>(pby[0]) << 24) | (static_cast<uint32_t>(pby[1]) << 16) |
         (static_cast<uint32_t>(pby[2]) << 8) | pby[3];
}

// The plain copy: per stream a connection, a sender and a receiver thread.
class CPlainCopy {
 public:
  CPlainCopy(uint32_t dwStreams, DeviceSimMedia::ePacing ePacing, CStats& stats)
      : m_stats(stats) {
    uint16_t wPort = 0;
    m_hListen = BenchKit::ListenLoopback(wPort);
    for (uint32_t i = 0; i < dwStreams; ++i) {
      const int hClient = BenchKit::ConnectLoopback(wPort);
      const int hServer = accept(m_hListen, nullptr, nullptr);
      // The device's media server sends with Nagle's delay off; so does the copy's sender.
      int iOn = 1;
      setsockopt(hServer, IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof iOn);
      m_vecSockets.push_back(hClient);
      m_vecSockets.push_back(hServer);
      m_vecThreads.emplace_back([this, hServer, i, ePacing] { Send(hServer, i, ePacing); });
      m_vecThreads.emplace_back([this, hClient] { Receive(hClient); });
    }
  }
  ~CPlainCopy() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_bStop = true;
    }
    m_bStopFlag.store(true);
    m_cvChange.notify_all();
    for (int h : m_vecSockets) shutdown(h, SHUT_RDWR);
    for (auto& t : m_vecThreads) t.join();
    for (int h : m_vecSockets) close(h);
    close(m_hListen);
  }
  void SetRunning(bool bRunning) {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_bRunning = bRunning;
      ++m_dwGeneration;
    }
    m_cvChange.notify_all();
  }

 private:
  // What the device's sender does: a message of the frames due at one moment, paced.
  void Send(int hSocket, uint32_t dwChannel, DeviceSimMedia::ePacing ePacing) {
    pthread_setname_np(pthread_self(), kCopySender);
    DeviceSimMedia::CLiveMediaSource source(StreamSettings(dwChannel, true), 0);
    if (!source.Open()) return;
    DeviceSimMedia::CFramePacer pacer(ePacing);
    DeviceSim::CLiveMessageEncoder encoder(dwChannel, 1);
    std::vector<uint8_t> vecMessage;
    DeviceSimMedia::MediaFrame frame;
    uint32_t dwGeneration = 0;
    while (true) {
      {
        std::unique_lock<std::mutex> lock(m_lock);
        m_cvChange.wait(lock, [&] { return m_bStop || m_bRunning; });
        if (m_bStop) return;
        if (dwGeneration != m_dwGeneration) {
          dwGeneration = m_dwGeneration;
          pacer.Reset();
        }
      }
      if (!source.Next(frame)) return;
      if (!pacer.WaitUntilDue(frame.qwTimeMs, &m_bStopFlag)) return;
      encoder.TakeMoment(source, frame);
      if (!encoder.Encode(vecMessage)) continue;
      std::size_t sent = 0;
      while (sent < vecMessage.size()) {
        const ssize_t n =
            send(hSocket, vecMessage.data() + sent, vecMessage.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
      }
    }
  }

  // Blocks in recv for whatever has arrived, cuts out the whole messages, looks at their items.
  void Receive(int hSocket) {
    pthread_setname_np(pthread_self(), kCopyReceiver);
    constexpr std::size_t kHeader = 32;
    constexpr std::size_t kSegment = 28;
    constexpr std::size_t kDepict = 48;
    std::vector<uint8_t> buffer(1 << 20);
    std::size_t held = 0;
    while (true) {
      const ssize_t n = recv(hSocket, buffer.data() + held, buffer.size() - held, 0);
      if (n <= 0) return;
      held += static_cast<std::size_t>(n);
      std::size_t at = 0;
      while (held - at >= kHeader) {
        const uint8_t* pby = buffer.data() + at;
        const std::size_t body = std::size_t{BigEndian32(pby + 8)} + BigEndian32(pby + 12);
        if (held - at < kHeader + body) break;
        const uint32_t dwNow = NowMicroseconds();
        const bool bBatch = BigEndian32(pby + 4) == 0x1002;
        const uint32_t dwSegments = bBatch ? BigEndian32(pby + 20) : 1;
        std::size_t item = at + kHeader;
        for (uint32_t k = 0; k < dwSegments; ++k) {
          uint32_t dwData = 0;
          if (bBatch) {
            dwData = BigEndian32(buffer.data() + item + 8);
            item += kSegment;
          } else {
            dwData = BigEndian32(pby + 12);
          }
          const uint32_t dwSent = BigEndian32(buffer.data() + item + 44);
          m_stats.Add(dwData, dwNow - dwSent);
          item += kDepict + dwData;
        }
        at += kHeader + body;
      }
      std::memmove(buffer.data(), buffer.data() + at, held - at);
      held -= at;
    }
  }

  CStats& m_stats;
  int m_hListen = -1;
  std::vector<int> m_vecSockets;
  std::vector<std::thread> m_vecThreads;
  std::mutex m_lock;
  std::condition_variable m_cvChange;
  bool m_bStop = false;
  bool m_bRunning = false;
  uint32_t m_dwGeneration = 0;
  std::atomic<bool> m_bStopFlag{false};
};

using BenchKit::Median;

void RunLive(benchmark::State& state, DeviceSimMedia::ePacing ePacing) {
  WarmLoops();
  const uint32_t dwStreams = static_cast<uint32_t>(state.range(0));
  KestoClient_Stop();
  if (KestoClient_Start() != 0) {
    state.SkipWithError("KestoClient_Start failed");
    return;
  }
  DeviceSim::tagDeviceSettings stSettings;
  stSettings.dwChannels = dwStreams;
  stSettings.dwHeartBeatIntervalMs = 5000;
  DeviceSim::CVirtualDevice device(stSettings);
  if (device.Start() != 0) {
    state.SkipWithError("device did not start");
    return;
  }
  auto* pLive = device.FindService<DeviceSim::CLiveStreamService>();
  pLive->SetSourceSettings(&StreamSettings);
  pLive->SetPacing(ePacing);
  pLive->SetSilent(true);
  CStats sdkStats;
  CStats copyStats;
  std::vector<int32_t> vecUsers;
  std::vector<int32_t> vecStreams;
  for (uint32_t i = 0; i < dwStreams; ++i) {
    if (i % kStreamsPerLogin == 0) {
      UserLoginPara stLogin = BenchKit::DeviceLogin(device.GetPort());
      int32_t hUser = -1;
      if (KestoClient_UserLogin(&hUser, &stLogin) != 0) {
        state.SkipWithError("login failed");
        break;
      }
      vecUsers.push_back(hUser);
    }
    StreamConnectPara stPara{static_cast<int32_t>(i), 1, 1, {0, 0, 0}};
    int32_t hStream = -1;
    if (KestoClient_RealStreamConnect(&hStream, vecUsers.back(), &stPara) != 0 ||
        KestoClient_StreamMediaCB(hStream, &OnFrame, &sdkStats) != 0 ||
        KestoClient_StreamMediaControl(hStream, 1) != 0) {
      state.SkipWithError("stream did not open");
      break;
    }
    vecStreams.push_back(hStream);
  }
  if (vecStreams.size() == dwStreams) {
    CPlainCopy copy(dwStreams, ePacing, copyStats);
    std::vector<tagRound> vecSdk;
    std::vector<tagRound> vecCopy;
    for (auto _ : state) {
      const auto wallStart = std::chrono::steady_clock::now();
      // KESTO_BENCH_SDK_ONLY=1 leaves the copy out, for profiling the SDK alone.
      const bool bSdkOnly = std::getenv("KESTO_BENCH_SDK_ONLY") != nullptr;
      const auto measureCopy = [&] {
        if (bSdkOnly) {
          vecCopy.push_back({});
          return;
        }
        copy.SetRunning(true);
        vecCopy.push_back(Measure(copyStats, &IsCopyReceiver));
        copy.SetRunning(false);
      };
      const auto measureSdk = [&] {
        pLive->SetSilent(false);
        vecSdk.push_back(Measure(sdkStats, &IsSdkThread));
        pLive->SetSilent(true);
      };
      // The order alternates too (copy first, then the SDK first), so that a drift of the
      // machine's load within a round favours neither.
      for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
          measureCopy();
          measureSdk();
        } else {
          measureSdk();
          measureCopy();
        }
      }
      state.SetIterationTime(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    }
    const auto median = [](const std::vector<tagRound>& vec, double tagRound::*pField) {
      std::vector<double> values;
      for (const tagRound& st : vec) values.push_back(st.*pField);
      return Median(values);
    };
    const double dSdk = median(vecSdk, &tagRound::dCpuPerGB);
    const double dCopy = median(vecCopy, &tagRound::dCpuPerGB);
    state.counters["sdk_cpu_s_per_GB"] = dSdk;
    state.counters["copy_cpu_s_per_GB"] = dCopy;
    state.counters["ratio"] = dCopy > 0 ? dSdk / dCopy : 0;
    std::vector<double> vecRatios;
    for (std::size_t i = 0; i < vecSdk.size(); ++i)
      vecRatios.push_back(vecCopy[i].dCpuPerGB > 0 ? vecSdk[i].dCpuPerGB / vecCopy[i].dCpuPerGB : 0);
    state.counters["ratio_min"] = *std::min_element(vecRatios.begin(), vecRatios.end());
    state.counters["ratio_max"] = *std::max_element(vecRatios.begin(), vecRatios.end());
    state.counters["sdk_MB_per_s"] = median(vecSdk, &tagRound::dMBPerSecond);
    state.counters["copy_MB_per_s"] = median(vecCopy, &tagRound::dMBPerSecond);
    state.counters["sdk_frames_per_s"] = median(vecSdk, &tagRound::dFramesPerSecond);
    state.counters["sdk_p50_us"] = median(vecSdk, &tagRound::dP50Us);
    state.counters["sdk_p99_us"] = median(vecSdk, &tagRound::dP99Us);
    state.counters["copy_p50_us"] = median(vecCopy, &tagRound::dP50Us);
    state.counters["copy_p99_us"] = median(vecCopy, &tagRound::dP99Us);
    state.counters["sdk_wakeups_per_frame"] = median(vecSdk, &tagRound::dWakeUpsPerFrame);
    state.counters["copy_wakeups_per_frame"] = median(vecCopy, &tagRound::dWakeUpsPerFrame);
  }
  pLive->SetSilent(false);
  for (int32_t hStream : vecStreams) KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream));
  for (int32_t hUser : vecUsers) KestoClient_UserLogout(hUser);
  device.Stop();
  KestoClient_Stop();
}

void BM_LiveStreams4Mbit(benchmark::State& state) { RunLive(state, DeviceSimMedia::ePacing::RealTime); }
void BM_LiveStreamsUnpaced(benchmark::State& state) {
  RunLive(state, DeviceSimMedia::ePacing::AsFastAsPossible);
}

}  // namespace

BENCHMARK(BM_LiveStreams4Mbit)->Arg(16)->Arg(64)->Arg(128)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_LiveStreamsUnpaced)->Arg(16)->Arg(64)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
