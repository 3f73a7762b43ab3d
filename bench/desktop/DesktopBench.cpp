// The desktop program's live view under load: N video windows (16, 64) of the virtual device's
// 704x576 25 frames/s sub streams, shown by the shell's widgets offscreen through the real
// adapter, client library and player, for 30 s. Reported: the program's CPU per window (a core's
// percent; every window also receives its main stream, 1280x720, as the engine always connects
// both, though only the sub stream is decoded), the share of the 25 pictures a second each window
// was sent that its widget painted (a picture counts once, at the first paint after it was taken
// over), and the anchor: the CPU of `ffmpeg -threads 1 -re -f null` decoding the same stream, one
// process per window, run after the program's windows are closed (never beside them), with the
// program's CPU per window over the anchor's per stream.
//
// The virtual device runs in a child process (forked before any thread starts), so its encoding
// and sending are not counted (its frames are encoded once into a loop and replayed). The windows
// connect 50 ms apart; the measurement starts when all of them show pictures. Each case runs
// once; CI builds this program and does not run it. ORVANE_BENCH_NO_ANCHOR=1 leaves the anchor
// out (for profiling the program: attach `perf record -g -p PID` while the windows play).
//
// Figures, taskset -c 4-7 (4 cores, the device's process included), machine shared with other
// builds; "per window" is a core's percent, load is the 1-minute load average of the 8 cores.
//
// This benchmark ran the widget thread's loop as processEvents(AllEvents, 20) over and
// over, which returns at once when no event waits: the widget thread spun, and its spinning
// (poll, GLib's locks and the kernel: most of the process's samples) was counted as the program's CPU.
// That, and the anchor's 16 FFmpeg processes on the same cores at the same time, made the
// 2.7x and the 18.7 % of pictures dropped of the earlier note. With that loop, anchor apart
// (16 windows, three runs, load 7-14): 8.13, 8.54, 7.68 % a window (median 8.13), painted
// 100 / 99.99 / 100 %, FFmpeg 4.71 / 5.16 / 5.41 %.
//
// With the event loop sleeping between events, 16 windows, the engine before and after its cuts
// in alternating runs (load 24-34):
//   before: 3.14 3.17 2.90 % a window (median 3.14), painted 99.23 99.47 96.20 % (99.23),
//           per FFmpeg 0.50 0.45 0.51 (0.50; FFmpeg 6.32 7.01 5.65 %)
//   after:  3.11 2.68 2.72 % a window (median 2.72), painted 94.41 99.26 99.31 % (99.26),
//           per FFmpeg 0.43 0.45 0.48 (0.45; FFmpeg 7.21 5.99 5.68 %)
// (Three earlier runs of "before", load 9-14: 3.10 2.39 2.29 %, painted 99.98-100.01 %.)
// 64 windows on the same 4 cores (not 8), after the cuts, two runs, load 33-38: 2.30 and 2.09 %
// a window, 99.92 and 99.76 % painted, the slowest window 24.91 and 24.82 pictures a second; the
// 64 FFmpeg anchors of the first run took 84 s of wall time for their 30 s each (they did not
// keep up on 4 cores), 5.47 % a stream.
// 64 windows on all 8 cores, the machine otherwise quiet (load 3-4): 1.92 % of a core a window,
// 100 % of the pictures painted, the slowest window 24.97 a second; FFmpeg 4.29 % a stream (its
// 64 processes kept real time: 36.7 s of wall time for 30 s each), 0.45 of FFmpeg per stream.
// The grid shows at most 64 windows, so 64 is the most one program window can show.
//
// Where the time goes (perf record -g --call-graph dwarf, 16 windows, 8 s, samples of the whole
// process, inclusive): libavcodec's decoding 30-33 %; the client library's receive threads
// 14-18 % (recv and the kernel's TCP work; each window also receives its 1280x720 main stream,
// which it does not show); the one conversion per picture
// to the window's size 8-9 %; the widget thread 12 % (painting 4.5 %, the surfaces' take-over
// and Qt's event dispatch); handing pictures to the surfaces (a queued call and an eventfd
// wake-up for each batch) 2-3 %; thread waits and wake-ups (futex) 3.6-5 %. Cut from the
// engine: the copy of every main-stream frame into the record queue, with its allocation and
// the record writer's wake-up, while the window did not record (2.7 % + 1.4 % of the samples),
// and the record mark's copy of all 108 slot records for every picture shown (1 %); neither
// shows in the profile after. No picture is converted, copied or painted more than once.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CLanguageTexts.h"
#include "CLiveMediaSource.h"
#include "CLiveStreamService.h"
#include "COrvaneCore.h"
#include "COrvaneDlg.h"
#include "CProgramFolder.h"
#include "CScreenItem.h"
#include "CShellObserver.h"
#include "CVideoSurface.h"
#include "CVirtualDevice.h"
#include "ShellInterfaces.h"
#include "ShellPaths.h"

