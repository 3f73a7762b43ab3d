// N live streams (16, 64, 128) of about 4 Mbit/s each (1280x720 H.264 at 25 frames/s with G.711
// audio) from the virtual device in the same process, over loopback, into the frame callback of
// the exported API: frames/s, MB/s, CPU seconds per GB and the delay from the device's send to the
// callback (p50, p99). Beside them the same streams sent as fast as the path allows, and a plain
// TCP copy of such bytes between two threads per stream, the limit of the machine.
//
// CPU is the sum over the threads that receive (the client's media threads, or the copy's
// receivers): the device's senders are told apart by their thread names. "cpu_s_per_GB_all"
// counts the whole process, senders included.
//
// Each case measures for a few seconds of wall time; CI builds this program and does not run it.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CGlobalObject.h"
#include "CLiveMediaSource.h"
#include "CLiveStreamService.h"
#include "CLoopCache.h"
#include "CVirtualDevice.h"
#include "KestoClient.h"

namespace {

constexpr uint32_t kLooks = 4;
constexpr uint32_t kStreamsPerLogin = 32;
constexpr auto kWarmUp = std::chrono::milliseconds(1500);
constexpr auto kMeasure = std::chrono::seconds(4);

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

// CPU seconds of this process's threads, split by name.
struct tagCpu {
  double dReceivers = 0;
  double dAll = 0;
};
tagCpu ReadCpu(const char* pszSenderName) {
  tagCpu st;
  DIR* pDir = opendir("/proc/self/task");
  if (pDir == nullptr) return st;
  while (dirent* pEntry = readdir(pDir)) {
    if (pEntry->d_name[0] == '.') continue;
    const std::string strBase = std::string("/proc/self/task/") + pEntry->d_name;
    std::ifstream comm(strBase + "/comm");
    std::string strName;
    std::getline(comm, strName);
    // The first field of schedstat: nanoseconds the thread has run.
    std::ifstream schedstat(strBase + "/schedstat");
    unsigned long long ullRunNs = 0;
    if (!(schedstat >> ullRunNs)) continue;
    const double dSeconds = static_cast<double>(ullRunNs) / 1e9;
    st.dAll += dSeconds;
    if (strName != pszSenderName && strName != "simmedia") st.dReceivers += dSeconds;
  }
  closedir(pDir);
  return st;
}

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

int32_t OnFrame(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
  // The device writes its send clock into the descriptor's third word.
  const uint32_t dwDelay = NowMicroseconds() - pFrame->m_adwDescriptor[2];
  static_cast<CStats*>(pUser)->Add(pFrame->m_dwLength, dwDelay);
  return 0;
}

void Report(benchmark::State& state, CStats& stats, double dSeconds, const tagCpu& cpu,
            bool bDelays = true) {
  const double dFrames = static_cast<double>(stats.qwFrames.load());
  const double dBytes = static_cast<double>(stats.qwBytes.load());
  const double dGB = dBytes / 1e9;
  state.counters["frames_per_s"] = dFrames / dSeconds;
  state.counters["MB_per_s"] = dBytes / 1e6 / dSeconds;
  state.counters["cpu_s_per_GB"] = dGB > 0 ? cpu.dReceivers / dGB : 0;
  state.counters["cpu_s_per_GB_all"] = dGB > 0 ? cpu.dAll / dGB : 0;
  if (!bDelays) return;
  state.counters["p50_us"] = stats.PercentileUs(0.50);
  state.counters["p99_us"] = stats.PercentileUs(0.99);
}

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
  CStats stats;
  std::vector<int32_t> vecUsers;
  std::vector<int32_t> vecStreams;
  for (uint32_t i = 0; i < dwStreams; ++i) {
    if (i % kStreamsPerLogin == 0) {
      UserLoginPara stLogin{};
      std::snprintf(stLogin.ServerIP, sizeof stLogin.ServerIP, "127.0.0.1");
      stLogin.CommandPort = device.GetPort();
      std::snprintf(stLogin.UName, sizeof stLogin.UName, "admin");
      std::snprintf(stLogin.UPass, sizeof stLogin.UPass, "admin");
      stLogin.ProtocolType = 2;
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
        KestoClient_StreamMediaCB(hStream, &OnFrame, &stats) != 0 ||
        KestoClient_StreamMediaControl(hStream, 1) != 0) {
      state.SkipWithError("stream did not open");
      break;
    }
    vecStreams.push_back(hStream);
  }
  if (vecStreams.size() == dwStreams) {
    for (auto _ : state) {
      std::this_thread::sleep_for(kWarmUp);
      stats.Reset();
      const tagCpu stBefore = ReadCpu("simlive");
      const auto start = std::chrono::steady_clock::now();
      stats.bCounting.store(true);
      std::this_thread::sleep_for(kMeasure);
      stats.bCounting.store(false);
      const double dSeconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const tagCpu stAfter = ReadCpu("simlive");
      state.SetIterationTime(dSeconds);
      Report(state, stats, dSeconds,
             {stAfter.dReceivers - stBefore.dReceivers, stAfter.dAll - stBefore.dAll});
    }
  }
  for (int32_t hStream : vecStreams) KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream));
  for (int32_t hUser : vecUsers) KestoClient_UserLogout(hUser);
  device.Stop();
  KestoClient_Stop();
}

