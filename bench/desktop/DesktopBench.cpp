// The desktop program's live view under load: N video windows (16, 64) of the virtual device's
// 704x576 25 frames/s sub streams, shown by the shell's widgets offscreen through the real
// adapter, client library and player, for 30 s. Reported: the program's CPU per window (a core's
// percent; every window also receives its main stream, 1280x720, as the engine always connects
// both), the pictures each window showed per second against the 25 sent (drops), and beside it
// the CPU of `ffmpeg -threads 1 -re -f null` decoding the same stream, one process per window, all
// in the same run.
//
// The virtual device runs in a child process (forked before any thread starts), so its encoding
// and sending are not counted. The windows connect 50 ms apart; the measurement starts when all
// of them show pictures. Each case runs once; CI builds this program and does not run it.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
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
    while (!AllShowing() && std::chrono::steady_clock::now() < tDeadline) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (!AllShowing()) {
      state.SkipWithError("not every window showed pictures within 120 s");
      break;
    }
    // Settle for 2 s, then measure.
    const auto tSettle = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < tSettle) QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::vector<uint64_t> vecShownBefore;
    for (int i = 0; i < nWindows; ++i) vecShownBefore.push_back(pDialog->Grid()->Item(i)->Surface()->shownFrameCount());
    const double dCpuBefore = CpuSeconds(RUSAGE_SELF);
    const auto tStart = std::chrono::steady_clock::now();
    // FFmpeg on the same stream, one process per window, while the windows play.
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
    while (std::chrono::steady_clock::now() - tStart < kMeasure) QApplication::processEvents(QEventLoop::AllEvents, 20);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    const double dCpu = CpuSeconds(RUSAGE_SELF) - dCpuBefore;
    uint64_t qwShown = 0;
    uint64_t qwMinShown = UINT64_MAX;
    for (int i = 0; i < nWindows; ++i) {
      const uint64_t qwWindow = pDialog->Grid()->Item(i)->Surface()->shownFrameCount() - vecShownBefore[static_cast<std::size_t>(i)];
      qwShown += qwWindow;
      qwMinShown = std::min(qwMinShown, qwWindow);
    }
    const double dChildrenBefore = CpuSeconds(RUSAGE_CHILDREN);
    int nFfmpegFailed = 0;
    for (pid_t nPid : vecFfmpeg) {
      int nStatus = 0;
      waitpid(nPid, &nStatus, 0);
      if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) ++nFfmpegFailed;
    }
    const double dFfmpegCpu = CpuSeconds(RUSAGE_CHILDREN) - dChildrenBefore;
    state.counters["orvane_cpu_pct_per_window"] = 100.0 * dCpu / dSeconds / nWindows;
    state.counters["shown_per_s_per_window"] = static_cast<double>(qwShown) / dSeconds / nWindows;
    state.counters["slowest_window_per_s"] = static_cast<double>(qwMinShown) / dSeconds;
    state.counters["drops_pct"] = 100.0 * (1.0 - static_cast<double>(qwShown) / dSeconds / nWindows / 25.0);
    state.counters["ffmpeg_cpu_pct_per_stream"] = 100.0 * dFfmpegCpu / 30.0 / nWindows;
    state.counters["ffmpeg_failed"] = nFfmpegFailed;
    pDialog->close();
    pDialog.reset();
    observer.Detach();
    pCore.reset();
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
