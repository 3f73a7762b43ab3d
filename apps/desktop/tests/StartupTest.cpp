// Start-up: the wake-up datagram and its listener, the single instance (a second start wakes the
// first and ends), and an orderly end on SIGTERM with every recording indexed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "CLiveStreamService.h"
#include "CProgramFolder.h"
#include "CVirtualDevice.h"
#include "CWakeUpListener.h"
#include "DesktopTestSupport.h"
#include "FolderHelpers.h"
#include "MediaFrames.h"

// Checks the wake-up listener inside the test process, then instance handling and recording
// shutdown by running a probe program as a child. The child's standard output comes back through a
// pipe, and its lines ("ready", "recording", "shown", "done") tell a test when to send the next
// signal or look at the disk. A probe is driven in the order Start, WaitForLine, Signal, WaitExit.
// Probes of one test share a data root, lock file and port, which is what makes them compete for
// being first or carry on from each other's files.
extern char** environ;

using namespace Orvane;
using DesktopTest::CTempFolder;
using DesktopTest::Rows;
using DesktopTest::WaitUntil;
using DesktopTest::WriteFile;

namespace {

// A size of 0 still sends a datagram, since UDP allows an empty payload; the listener test depends
// on that.
void SendDatagram(uint16_t wPort, std::size_t nBytes) {
  const int hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in stAddress{};
  stAddress.sin_family = AF_INET;
  stAddress.sin_port = htons(wPort);
  stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::string strPayload(nBytes, 'x');
  sendto(hSocket, strPayload.data(), strPayload.size(), 0,
         reinterpret_cast<const sockaddr*>(&stAddress), sizeof stAddress);
  close(hSocket);
}

// The engine probe program, its standard output read line by line.
class CProbeProcess {
 public:
  // An ASSERT that leaves a test early ends here, so no probe outlives its test and keeps the lock
  // or the port. The waitpid after the kill reaps the child, which would otherwise remain as a
  // zombie.
  ~CProbeProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_hOutput >= 0) close(m_hOutput);
  }
  bool Start(const std::vector<std::string>& vecArguments) {
    int ahPipe[2];
    // Close-on-exec keeps both pipe ends out of the child. Only the copy that dup2 puts on
    // standard output survives the exec, because dup2 clears the flag on the new descriptor.
    if (pipe2(ahPipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ahPipe[1], STDOUT_FILENO);
    const std::string strProgram = KestoPlatform::CProgramFolder::Path() + "/OrvaneEngineProbe";
    // The vector holds bare pointers into strProgram and vecArguments, so both must stay unchanged
    // until posix_spawn has returned. The closing nullptr marks the end of the list.
    std::vector<char*> vecArgv = {const_cast<char*>(strProgram.c_str())};
    for (const std::string& strArgument : vecArguments) vecArgv.push_back(const_cast<char*>(strArgument.c_str()));
    vecArgv.push_back(nullptr);
    const int nResult = posix_spawn(&m_pid, strProgram.c_str(), &actions, nullptr, vecArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end: while it is open, read never reports end of file, and
    // WaitForLine would sit out its whole time-out after a child that has died.
    close(ahPipe[1]);
    m_hOutput = ahPipe[0];
    // The pid is not defined after a failed spawn; -1 keeps the destructor from killing an
    // unrelated process.
    if (nResult != 0) m_pid = -1;
    return nResult == 0;
  }
  // Waits for a line that begins with the text; the whole line, or empty after the time-out.
  std::string WaitForLine(const std::string& strStart, uint32_t dwTimeoutMs = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeoutMs);
    for (;;) {
      // Buffered lines are used up before polling. Lines that do not match are dropped for good,
      // so waits must follow the order of the output: with "ready 5" and "shown" buffered, waiting
      // for "shown" discards "ready 5". Lines after the match stay for the next call.
      for (std::size_t nEnd; (nEnd = m_strBuffer.find('\n')) != std::string::npos;) {
        const std::string strLine = m_strBuffer.substr(0, nEnd);
        m_strBuffer.erase(0, nEnd + 1);
        if (strLine.rfind(strStart, 0) == 0) return strLine;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // The deadline covers the whole call, so a child that keeps printing other lines cannot
      // extend it.
      if (left.count() <= 0) return {};
      pollfd stPoll{m_hOutput, POLLIN, 0};
      if (poll(&stPoll, 1, static_cast<int>(left.count())) <= 0) return {};
      char acChunk[512];
      const ssize_t n = read(m_hOutput, acChunk, sizeof acChunk);
      // End of file or a read error gives up at once; a last line without its newline is not
      // returned.
      if (n <= 0) return {};
      m_strBuffer.append(acChunk, static_cast<std::size_t>(n));
    }
  }
  // Needs a child that has not been reaped: m_pid is -1 before Start and after a successful
  // WaitExit, and kill takes -1 as every process the caller may signal.
  void Signal(int nSignal) { kill(m_pid, nSignal); }
  // The exit code, or -1 when the process did not end in time or ended by a signal.
  int WaitExit(uint32_t dwTimeoutMs = 60000) {
    int nStatus = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended, so the
    // wait can poll without blocking.
    const bool bEnded = WaitUntil([&] { return waitpid(m_pid, &nStatus, WNOHANG) == m_pid; }, dwTimeoutMs);
    if (!bEnded) return -1;
    // The pid is free for reuse once reaped; forgetting it stops the destructor from signalling
    // whoever gets it next.
    m_pid = -1;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
  }

 private:
  pid_t m_pid = -1;
  int m_hOutput = -1;
  std::string m_strBuffer;
};

}  // namespace

