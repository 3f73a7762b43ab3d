// What the record player costs while it plays: 16 panes of a recorded day (the virtual device's
// H.264 sub stream, 25 pictures a second, written and indexed as the desktop program records)
// played by Ostrel's main window with the real player library for 20 s at 1X and at 4X, the
// window shown (offscreen Qt platform, 1920 x 1080, 16-split). Process CPU seconds over the 20 s,
// per second of play, beside the anchor measured in the same run: 16 `ffmpeg -threads 1 -f null`
// decodes, at once, of the same pictures (the H.264 payloads of the frames the clock passed,
// taken from the same record files), their CPU seconds per second of play. The ratio is the
// player's over ffmpeg's.
//
// At 16X the pictures the ports show are compared with the play clock: the player decodes every
// picture, so a port that cannot keep up falls behind the clock (and the engine's clock does not
// wait for it).
//
// Counters: cpu_per_s (player), ffmpeg_cpu_per_s, ratio, open (ports playing at the end, 16
// expected), clock_s (seconds the play clock moved: 20 x the speed), behind_s (over the 20 s, the
// play clock's advance minus the picture time's advance of the port furthest behind, in seconds;
// the clock moves in steps of the speed, so values within the speed are noise), start_s (seconds
// from the seek until every port showed a picture; measuring starts a second later), pictures_per_s
// (pictures shown by all ports together per second).
// OSTREL_BENCH_PORTS=1 prints every port's advances. Run a plain (not sanitizer) build, e.g.
// taskset -c 0-7 bin/OstrelPlaybackBench.
//
// Figures (plain build, taskset -c 0-7, machine shared with other builds, load average 9-11):
//
//   speed | player CPU s/s | ffmpeg CPU s/s | ratio | pictures/s | behind_s | start_s
//   1X    |      0.30      |      0.13      | 2.1-2.4 |    392   |   0.44   |  1.5
//   4X    |      0.91      |      0.36-0.38 | 2.5   |   1,562    |   1.92   |  1.3
//   16X   |      1.9-2.5   |      1.2-1.4   | 1.3-2.0 |  5,880-6,532 | 10-76 (three runs) | 1.4-1.9
//
// At 16X every picture is decoded and drawn and the ports fall behind the play clock: in one run
// port 0 showed 297 s of pictures while the clock moved 336 s; the port furthest behind was 10 to
// 76 s behind after 20 s in three runs.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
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
#include "KestoQtTestApp.h"
#include "Kesto_MP4Play.h"
#include "PlayClock.h"
#include "RecordIndexReader.h"

extern char** environ;