void BM_LiveStreams4Mbit(benchmark::State& state) { RunLive(state, DeviceSimMedia::ePacing::RealTime); }
void BM_LiveStreamsUnpaced(benchmark::State& state) {
  RunLive(state, DeviceSimMedia::ePacing::AsFastAsPossible);
}

// The same kind of bytes (frames of the live loop with a 100-byte head each) copied over one
// loopback TCP connection per stream, a sender and a receiver thread each, as fast as possible.
void BM_PlainTcpCopy(benchmark::State& state) {
  WarmLoops();
  const uint32_t dwStreams = static_cast<uint32_t>(state.range(0));
  DeviceSimMedia::CLiveMediaSource source(StreamSettings(0, true), 0);
  source.Open();
  std::vector<std::vector<uint8_t>> vecMessages;
  DeviceSimMedia::MediaFrame frame;
  for (int i = 0; i < 250; ++i) {
    source.Next(frame);
    std::vector<uint8_t> v(100, 0);
    frame.AppendTo(v);
    const uint32_t dwLength = static_cast<uint32_t>(v.size());
    std::memcpy(v.data(), &dwLength, 4);
    vecMessages.push_back(std::move(v));
  }
  int hListen = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(hListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(hListen, 256);
  socklen_t len = sizeof addr;
  getsockname(hListen, reinterpret_cast<sockaddr*>(&addr), &len);
  CStats stats;
  std::atomic<bool> bStop{false};
  std::vector<std::thread> vecThreads;
  std::vector<int> vecSockets;
  for (uint32_t i = 0; i < dwStreams; ++i) {
    int hClient = socket(AF_INET, SOCK_STREAM, 0);
    connect(hClient, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int hServer = accept(hListen, nullptr, nullptr);
    vecSockets.push_back(hClient);
    vecSockets.push_back(hServer);
    vecThreads.emplace_back([&, hServer] {
      pthread_setname_np(pthread_self(), "copysend");
      std::size_t k = 0;
      while (!bStop.load(std::memory_order_relaxed)) {
        const auto& v = vecMessages[k++ % vecMessages.size()];
        std::size_t sent = 0;
        while (sent < v.size()) {
          ssize_t n = send(hServer, v.data() + sent, v.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) return;
          sent += static_cast<std::size_t>(n);
        }
      }
    });
    vecThreads.emplace_back([&, hClient] {
      pthread_setname_np(pthread_self(), "copyrecv");
      std::vector<uint8_t> buffer(1 << 20);
      while (true) {
        uint32_t dwLength = 0;
        std::size_t got = 0;
        while (got < 100) {
          ssize_t n = recv(hClient, buffer.data() + got, 100 - got, 0);
          if (n <= 0) return;
          got += static_cast<std::size_t>(n);
        }
        std::memcpy(&dwLength, buffer.data(), 4);
        while (got < dwLength) {
          ssize_t n = recv(hClient, buffer.data() + got, dwLength - got, 0);
          if (n <= 0) return;
          got += static_cast<std::size_t>(n);
        }
        stats.Add(dwLength - 100, 0);
      }
    });
  }
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stats.Reset();
    const tagCpu stBefore = ReadCpu("copysend");
    const auto start = std::chrono::steady_clock::now();
    stats.bCounting.store(true);
    std::this_thread::sleep_for(kMeasure);
    stats.bCounting.store(false);
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const tagCpu stAfter = ReadCpu("copysend");
    state.SetIterationTime(dSeconds);
    // The copy carries no send clock: no delays.
    Report(state, stats, dSeconds,
           {stAfter.dReceivers - stBefore.dReceivers, stAfter.dAll - stBefore.dAll}, false);
  }
  bStop.store(true);
  for (int h : vecSockets) shutdown(h, SHUT_RDWR);
  for (auto& t : vecThreads) t.join();
  for (int h : vecSockets) close(h);
  close(hListen);
}

}  // namespace

BENCHMARK(BM_LiveStreams4Mbit)->Arg(16)->Arg(64)->Arg(128)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_LiveStreamsUnpaced)->Arg(16)->Arg(64)->Arg(128)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PlainTcpCopy)->Arg(16)->Arg(64)->Arg(128)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