TEST(WakeUpTest, AnyDatagramOfOneTo1024BytesWakes) {
  CWakeUpListener listener;
  std::mutex lock;
  std::vector<int> vecLengths;
  listener.SetCallBack([&](const char* pszBuffer, int nLength) {
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ('\0', pszBuffer[nLength]);
    vecLengths.push_back(nLength);
  });
  ASSERT_TRUE(listener.Open(0));
  ASSERT_NE(0, listener.Port());
  // The two sizes out of range go first. Once the two valid datagrams have arrived, these have had
  // their turn, so their absence from the list shows they were ignored.
  SendDatagram(listener.Port(), 0);
  SendDatagram(listener.Port(), 1025);
  EXPECT_EQ(1, CWakeUpListener::SendWakeUp(listener.Port()));
  SendDatagram(listener.Port(), 1024);
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> guard(lock);
    return vecLengths.size() >= 2;
  }));
  // The comparison that follows reads the vector without the lock, so the listener has to be
  // stopped before it.
  listener.Stop();
  EXPECT_EQ((std::vector<int>{1, 1024}), vecLengths);
  // A send to a port nobody listens on is not noticed.
  EXPECT_EQ(1, CWakeUpListener::SendWakeUp(DesktopTest::FreeLoopbackPort(SOCK_DGRAM)));
  // A port that is taken by a socket without SO_REUSEADDR cannot be bound: Open says so.
  const int hBlocker = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in stAddress{};
  stAddress.sin_family = AF_INET;
  stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, bind(hBlocker, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress));
  socklen_t nLength = sizeof stAddress;
  // The bind used port 0, which lets the kernel choose; getsockname reads back the port that is
  // now taken.
  getsockname(hBlocker, reinterpret_cast<sockaddr*>(&stAddress), &nLength);
  CWakeUpListener blocked;
  EXPECT_FALSE(blocked.Open(ntohs(stAddress.sin_port)));
  close(hBlocker);
  EXPECT_EQ(CWakeUpListener::kOrvanePort, 3797);
  EXPECT_EQ(CWakeUpListener::kOstrelPort, 3798);
}

TEST(SingleInstanceTest, ASecondStartWakesTheFirstAndEnds) {
  const CTempFolder folder;
  CreateFolders(folder.Sub("config"));
  const std::string strPort = std::to_string(DesktopTest::FreeLoopbackPort(SOCK_DGRAM));
  const std::vector<std::string> vecArguments = {"--data-root", folder.Path(), "--lock",
                                                 folder.Sub("Orvane.lock"), "--port", strPort};
  CProbeProcess first;
  ASSERT_TRUE(first.Start(vecArguments));
  ASSERT_EQ("ready " + strPort, first.WaitForLine("ready"));
  CProbeProcess second;
  ASSERT_TRUE(second.Start(vecArguments));
  EXPECT_EQ("second", second.WaitForLine("second"));
  EXPECT_EQ(0, second.WaitExit());
  EXPECT_EQ("shown", first.WaitForLine("shown"));
  first.Signal(SIGTERM);
  EXPECT_EQ("done", first.WaitForLine("done"));
  EXPECT_EQ(0, first.WaitExit());
  // The lock went with the process: a new start is the first instance again.
  CProbeProcess third;
  ASSERT_TRUE(third.Start(vecArguments));
  EXPECT_EQ("ready " + strPort, third.WaitForLine("ready"));
  third.Signal(SIGINT);
  EXPECT_EQ(0, third.WaitExit());
}

namespace {

// The record files below the data root, and those the index lists (master.xml of every day).
std::set<std::string> RecordFiles(const CTempFolder& folder) {
  std::set<std::string> setFiles;
  // Iterating a folder that does not exist would throw; before the first recording the answer is
  // an empty set.
  if (!DesktopTest::Exists(folder.Sub("record"))) return setFiles;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Sub("record"))) {
    if (entry.is_regular_file()) setFiles.insert(entry.path().string());
  }
  return setFiles;
}

// Goes by position: the first value of a day row names the folder of that day's master.xml, and
// the sixth value of a row there is the file's path. Being a set, it does not show a file listed
// twice.
std::set<std::string> IndexedFiles(const CTempFolder& folder) {
  std::set<std::string> setIndexed;
  for (const auto& vecDay : Rows(folder.Sub("config/db/record/RecordFileInfo.xml"))) {
    for (const auto& vecRow : Rows(folder.Sub("config/db/record/" + vecDay[0].second + "/master.xml"))) {
      setIndexed.insert(vecRow[5].second);
    }
  }
  return setIndexed;
}

}  // namespace