namespace {

// The screen starts unlocked and no command opens a dialog: nothing is confirmed, nothing opens.
class CNoDialogs : public OrvaneUi::IDialogFactory {
 public:
  int32_t UserCheck() override { return 0; }
  void DeviceManager() override {}
  void SystemSettings() override {}
  void LogQuery() override {}
  void QuickAdd(int32_t) override {}
  bool RemoteReplay(int32_t) override { return false; }
};

constexpr int kLooks = 4;
constexpr auto kMeasure = std::chrono::seconds(30);

DeviceSimMedia::MediaSourceSettings StreamSettings(uint32_t dwChannel, bool bMain) {
  DeviceSimMedia::MediaSourceSettings st = bMain ? DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel)
                                                 : DeviceSimMedia::MediaSourceSettings::SubStream(dwChannel, true);
  st.dwLook = dwChannel % kLooks;
  return st;
}

// The device in a child process: answers on the port it writes to the pipe, until SIGTERM.
struct DeviceProcess {
  pid_t nPid = -1;
  uint16_t wPort = 0;
};

DeviceProcess& Device() {
  static DeviceProcess s_device;
  return s_device;
}

void StartDevice() {
  int afd[2];
  if (pipe(afd) != 0) std::abort();
  const pid_t nPid = fork();
  if (nPid == 0) {
    close(afd[0]);
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = DeviceSim::eDeviceType::eNvr;
    stSettings.dwChannels = 64;
    DeviceSim::CVirtualDevice device(stSettings);
    device.FindService<DeviceSim::CLiveStreamService>()->SetSourceSettings(&StreamSettings);
    if (device.Start(0) != 0) _exit(1);
    const uint16_t wPort = device.GetPort();
    if (write(afd[1], &wPort, sizeof wPort) != sizeof wPort) _exit(1);
    sigset_t stSet;
    sigemptyset(&stSet);
    sigaddset(&stSet, SIGTERM);
    sigprocmask(SIG_BLOCK, &stSet, nullptr);
    int nSignal = 0;
    sigwait(&stSet, &nSignal);
    device.Stop();
    _exit(0);
  }
  close(afd[1]);
  uint16_t wPort = 0;
  if (read(afd[0], &wPort, sizeof wPort) != sizeof wPort) std::abort();
  close(afd[0]);
  Device() = DeviceProcess{nPid, wPort};
}

double CpuSeconds(int nWho) {
  rusage stUsage{};
  getrusage(nWho, &stUsage);
  return stUsage.ru_utime.tv_sec + stUsage.ru_stime.tv_sec +
         (stUsage.ru_utime.tv_usec + stUsage.ru_stime.tv_usec) / 1e6;
}

// Runs the widgets' event loop for the time, sleeping while no event waits, as the program's own
// loop does (processEvents with a time limit returns when no event is pending, and calling it
// again at once would spin the widget thread and count its spinning as the program's CPU).
void RunEventsFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

QApplication& App() {
  static int s_argc = 1;
  static char s_name[] = "OrvaneDesktopBench";
  static char* s_argv[] = {s_name, nullptr};
  static QApplication* s_pApp = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(s_argc, s_argv);
  }();
  return *s_pApp;
}

