// The classic services through the exported API against the virtual device's classic mode in
// the same process, beside plain TCP (figures of one run on this machine in the note):
//   - live streams: 1, 16 and 32 streams of 640x360 H.264 and G.711 sent as fast as the path
//     allows into the frame callbacks, MB/s in all, beside a plain TCP copy of the same frames
//     over as many connections;
//   - playback, download and upload over a link with a one-way delay of 1, 20 and 50 ms, beside
//     a plain TCP transfer over the same link. The kernel here has no netem queueing discipline,
//     so the link is a relay of our own on loopback that holds every chunk for the delay in each
//     direction; the command and media connections both cross it.
//
// Each case measures for a few seconds of wall time; CI builds this program and does not run it.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CGlobalObject.h"
#include "CLiveMediaSource.h"
#include "CVirtualDevice.h"
#include "KestoClient.h"
#include "SdkLog.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMeasure = std::chrono::seconds(4);
constexpr uint64_t kBaseMs = 1709287200000ull;  // 2024-03-01 10:00:00 UTC

void DiscardLine(const char*, std::size_t, void*) {}

DeviceSimMedia::MediaSourceSettings Picture(uint32_t dwChannel) {
  DeviceSimMedia::MediaSourceSettings st =
      DeviceSimMedia::MediaSourceSettings::SubStream(dwChannel);
  st.wWidth = 640;
  st.wHeight = 360;
  st.dwBitRateBps = 2000000;
  st.dwLook = dwChannel % 4;
  return st;
}

int Listen(uint16_t& wPort) {
  const int hListen = socket(AF_INET, SOCK_STREAM, 0);
  int iOn = 1;
  setsockopt(hListen, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
  sockaddr_in st{};
  st.sin_family = AF_INET;
  st.sin_addr.s_addr = htonl(0x7F000001);
  bind(hListen, reinterpret_cast<sockaddr*>(&st), sizeof st);
  listen(hListen, 64);
  socklen_t n = sizeof st;
  getsockname(hListen, reinterpret_cast<sockaddr*>(&st), &n);
  wPort = ntohs(st.sin_port);
  return hListen;
}

int ConnectTo(uint16_t wPort) {
  const int h = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in st{};
  st.sin_family = AF_INET;
  st.sin_addr.s_addr = htonl(0x7F000001);
  st.sin_port = htons(wPort);
  if (connect(h, reinterpret_cast<sockaddr*>(&st), sizeof st) != 0) {
    close(h);
    return -1;
  }
  int iOn = 1;
  setsockopt(h, IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof iOn);
  return h;
}

// A TCP relay on loopback that holds every chunk for a fixed time in each direction.
class CDelayRelay {
 public:
  CDelayRelay(uint16_t wTarget, uint32_t dwDelayMs) : m_wTarget(wTarget), m_dwDelayMs(dwDelayMs) {
    m_hListen = Listen(m_wPort);
    m_threadAccept = std::thread([this] { AcceptLoop(); });
  }
  ~CDelayRelay() {
    m_bStop.store(true);
    shutdown(m_hListen, SHUT_RDWR);
    close(m_hListen);
    if (m_threadAccept.joinable()) m_threadAccept.join();
    std::vector<std::shared_ptr<tagPipe>> vecPipes;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      vecPipes.swap(m_vecPipes);
    }
    for (auto& p : vecPipes) p->Stop();
  }
  uint16_t Port() const { return m_wPort; }

 private:
  struct tagPipe {
    int hFrom = -1, hTo = -1;
    uint32_t dwDelayMs = 0;
    std::mutex lock;
    std::condition_variable cv;
    std::deque<std::pair<Clock::time_point, std::vector<uint8_t>>> queue;
    bool bEnded = false;
    std::thread threadRead, threadWrite;
    void Start() {
      threadRead = std::thread([this] {
        std::vector<uint8_t> vec(65536);
        for (;;) {
          const ssize_t n = recv(hFrom, vec.data(), vec.size(), 0);
          std::lock_guard<std::mutex> guard(lock);
          if (n <= 0) {
            bEnded = true;
            cv.notify_all();
            return;
          }
          queue.emplace_back(Clock::now() + std::chrono::milliseconds(dwDelayMs),
                             std::vector<uint8_t>(vec.begin(), vec.begin() + n));
          cv.notify_all();
        }
      });
      threadWrite = std::thread([this] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
          cv.wait(guard, [this] { return bEnded || !queue.empty(); });
          if (queue.empty()) break;
          const auto due = queue.front().first;
          if (Clock::now() < due) {
            cv.wait_until(guard, due);
            continue;
          }
          std::vector<uint8_t> vec = std::move(queue.front().second);
          queue.pop_front();
          guard.unlock();
          std::size_t done = 0;
          while (done < vec.size()) {
            const ssize_t n = send(hTo, vec.data() + done, vec.size() - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
          }
          guard.lock();
        }
        shutdown(hTo, SHUT_WR);
      });
    }
    void Stop() {
      shutdown(hFrom, SHUT_RDWR);
      shutdown(hTo, SHUT_RDWR);
      if (threadRead.joinable()) threadRead.join();
      if (threadWrite.joinable()) threadWrite.join();
    }
  };

  void AcceptLoop() {
    while (!m_bStop.load()) {
      const int hIn = accept(m_hListen, nullptr, nullptr);
      if (hIn < 0) return;
      const int hOut = ConnectTo(m_wTarget);
      if (hOut < 0) {
        close(hIn);
        continue;
      }
      int iOn = 1;
      setsockopt(hIn, IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof iOn);
      auto pUp = std::make_shared<tagPipe>();
      pUp->hFrom = hIn;
      pUp->hTo = hOut;
      pUp->dwDelayMs = m_dwDelayMs;
      auto pDown = std::make_shared<tagPipe>();
      pDown->hFrom = hOut;
      pDown->hTo = hIn;
      pDown->dwDelayMs = m_dwDelayMs;
      pUp->Start();
      pDown->Start();
      std::lock_guard<std::mutex> guard(m_lock);
      m_vecPipes.push_back(pUp);
      m_vecPipes.push_back(pDown);
    }
  }

  uint16_t m_wTarget;
  uint32_t m_dwDelayMs;
  uint16_t m_wPort = 0;
  int m_hListen = -1;
  std::atomic<bool> m_bStop{false};
  std::thread m_threadAccept;
  std::mutex m_lock;
  std::vector<std::shared_ptr<tagPipe>> m_vecPipes;
};

