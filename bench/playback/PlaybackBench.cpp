// What the record player costs while it plays: 16 panes of a recorded day (the virtual device's
// H.264 sub stream, 25 pictures a second, written and indexed as the desktop program records)
// played by Ostrel's main window with the real player library for 20 s at 1X and at 4X, the
// window shown (offscreen Qt platform, 1920 x 1080, 16-split). Process CPU seconds over the 20 s,
// per second of play, beside the anchor measured in the same run: 16 `ffmpeg -threads 1 -f null`
// decodes, at once, of the same pictures (the H.264 payloads of the frames the clock passed,
// taken from the same record files), their CPU seconds per second of play. The ratio is the
// player's over ffmpeg's.
//
// Counters: cpu_per_s (player), ffmpeg_cpu_per_s, ratio, open (ports playing at the end, 16
// expected), clock_s (seconds the play clock moved: 20 at 1X, 80 at 4X when the clock kept pace).
// Run a plain (not sanitizer) build, e.g. taskset -c 0-7 bin/OstrelPlaybackBench.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CFileRecordSegment.h"
#include "CMonthDateDlg.h"
#include "COstrelDlg.h"
#include "CRecordedStreamReader.h"
#include "CReplyStateDlg.h"
#include "CReplyTimeDlg.h"
#include "IPlaybackPlayer.h"
#include "PlayClock.h"
#include "RecordIndexReader.h"

extern char** environ;

