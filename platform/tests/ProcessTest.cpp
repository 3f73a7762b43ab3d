// Programs started by absolute path and ended only by their own PID; the running check by program
// file over a /proc tree.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "CChildProcess.h"
#include "CProcessList.h"
#include "PlatformTestFolder.h"

using KestoPlatform::CChildProcess;
using KestoPlatform::CProcessList;

namespace {

bool WaitFor(const std::function<bool()>& fnCondition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace

TEST(ChildProcess, StartsByAbsolutePathOnlyAndEndsOnlyItsOwnPid) {
  CChildProcess relative;
  EXPECT_FALSE(relative.Start("sleep", {"30"}));
  EXPECT_FALSE(relative.Start("bin/sleep", {"30"}));
  EXPECT_FALSE(relative.Start("/nonexistent/program"));
  EXPECT_EQ(-1, relative.Pid());

  CChildProcess first;
  CChildProcess second;
  ASSERT_TRUE(first.Start("/bin/sleep", {"30"}));
  ASSERT_TRUE(second.Start("/bin/sleep", {"30"}));
  EXPECT_TRUE(first.IsRunning());
  // A child that runs is not started twice.
  EXPECT_FALSE(first.Start("/bin/sleep", {"30"}));
  const pid_t nFirst = first.Pid();
  EXPECT_TRUE(first.Terminate());
  EXPECT_FALSE(first.IsRunning());
  EXPECT_EQ(-1, first.Pid());
  EXPECT_TRUE(WIFSIGNALED(first.LastStatus()));
  EXPECT_EQ(SIGTERM, WTERMSIG(first.LastStatus()));
  EXPECT_NE(0, kill(nFirst, 0));
  // The other program of the same file runs on.
  EXPECT_TRUE(second.IsRunning());
  EXPECT_TRUE(second.Terminate());
  // Terminating nothing is fine.
  EXPECT_TRUE(first.Terminate());
}

TEST(ChildProcess, AnEndedChildIsReapedAndAStubbornOneKilled) {
  CChildProcess quick;
  ASSERT_TRUE(quick.Start("/bin/sh", {"-c", "exit 3"}));
  const pid_t nPid = quick.Pid();
  ASSERT_TRUE(WaitFor([&] { return !quick.IsRunning(); }));
  EXPECT_EQ(3, WEXITSTATUS(quick.LastStatus()));
  // Reaped: no zombie is left under that PID.
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(nPid)));

  CChildProcess stubborn;
  ASSERT_TRUE(stubborn.Start("/bin/sh", {"-c", "trap '' TERM; while :; do :; done"}));
  // Only once the shell ignores SIGTERM (its SigIgn mask holds bit 15) does it take SIGKILL to end.
  const std::string strStatus = "/proc/" + std::to_string(stubborn.Pid()) + "/status";
  ASSERT_TRUE(WaitFor([&] {
    const std::string strText = PlatformTest::ReadFile(strStatus);
    const std::size_t nAt = strText.find("SigIgn:");
    return nAt != std::string::npos && (std::stoull(strText.substr(nAt + 7), nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
  }));
  EXPECT_TRUE(stubborn.Terminate(200));
  EXPECT_TRUE(WIFSIGNALED(stubborn.LastStatus()));
  EXPECT_EQ(SIGKILL, WTERMSIG(stubborn.LastStatus()));
}

// The state letter of /proc/<pid>/stat (after the closing parenthesis of the name), 0 when gone.
static char ProcessState(pid_t nPid) {
  const std::string strStat = PlatformTest::ReadFile("/proc/" + std::to_string(nPid) + "/stat");
  const std::size_t nClose = strStat.rfind(')');
  return nClose == std::string::npos || nClose + 2 >= strStat.size() ? 0 : strStat[nClose + 2];
}

TEST(ChildProcess, AChildThatEndsByItselfIsReapedWithoutBeingAsked) {
  // Started as the desktop program starts the record player, then never looked at again until
  // it has ended: it must not stay behind as a zombie.
  CChildProcess child;
  ASSERT_TRUE(child.Start("/bin/sh", {"-c", "exit 5"}));
  const pid_t nPid = child.Pid();
  ASSERT_GT(nPid, 0);
  EXPECT_TRUE(WaitFor([&] { return ProcessState(nPid) == 0; })) << "state " << ProcessState(nPid);
  EXPECT_FALSE(child.IsRunning());
  EXPECT_EQ(-1, child.Pid());
  EXPECT_EQ(5, WEXITSTATUS(child.LastStatus()));
  // The same object starts the next one.
  ASSERT_TRUE(child.Start("/bin/sh", {"-c", "exit 0"}));
  const pid_t nNext = child.Pid();
  EXPECT_TRUE(WaitFor([&] { return ProcessState(nNext) == 0; })) << "state " << ProcessState(nNext);
}

TEST(ProcessList, FindsProcessesByTheirProgramFile) {
  PlatformTest::CTempFolder folder;
  const std::string strProc = folder.Sub("proc");
  const std::string strProgram = folder.Sub("Ostrel");
  ASSERT_TRUE(PlatformTest::WriteFile(strProgram, "x"));
  ASSERT_TRUE(PlatformTest::WriteFile(folder.Sub("OstrelToo"), "x"));
  for (const char* pszPid : {"12", "345", "self", "notanumber"}) {
    std::filesystem::create_directories(strProc + "/" + pszPid);
  }
  std::filesystem::create_symlink(strProgram, strProc + "/12/exe");
  std::filesystem::create_symlink(folder.Sub("OstrelToo"), strProc + "/345/exe");
  std::filesystem::create_symlink(strProgram, strProc + "/notanumber/exe");
  EXPECT_EQ(std::vector<pid_t>{12}, CProcessList::FindProgram(strProgram, strProc));
  EXPECT_TRUE(CProcessList::IsProgramRunning(strProgram, strProc));
  // Only an absolute path names a program.
  EXPECT_FALSE(CProcessList::IsProgramRunning("Ostrel", strProc));
  EXPECT_FALSE(CProcessList::IsProgramRunning(folder.Sub("Watch"), strProc));
  // The real list: this test program runs.
  char szSelf[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", szSelf, sizeof szSelf - 1), 0);
  const std::vector<pid_t> vecSelf = CProcessList::FindProgram(szSelf);
  EXPECT_NE(vecSelf.end(), std::find(vecSelf.begin(), vecSelf.end(), getpid()));
}