// The library started and a classic device beside it, for one case.
class CScene {
 public:
  explicit CScene(uint32_t dwDelayMs = 0) {
    SdkLogging::SetOutputSink(&DiscardLine, nullptr);
    KestoClient_Stop();
    KestoClient_Start();
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eProtocol = DeviceSim::eDeviceProtocol::eClassic;
    stSettings.dwHeartBeatIntervalMs = 600000;
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    m_pDevice->Start();
    DeviceSim::CClassicDevice& cClassic = *m_pDevice->Classic();
    cClassic.Live().SetSourceSettings(Picture);
    cClassic.Live().SetPacing(DeviceSimMedia::ePacing::AsFastAsPossible);
    uint16_t wCommandPort = m_pDevice->GetPort();
    if (dwDelayMs > 0) {
      m_pCommandRelay = std::make_unique<CDelayRelay>(m_pDevice->GetPort(), dwDelayMs);
      m_pMediaRelay = std::make_unique<CDelayRelay>(m_pDevice->GetMediaPort(), dwDelayMs);
      cClassic.SetMediaPortAnswer(1, m_pMediaRelay->Port());
      wCommandPort = m_pCommandRelay->Port();
    }
    UserLoginPara stPara{};
    std::snprintf(stPara.ServerIP, sizeof stPara.ServerIP, "127.0.0.1");
    stPara.CommandPort = wCommandPort;
    std::snprintf(stPara.UName, sizeof stPara.UName, "admin");
    std::snprintf(stPara.UPass, sizeof stPara.UPass, "admin");
    stPara.ProtocolType = 1;
    m_bReady = KestoClient_UserLogin(&m_hUser, &stPara) == 0;
  }
  ~CScene() {
    KestoClient_Stop();
    m_pCommandRelay.reset();
    m_pMediaRelay.reset();
    m_pDevice->Stop();
  }
  bool Ready() const { return m_bReady; }
  int32_t User() const { return m_hUser; }
  DeviceSim::CClassicDevice& Classic() { return *m_pDevice->Classic(); }