namespace {

constexpr int kChannels = 16;
constexpr int kPlaySeconds = 20;
constexpr int kSplit16 = 1019;
constexpr int kYear = 2024, kMonth = 7, kDay = 10;
const char* const kDayKey = "20240710";
// Channel c records from 10:00:00 + 10 c s for 4 minutes: all 16 record from 10:02:30 to 10:04:00.
const Ostrel::BarTime kSeekTo{10, 2, 30, 0};

QApplication& App() {
  static int s_argc = 1;
  static char s_name[] = "OstrelPlaybackBench";
  static char* s_argv[] = {s_name, nullptr};
  static QApplication* s_pApp = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(s_argc, s_argv);
  }();
  return *s_pApp;
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

bool Run(std::vector<std::string> vecArgs, pid_t* pPid) {
  std::vector<char*> vecArgv;
  for (std::string& strArg : vecArgs) vecArgv.push_back(strArg.data());
  vecArgv.push_back(nullptr);
  return posix_spawn(pPid, vecArgv[0], nullptr, nullptr, vecArgv.data(), environ) == 0;
}

bool Wait(pid_t pid) {
  int nStatus = 0;
  return waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

// The recorded day, written once by the test-day tool beside this program's folder.
const std::string& DataRoot() {
  static const std::string s_strRoot = [] {
    char szTemplate[] = "/tmp/ostrel-bench-XXXXXX";
    const std::string strRoot = mkdtemp(szTemplate) ? szTemplate : "";
    const std::string strTool =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../tools/OstrelTestDay").string();
    pid_t pid = 0;
    if (strRoot.empty() || !Run({strTool, strRoot, kDayKey, std::to_string(kChannels), "4"}, &pid) ||
        !Wait(pid)) {
      return std::string();
    }
    return strRoot;
  }();
  return s_strRoot;
}

// The H.264 payloads of a channel's frames between two local clock times, as one Annex B file.
bool WritePayloads(int nChannel, int64_t qwFrom, int64_t qwTo, const std::string& strOut) {
  const Ostrel::CRecordIndexReader reader(DataRoot() + "/config/db/record");
  std::ofstream out(strOut, std::ios::binary);
  bool bAny = false;
  for (const Ostrel::IndexRow& stRow : reader.ChannelRows(kDayKey, std::to_string(nChannel))) {
    if (stRow.m_qwEnd <= qwFrom || stRow.m_qwStart >= qwTo) continue;
    auto pSegment = DeviceSimMedia::CFileRecordSegment::Open(
        stRow.m_strRecordName, static_cast<uint32_t>(nChannel), static_cast<uint64_t>(stRow.m_qwStart) * 1000);
    if (!pSegment) return false;
    DeviceSimMedia::CRecordedStreamReader frames({pSegment}, static_cast<uint64_t>(qwFrom) * 1000,
                                                 static_cast<uint64_t>(qwTo) * 1000);
    DeviceSimMedia::MediaFrame frame;
    while (frames.Next(frame)) {
      if (!frame.IsVideo() || frame.dwPayloadSize == 0) continue;
      out.write(reinterpret_cast<const char*>(frame.pbyPayload), frame.dwPayloadSize);
      bAny = true;
    }
  }
  return bAny && out.good();
}

// CPU seconds of kChannels ffmpeg decodes at once of the pictures between the two times.
double FfmpegCpuSeconds(int64_t qwFrom, int64_t qwTo, bool* pbOk) {
  std::vector<std::string> vecFiles;
  for (int c = 0; c < kChannels; ++c) {
    vecFiles.push_back(DataRoot() + "/payload" + std::to_string(c) + ".h264");
    if (!WritePayloads(c, qwFrom, qwTo, vecFiles.back())) *pbOk = false;
  }
  const double dBefore = ChildrenCpuSeconds();
  std::vector<pid_t> vecChildren;
  for (const std::string& strFile : vecFiles) {
    pid_t pid = 0;
    if (Run({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-f", "h264", "-i", strFile,
             "-f", "null", "-"},
            &pid)) {
      vecChildren.push_back(pid);
    } else {
      *pbOk = false;
    }
  }
  for (pid_t pid : vecChildren) *pbOk = Wait(pid) && *pbOk;
  return ChildrenCpuSeconds() - dBefore;
}

int ClockSeconds(const Ostrel::BarTime& stClock) {
  return stClock.m_nHour * 3600 + stClock.m_nMinute * 60 + stClock.m_nSecond;
}

void BM_Playback(benchmark::State& state) {
  const int nSpeedSteps = static_cast<int>(state.range(0));  // faster clicks: 0 = 1X, 2 = 4X
  App();
  if (DataRoot().empty()) {
    state.SkipWithError("the recorded day could not be written (tools/OstrelTestDay)");
    return;
  }
  for (auto _ : state) {
    Ostrel::CMP4PlaybackPlayer player;
    OstrelUi::COstrelDlg dialog(player, DataRoot(), DataRoot());
    dialog.setGeometry(0, 0, 1920, 1080);
    dialog.show();
    dialog.MonthDialog().SelectDay(Ostrel::CalendarDate{kYear, kMonth, kDay});
    dialog.TimeDialog().AllChannels()->setChecked(true);
    dialog.ControlBar().Click(kSplit16);
    dialog.ControlBar().Click(OstrelUi::CReplyStateDlg::kPlay);
    dialog.SeekFromBar(kSeekTo);
    for (int i = 0; i < nSpeedSteps; ++i) dialog.ControlBar().Click(OstrelUi::CReplyStateDlg::kFaster);
    const int nClockFrom = ClockSeconds(dialog.Engine().Clock());

    const double dCpuBefore = ProcessCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(kPlaySeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double dPlayerCpu = ProcessCpuSeconds() - dCpuBefore;
    const int nClockTo = ClockSeconds(dialog.Engine().Clock());
    int nOpen = 0;
    for (const Ostrel::PlayEntry& entry : dialog.Engine().Entries()) nOpen += entry.m_bOpen ? 1 : 0;
    dialog.Engine().StopAll();

    const int64_t qwFrom = Ostrel::ClockTime(kYear, kMonth, kDay, kSeekTo);
    bool bOk = true;
    const double dFfmpegCpu = FfmpegCpuSeconds(qwFrom, qwFrom + (nClockTo - nClockFrom), &bOk);
    if (!bOk) state.SkipWithError("an ffmpeg decode failed");
    state.SetIterationTime(kPlaySeconds);
    state.counters["cpu_per_s"] = dPlayerCpu / kPlaySeconds;
    state.counters["ffmpeg_cpu_per_s"] = dFfmpegCpu / kPlaySeconds;
    state.counters["ratio"] = dFfmpegCpu > 0 ? dPlayerCpu / dFfmpegCpu : 0;
    state.counters["open"] = nOpen;
    state.counters["clock_s"] = nClockTo - nClockFrom;
  }
}

}  // namespace

BENCHMARK(BM_Playback)->ArgName("faster")->Arg(0)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