void WriteDeviceList(const std::string& strPath, int nWindows, uint16_t wPort) {
  std::ofstream file(strPath, std::ios::binary);
  file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>\r\n";
  for (int i = 0; i < nWindows; ++i) {
    file << "\t<Device channel=\"" << i + 1 << "\" type=\"\" ip=\"127.0.0.1\" name=\"Camera " << i + 1
         << "\" cloudId=\"\" MAC=\"02-00-00-00-00-01\" softVersion=\"\" userName=\"admin\" password=\"admin\" nPort=\""
         << wPort << "\" nDevChannel=\"" << i << "\" nDevChannelNum=\"64\" nDevType=\"0\" />\r\n";
  }
  file << "</DeviceInfo>\r\n";
}

// The sub stream's video as an H.264 elementary stream of 40 s.
std::string WriteSubStreamFile(const std::string& strFolder) {
  const std::string strPath = strFolder + "/sub.h264";
  std::ofstream file(strPath, std::ios::binary);
  DeviceSimMedia::CLiveMediaSource source(StreamSettings(0, false), 0);
  DeviceSimMedia::MediaFrame frame;
  for (int nVideo = 0; nVideo < 1000 && source.Next(frame);) {
    if (!frame.IsVideo()) continue;
    file.write(reinterpret_cast<const char*>(frame.pbyPayload), frame.dwPayloadSize);
    ++nVideo;
  }
  return strPath;
}

// Counts, per video surface, the pictures its paint events drew: a paint after the surface took
// over a picture it had not painted yet counts one.
class CPaintCounter : public QObject {
 public:
  void Watch(Platform::CVideoSurface* pSurface) {
    m_vecSurfaces.push_back({pSurface, pSurface->shownFrameCount(), 0});
    pSurface->installEventFilter(this);
  }
  void Stop() {
    for (const tagWatched& watched : m_vecSurfaces) watched.pSurface->removeEventFilter(this);
  }
  uint64_t Total() const {
    uint64_t qwTotal = 0;
    for (const tagWatched& watched : m_vecSurfaces) qwTotal += watched.qwPainted;
    return qwTotal;
  }
  uint64_t Least() const {
    uint64_t qwLeast = UINT64_MAX;
    for (const tagWatched& watched : m_vecSurfaces) qwLeast = std::min(qwLeast, watched.qwPainted);
    return qwLeast;
  }

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pEvent->type() != QEvent::Paint) return false;
    for (tagWatched& watched : m_vecSurfaces) {
      if (watched.pSurface != pObject) continue;
      const uint64_t qwShown = watched.pSurface->shownFrameCount();
      if (qwShown != watched.qwLastShown) {
        watched.qwLastShown = qwShown;
        ++watched.qwPainted;
      }
      break;
    }
    return false;
  }

 private:
  struct tagWatched {
    Platform::CVideoSurface* pSurface;
    uint64_t qwLastShown;
    uint64_t qwPainted;
  };
  std::vector<tagWatched> m_vecSurfaces;
};