 private:
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  std::unique_ptr<CDelayRelay> m_pCommandRelay;
  std::unique_ptr<CDelayRelay> m_pMediaRelay;
  int32_t m_hUser = -1;
  bool m_bReady = false;
};

std::atomic<uint64_t> g_qwBytes{0};
std::atomic<bool> g_bEnded{false};

int32_t CountFrame(int32_t, const MediaFrameInformation* pFrame, void*) {
  if (pFrame->m_dwFrameType == 0x05000000) g_bEnded.store(true);
  g_qwBytes.fetch_add(pFrame->m_dwLength);
  return 0;
}

void Report(benchmark::State& state, uint64_t qwBytes, Clock::duration elapsed) {
  const double dSeconds = std::chrono::duration<double>(elapsed).count();
  state.counters["MB_per_s"] = qwBytes / dSeconds / 1e6;
  state.counters["MB"] = qwBytes / 1e6;
}

void BM_ClassicLiveStreams(benchmark::State& state) {
  const uint32_t dwStreams = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    CScene cScene;
    if (!cScene.Ready()) {
      state.SkipWithError("no login");
      return;
    }
    std::vector<int32_t> vecStreams;
    g_qwBytes.store(0);
    for (uint32_t i = 0; i < dwStreams; ++i) {
      StreamConnectPara stPara{static_cast<int32_t>(i), 1, 1, {0, 0, 0}};
      int32_t hStream = -1;
      if (KestoClient_RealStreamConnect(&hStream, static_cast<uint32_t>(cScene.User()), &stPara) ==
          0) {
        KestoClient_StreamMediaCB(static_cast<uint32_t>(hStream), &CountFrame, nullptr);
        vecStreams.push_back(hStream);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t qwStart = g_qwBytes.load();
    const auto tStart = Clock::now();
    std::this_thread::sleep_for(kMeasure);
    Report(state, g_qwBytes.load() - qwStart, Clock::now() - tStart);
    state.counters["streams"] = static_cast<double>(vecStreams.size());
    for (int32_t h : vecStreams) KestoClient_RealStreamDisconnect(static_cast<uint32_t>(h));
  }
}
BENCHMARK(BM_ClassicLiveStreams)->Arg(1)->Arg(16)->Arg(32)->Iterations(1)->UseRealTime();

// The same frames over as many plain TCP connections, a writer and a reader thread each.
void BM_PlainTcpCopy(benchmark::State& state) {
  const uint32_t dwStreams = static_cast<uint32_t>(state.range(0));
  DeviceSimMedia::CLiveMediaSource source(Picture(0), 0);
  source.Open();
  std::vector<uint8_t> vecFrames;
  DeviceSimMedia::MediaFrame frame;
  for (int i = 0; i < 500 && source.Next(frame); ++i) frame.AppendTo(vecFrames);
  for (auto _ : state) {
    uint16_t wPort = 0;
    const int hListen = Listen(wPort);
    std::atomic<bool> bStop{false};
    std::atomic<uint64_t> qwBytes{0};
    std::vector<std::thread> vecThreads;
    std::vector<int> vecSockets;
    for (uint32_t i = 0; i < dwStreams; ++i) {
      const int hOut = ConnectTo(wPort);
      const int hIn = accept(hListen, nullptr, nullptr);
      vecSockets.push_back(hOut);
      vecSockets.push_back(hIn);
      vecThreads.emplace_back([&, hOut] {
        std::size_t at = 0;
        while (!bStop.load()) {
          const std::size_t n = std::min<std::size_t>(8192, vecFrames.size() - at);
          if (send(hOut, vecFrames.data() + at, n, MSG_NOSIGNAL) <= 0) return;
          at = (at + n) % vecFrames.size();
        }
      });
      vecThreads.emplace_back([&, hIn] {
        std::vector<uint8_t> vec(65536);
        while (!bStop.load()) {
          const ssize_t n = recv(hIn, vec.data(), vec.size(), 0);
          if (n <= 0) return;
          qwBytes.fetch_add(static_cast<uint64_t>(n));
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t qwStart = qwBytes.load();
    const auto tStart = Clock::now();
    std::this_thread::sleep_for(kMeasure);
    Report(state, qwBytes.load() - qwStart, Clock::now() - tStart);
    bStop.store(true);
    for (int h : vecSockets) shutdown(h, SHUT_RDWR);
    for (auto& t : vecThreads) t.join();
    for (int h : vecSockets) close(h);
    close(hListen);
  }
}
BENCHMARK(BM_PlainTcpCopy)->Arg(1)->Arg(16)->Arg(32)->Iterations(1)->UseRealTime();

HistoryStreamTime At(uint32_t dwSeconds) {
  return HistoryStreamTime{
      2024, 3, 1, 10, static_cast<uint16_t>(dwSeconds / 60), static_cast<uint16_t>(dwSeconds % 60)};
}

void AddRecordings(CScene& cScene) {
  auto& cRecordings = cScene.Classic().Records().Recordings();
  cRecordings.Clear();
  cRecordings.AddGenerated(Picture(0), kBaseMs, kBaseMs + 60000, 60000);
}

void BM_ClassicPlayback(benchmark::State& state) {
  for (auto _ : state) {
    CScene cScene(static_cast<uint32_t>(state.range(0)));
    if (!cScene.Ready()) {
      state.SkipWithError("no login");
      return;
    }
    AddRecordings(cScene);
    HistoryStreamCreatePara stPara{};
    stPara.m_dwEnableEndTime = 1;
    stPara.m_stBeginTime = At(0);
    stPara.m_stEndTime = At(59);
    stPara.m_dwStreamType = 1;
    stPara.m_dwTransportType = 1;
    int32_t hStream = -1;
    g_qwBytes.store(0);
    g_bEnded.store(false);
    const auto tStart = Clock::now();
    if (KestoClient_HistoryStreamCreate(&hStream, static_cast<uint32_t>(cScene.User()), &stPara,
                                        1) != 0) {
      state.SkipWithError("no playback");
      return;
    }
    KestoClient_HistoryStreamCB(static_cast<uint32_t>(hStream), &CountFrame, nullptr);
    KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1);
    while (!g_bEnded.load() && Clock::now() - tStart < kMeasure)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Report(state, g_qwBytes.load(), Clock::now() - tStart);
    KestoClient_HistoryStreamDestroy(static_cast<uint32_t>(hStream));
  }
}
BENCHMARK(BM_ClassicPlayback)->Arg(1)->Arg(20)->Arg(50)->Iterations(1)->UseRealTime();

std::atomic<uint64_t> g_qwDownloaded{0};
int32_t CountBlock(int32_t, const uint8_t*, int32_t nLength, void*) {
  if (nLength <= 0)
    g_bEnded.store(true);
  else
    g_qwDownloaded.fetch_add(static_cast<uint64_t>(nLength));
  return 0;
}

void BM_ClassicDownload(benchmark::State& state) {
  for (auto _ : state) {
    CScene cScene(static_cast<uint32_t>(state.range(0)));
    if (!cScene.Ready()) {
      state.SkipWithError("no login");
      return;
    }
    AddRecordings(cScene);
    FileDownloadPara stPara{};
    const std::string strName =
        cScene.Classic().Records().Recordings().Find(0, 0, UINT64_MAX)[0]->Info().strName;
    std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "%s",
                  strName.c_str());
    std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "/tmp/classic-bench-%d.mp4",
                  static_cast<int>(getpid()));
    int32_t hStream = -1;
    g_qwDownloaded.store(0);
    g_bEnded.store(false);
    const auto tStart = Clock::now();
    if (KestoClient_FileDownloadConnect(&hStream, cScene.User(), &stPara) != 0) {
      state.SkipWithError("no download");
      return;
    }
    KestoClient_FileDownloadCB(hStream, &CountBlock, nullptr);
    KestoClient_FileDownloadControl(hStream, 1);
    while (!g_bEnded.load() && Clock::now() - tStart < kMeasure)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Report(state, g_qwDownloaded.load(), Clock::now() - tStart);
    KestoClient_FileDownloadDisconnect(hStream);
    std::remove(stPara.m_szLocalPath);
  }
}
BENCHMARK(BM_ClassicDownload)->Arg(1)->Arg(20)->Arg(50)->Iterations(1)->UseRealTime();

std::atomic<uint64_t> g_qwUploaded{0};
int32_t CountStatus(int32_t, FileUploadStatus stStatus, void*) {
  g_qwUploaded.store(stStatus.m_dwBytesSent);
  if (stStatus.m_dwStatus != 0) g_bEnded.store(true);
  return 0;
}

void BM_ClassicUpload(benchmark::State& state) {
  const std::string strPath = "/tmp/classic-bench-upload-" + std::to_string(getpid());
  {
    std::vector<uint8_t> vec(4u << 20, 0x5A);
    FILE* p = std::fopen(strPath.c_str(), "wb");
    std::fwrite(vec.data(), 1, vec.size(), p);
    std::fclose(p);
  }
  for (auto _ : state) {
    CScene cScene(static_cast<uint32_t>(state.range(0)));
    if (!cScene.Ready()) {
      state.SkipWithError("no login");
      return;
    }
    FileUploadPara stPara{};
    stPara.m_dwFileUse = 1;
    std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "firmware.bin");
    std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s", strPath.c_str());
    int32_t hStream = -1;
    g_qwUploaded.store(0);
    g_bEnded.store(false);
    const auto tStart = Clock::now();
    if (KestoClient_FileUploadConnect(&hStream, cScene.User(), &stPara) != 0) {
      state.SkipWithError("no upload");
      return;
    }
    KestoClient_FileUploadCB(hStream, &CountStatus, nullptr);
    KestoClient_FileUploadControl(hStream, 1);
    while (!g_bEnded.load() && Clock::now() - tStart < kMeasure)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Report(state, g_qwUploaded.load(), Clock::now() - tStart);
    KestoClient_FileUploadDisconnect(hStream);
  }
  std::remove(strPath.c_str());
}
BENCHMARK(BM_ClassicUpload)->Arg(1)->Arg(20)->Arg(50)->Iterations(1)->UseRealTime();

// A plain TCP bulk transfer through the same relay.
void BM_PlainTcpOverLink(benchmark::State& state) {
  for (auto _ : state) {
    uint16_t wPort = 0;
    const int hListen = Listen(wPort);
    CDelayRelay cRelay(wPort, static_cast<uint32_t>(state.range(0)));
    const int hOut = ConnectTo(cRelay.Port());
    const int hIn = accept(hListen, nullptr, nullptr);
    std::atomic<bool> bStop{false};
    std::atomic<uint64_t> qwBytes{0};
    std::thread writer([&] {
      std::vector<uint8_t> vec(65536, 0x33);
      while (!bStop.load())
        if (send(hOut, vec.data(), vec.size(), MSG_NOSIGNAL) <= 0) return;
    });
    std::thread reader([&] {
      std::vector<uint8_t> vec(65536);
      for (;;) {
        const ssize_t n = recv(hIn, vec.data(), vec.size(), 0);
        if (n <= 0) return;
        qwBytes.fetch_add(static_cast<uint64_t>(n));
      }
    });
    const auto tStart = Clock::now();
    std::this_thread::sleep_for(kMeasure);
    Report(state, qwBytes.load(), Clock::now() - tStart);
    bStop.store(true);
    shutdown(hOut, SHUT_RDWR);
    shutdown(hIn, SHUT_RDWR);
    writer.join();
    reader.join();
    close(hOut);
    close(hIn);
    close(hListen);
  }
}
BENCHMARK(BM_PlainTcpOverLink)->Arg(1)->Arg(20)->Arg(50)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