// The program started from its device list records two windows of the virtual device; SIGTERM
// ends it, and every record file it made is in the index. Killed instead, it leaves its files
// open, and the next start enters them.
TEST(SingleInstanceTest, TerminationEndsEveryRecordingIndexed) {
  DesktopTest::PinTimeZoneToUtc();
  DeviceSim::tagDeviceSettings stSettings;
  stSettings.vecUsers = {{"admin", "pw-2"}};
  DeviceSim::CVirtualDevice device(stSettings);
  auto* pLive = device.FindService<DeviceSim::CLiveStreamService>();
  ASSERT_NE(nullptr, pLive);
  pLive->SetSourceSettings([](uint32_t dwChannel, bool bMain) { return DesktopTest::SmallStream(dwChannel, bMain); });
  ASSERT_EQ(0, device.Start());
  const CTempFolder folder;
  CreateFolders(folder.Sub("config"));
  std::string strRows;
  for (int i = 1; i <= 2; ++i) {
    // Window channels count from 1 but device channels from 0, so window 1 records device channel
    // 0.
    strRows += "<Device channel=\"" + std::to_string(i) + "\" type=\"\" ip=\"127.0.0.1\" name=\"cam" +
               std::to_string(i) + "\" cloudId=\"\" MAC=\"00-11-22-33-44-0" + std::to_string(i) +
               "\" softVersion=\"\" userName=\"admin\" password=\"pw-2\" nPort=\"" +
               std::to_string(device.GetPort()) + "\" nDevChannel=\"" + std::to_string(i - 1) +
               "\" nDevChannelNum=\"4\" nDevType=\"0\" />";
  }
  ASSERT_TRUE(WriteFile(folder.Sub("config/DeviceInfo.xml"), "<DeviceInfo>" + strRows + "</DeviceInfo>"));
  // No reserve: the test machine's free space does not matter.
  ASSERT_TRUE(WriteFile(folder.Sub("config/Config.xml"),
                        "<Config><Path/><Login/><RealVideo/><Record recordFileTime=\"15\" "
                        "diskReserve=\"0\" trunFileCount=\"100\"/><SyncTime isTimeSyncTime=\"0\"/></Config>"));
  const std::vector<std::string> vecArguments = {
      "--data-root", folder.Path(), "--lock", folder.Sub("Orvane.lock"), "--port",
      std::to_string(DesktopTest::FreeLoopbackPort(SOCK_DGRAM)), "--record-all"};
  // Counts files above 10000 bytes, so a file that was merely created does not pass as a
  // recording. The count spans all runs on this data root.
  auto fnGrown = [&](std::size_t nFiles) {
    std::size_t nGrown = 0;
    for (const std::string& strFile : RecordFiles(folder)) {
      nGrown += std::filesystem::file_size(strFile) > 10000 ? 1 : 0;
    }
    return nGrown >= nFiles;
  };
  {
    CProbeProcess probe;
    ASSERT_TRUE(probe.Start(vecArguments));
    ASSERT_EQ("recording 2", probe.WaitForLine("recording"));
    ASSERT_TRUE(WaitUntil([&] { return fnGrown(2); }, 60000));
    probe.Signal(SIGTERM);
    EXPECT_EQ("done", probe.WaitForLine("done"));
    ASSERT_EQ(0, probe.WaitExit());
  }
  EXPECT_EQ(2u, RecordFiles(folder).size());
  EXPECT_EQ(RecordFiles(folder), IndexedFiles(folder));
  // The device may notice the closed connections a little after the process is gone, hence a wait
  // instead of a single check.
  EXPECT_TRUE(WaitUntil([&] { return device.State().LoggedInCount() == 0; }));

  {
    CProbeProcess probe;
    ASSERT_TRUE(probe.Start(vecArguments));
    ASSERT_EQ("recording 2", probe.WaitForLine("recording"));
    // The two files of the first run already count, so 4 is reached only when both new ones have
    // grown.
    ASSERT_TRUE(WaitUntil([&] { return fnGrown(4); }, 60000));
    probe.Signal(SIGKILL);
    EXPECT_EQ(-1, probe.WaitExit());
  }
  EXPECT_EQ(4u, RecordFiles(folder).size());
  // Only the first run's two files are listed; the killed run had no chance to enter its own.
  EXPECT_EQ(2u, IndexedFiles(folder).size());
  {
    DesktopTest::CRecordingPlayer player;
    IEngineObserver observer;
    KestoPlatform::CSecretBox secrets(folder.Sub("key/secret.key"));
    CoreOptions options = DesktopTest::TestCoreOptions(folder.Path(), CSystemClock::Instance(),
                                                       player, observer, secrets);
    options.bStartAdapter = false;
    // The core runs in the test process on the same data root. Player, observer and secrets are
    // declared before it and so are destroyed after it, and the closing brace ends the core before
    // the index is read.
    COrvaneCore core(options);
    core.Initialise();
  }
  EXPECT_EQ(RecordFiles(folder), IndexedFiles(folder));
  EXPECT_TRUE(Rows(folder.Sub("config/db/record/OpenRecordFiles.xml")).empty());
}