namespace {

constexpr int kChannels = 16;
constexpr int kPlaySeconds = 20;
constexpr int kSplit16 = 1019;
constexpr int kYear = 2024, kMonth = 7, kDay = 10;
const char* const kDayKey = "20240710";
// Channel c records from 10:00:00 + 10 c s for 12 minutes: all 16 record from 10:02:30 to 10:12:00,
// longer than 20 s at 16X.
const Ostrel::BarTime kSeekTo{10, 2, 30, 0};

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

// The recorded day, written once by the test-day tool beside this program's folder, removed at
// the program's end.
struct CDataRoot {
  std::string strRoot;
  CDataRoot() {
    char szTemplate[] = "/tmp/ostrel-bench-XXXXXX";
    if (mkdtemp(szTemplate) == nullptr) return;
    const std::string strFolder = szTemplate;
    const std::string strTool =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../tools/OstrelTestDay").string();
    pid_t pid = 0;
    if (Run({strTool, strFolder, kDayKey, std::to_string(kChannels), "12"}, &pid) && Wait(pid)) {
      strRoot = strFolder;
    } else {
      std::filesystem::remove_all(strFolder);
    }
  }
  ~CDataRoot() {
    if (!strRoot.empty()) std::filesystem::remove_all(strRoot);
  }
};

const std::string& DataRoot() {
  static const CDataRoot s_root;
  return s_root.strRoot;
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

// The picture time (ms) each port showed last, and how many pictures all ports showed.
std::atomic<uint32_t> g_arrStamp[kChannels];
std::atomic<int64_t> g_nPictures{0};

void OnPicture(int32_t nPort, const uint8_t*, int32_t, int32_t, int32_t, uint32_t dwStamp, int32_t, int32_t) {
  if (nPort >= 0 && nPort < kChannels) g_arrStamp[nPort] = dwStamp;
  ++g_nPictures;
}

int ClockSeconds(const Ostrel::BarTime& stClock) {
  return stClock.m_nHour * 3600 + stClock.m_nMinute * 60 + stClock.m_nSecond;
}

void BM_Playback(benchmark::State& state) {
  const int nSpeedSteps = static_cast<int>(state.range(0));  // faster clicks: 0 = 1X, 2 = 4X, 4 = 16X
  KestoTest::QtApp();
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
    for (int c = 0; c < kChannels; ++c) MP4Play_SetDisplayCallBack(c, OnPicture);
    const int nClockFrom = ClockSeconds(dialog.Engine().Clock());
    // Until every port has shown a picture (at most 10 s), then a second more.
    for (int c = 0; c < kChannels; ++c) g_arrStamp[c] = 0;
    const auto tStart = std::chrono::steady_clock::now();
    auto AllShown = [] {
      for (int c = 0; c < kChannels; ++c) {
        if (g_arrStamp[c] == 0) return false;
      }
      return true;
    };
    while (!AllShown() && std::chrono::steady_clock::now() - tStart < std::chrono::seconds(10)) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const double dStart = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    {
      QEventLoop warmUp;
      QTimer::singleShot(1000, &warmUp, &QEventLoop::quit);
      warmUp.exec();
    }
    const int nClockBase = ClockSeconds(dialog.Engine().Clock());
    uint32_t arrBase[kChannels];
    for (int c = 0; c < kChannels; ++c) arrBase[c] = g_arrStamp[c];
    const int64_t nPicturesBase = g_nPictures;

    const double dCpuBefore = ProcessCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(kPlaySeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double dPlayerCpu = ProcessCpuSeconds() - dCpuBefore;
    const int nClockTo = ClockSeconds(dialog.Engine().Clock());
    double dBehind = 0;
    for (int c = 0; c < kChannels; ++c) {
      const double dStampAdvance = static_cast<int32_t>(g_arrStamp[c] - arrBase[c]) / 1000.0;
      dBehind = std::max(dBehind, (nClockTo - nClockBase) - dStampAdvance);
      if (std::getenv("OSTREL_BENCH_PORTS")) std::fprintf(stderr, "port %d: clock %d s, pictures %.2f s\n", c, nClockTo - nClockBase, dStampAdvance);
    }
    const double dPictures = static_cast<double>(g_nPictures - nPicturesBase) / kPlaySeconds;
    for (int c = 0; c < kChannels; ++c) MP4Play_SetDisplayCallBack(c, nullptr);
    int nOpen = 0;
    for (const Ostrel::PlayEntry& entry : dialog.Engine().Entries()) nOpen += entry.m_bOpen ? 1 : 0;
    dialog.Engine().StopAll();

    const int64_t qwFrom = Ostrel::ClockTime(kYear, kMonth, kDay, kSeekTo);
    bool bOk = true;
    const double dFfmpegCpu =
        FfmpegCpuSeconds(qwFrom + (nClockBase - nClockFrom), qwFrom + (nClockTo - nClockFrom), &bOk);
    if (!bOk) state.SkipWithError("an ffmpeg decode failed");
    state.SetIterationTime(kPlaySeconds);
    state.counters["cpu_per_s"] = dPlayerCpu / kPlaySeconds;
    state.counters["ffmpeg_cpu_per_s"] = dFfmpegCpu / kPlaySeconds;
    state.counters["ratio"] = dFfmpegCpu > 0 ? dPlayerCpu / dFfmpegCpu : 0;
    state.counters["open"] = nOpen;
    state.counters["clock_s"] = nClockTo - nClockFrom;
    state.counters["behind_s"] = dBehind;
    state.counters["start_s"] = dStart;
    state.counters["pictures_per_s"] = dPictures;
  }
}

}  // namespace

BENCHMARK(BM_Playback)->ArgName("faster")->Arg(0)->Arg(2)->Arg(4)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