void BM_LiveWindows(benchmark::State& state) {
  const int nWindows = static_cast<int>(state.range(0));
  App();
  const std::string strFolder = std::filesystem::temp_directory_path() / ("orvane-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(strFolder + "/config");
  WriteDeviceList(strFolder + "/config/DeviceInfo.xml", nWindows, Device().wPort);
  const std::string strStream = WriteSubStreamFile(strFolder);
  for (auto _ : state) {
    OrvaneUi::SetProgramFolder(KestoPlatform::CProgramFolder::Path());
    OrvaneUi::CShellObserver observer;
    Orvane::CoreOptions coreOptions;
    coreOptions.strDataRoot = strFolder;
    coreOptions.pObserver = &observer;
    coreOptions.bWakeUpListener = false;
    coreOptions.dwReconnectSpacingMs = 50;
    auto pCore = std::make_unique<Orvane::COrvaneCore>(coreOptions);
    OrvaneUi::ShellState shellState;
    shellState.bUiLocked = false;
    OrvaneUi::CLanguageTexts texts(KestoPlatform::CProgramFolder::Path());
    CNoDialogs dialogs;
    OrvaneUi::COrvaneDlg::Options options;
    options.stPanel.bStartWatchdog = false;
    options.rectDesktop = QRect(0, 0, 1920, 1080);
    options.nPromptSeconds = 0;
    auto pDialog = std::make_unique<OrvaneUi::COrvaneDlg>(*pCore, shellState, texts, dialogs, &observer, options);
    observer.Attach(pDialog.get());
    pDialog->Initialise();
    pDialog->show();
    pDialog->SetSplit(nWindows);
    auto AllShowing = [&] {
      for (int i = 0; i < nWindows; ++i) {
        if (pDialog->Grid()->Item(i)->Surface()->shownFrameCount() == 0) return false;
      }
      return true;
    };
    const auto tDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!AllShowing() && std::chrono::steady_clock::now() < tDeadline) RunEventsFor(std::chrono::milliseconds(100));
    if (!AllShowing()) {
      state.SkipWithError("not every window showed pictures within 120 s");
      break;
    }
    // Settle for 2 s, then measure.
    RunEventsFor(std::chrono::seconds(2));
    // Pictures painted: a surface's paint event after it took over a picture it had not
    // painted yet.
    CPaintCounter painted;
    for (int i = 0; i < nWindows; ++i) painted.Watch(pDialog->Grid()->Item(i)->Surface());
    const double dCpuBefore = CpuSeconds(RUSAGE_SELF);
    const auto tStart = std::chrono::steady_clock::now();
    RunEventsFor(kMeasure);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    const double dCpu = CpuSeconds(RUSAGE_SELF) - dCpuBefore;
    const uint64_t qwPainted = painted.Total();
    const uint64_t qwMinPainted = painted.Least();
    painted.Stop();
    pDialog->close();
    pDialog.reset();
    observer.Detach();
    pCore.reset();
    const double dOrvanePct = 100.0 * dCpu / dSeconds / nWindows;
    state.counters["orvane_cpu_pct_per_window"] = dOrvanePct;
    state.counters["painted_pct"] = 100.0 * static_cast<double>(qwPainted) / (dSeconds * 25.0 * nWindows);
    state.counters["slowest_window_painted_per_s"] = static_cast<double>(qwMinPainted) / dSeconds;
    if (std::getenv("ORVANE_BENCH_NO_ANCHOR") != nullptr) continue;
    // The anchor, alone: FFmpeg on the same stream, one process per window, after the program's
    // windows closed.
    const double dChildrenBefore = CpuSeconds(RUSAGE_CHILDREN);
    const auto tAnchorStart = std::chrono::steady_clock::now();
    std::vector<pid_t> vecFfmpeg;
    for (int i = 0; i < nWindows; ++i) {
      const pid_t nPid = fork();
      if (nPid == 0) {
        execlp("ffmpeg", "ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-re", "-f", "h264", "-framerate",
               "25", "-i", strStream.c_str(), "-t", "30", "-f", "null", "-", static_cast<char*>(nullptr));
        _exit(127);
      }
      vecFfmpeg.push_back(nPid);
    }
    int nFfmpegFailed = 0;
    for (pid_t nPid : vecFfmpeg) {
      int nStatus = 0;
      waitpid(nPid, &nStatus, 0);
      if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) ++nFfmpegFailed;
    }
    const double dAnchorSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tAnchorStart).count();
    const double dFfmpegPct = 100.0 * (CpuSeconds(RUSAGE_CHILDREN) - dChildrenBefore) / 30.0 / nWindows;
    state.counters["ffmpeg_cpu_pct_per_stream"] = dFfmpegPct;
    state.counters["orvane_per_ffmpeg"] = dOrvanePct / dFfmpegPct;
    state.counters["ffmpeg_wall_s"] = dAnchorSeconds;
    state.counters["ffmpeg_failed"] = nFfmpegFailed;
  }
  std::filesystem::remove_all(strFolder);
}

BENCHMARK(BM_LiveWindows)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The device's process is made before any thread exists.
  StartDevice();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kill(Device().nPid, SIGTERM);
  waitpid(Device().nPid, nullptr, 0);
  return 0;
}
