/*
 * Gives the control tests a simulated camera, a clock set by hand, a status log and helpers for
 * waiting, temporary folders and shell commands. CCameraFixture points the device directory into
 * its own temporary folder and shortens the thread pause before a test body runs. The test may
 * then adjust m_settings and calls StartDevice(), which builds the camera from them. TearDown()
 * restores the process-wide values for the next test.
 */
#include "ControlTestKit.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "GThread.h"
#include "VexoDeviceDirectory.h"
#include "WmPhoneManageService.h"

namespace ControlTest {

// The condition is tested before the deadline, so it runs at least once even with a bound of 0.
bool WaitFor(const std::function<bool()>& fnCondition, int iBoundMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iBoundMs);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

CTempFolder::CTempFolder() {
  // A writable array, because mkdtemp() replaces the X characters in place.
  char acTemplate[] = "/tmp/lumiratest-XXXXXX";
  const char* pszPath = mkdtemp(acTemplate);
  m_strPath = pszPath != nullptr ? pszPath : "/tmp";
}

CTempFolder::~CTempFolder() {
  std::error_code error;
  // The constructor falls back to /tmp itself, which must not be removed. The error_code overload
  // keeps a failed removal from throwing in the destructor.
  if (m_strPath != "/tmp") std::filesystem::remove_all(m_strPath, error);
}

// Returns false without running the work if the system refuses the namespace or a mount.
bool RunOnPrivateTmpfs(const std::string& strFolder, std::size_t nBytes, const std::function<void()>& fnWork) {
  bool bMounted = false;
  // unshare() moves only the calling thread into a new mount namespace, so the rest of the process
  // never sees the tmpfs. The mount goes away with the namespace when the thread ends.
  std::thread worker([&] {
    if (unshare(CLONE_NEWNS) != 0) return;
    // Mounts made here stay in this namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    const std::string strOptions = "size=" + std::to_string(nBytes);
    if (mount("tmpfs", strFolder.c_str(), "tmpfs", 0, strOptions.c_str()) != 0) return;
    bMounted = true;
    fnWork();
  });
  worker.join();
  return bMounted;
}

std::string RunCommand(const std::string& strCommand, int* piExitCode) {
  std::string strOutput;
  FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) {
    if (piExitCode != nullptr) *piExitCode = -1;
    return strOutput;
  }
  char acBuffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(acBuffer, 1, sizeof(acBuffer), pPipe)) > 0) strOutput.append(acBuffer, count);
  int iStatus = pclose(pPipe);
  // A command ended by a signal has no exit code and is reported as -1.
  if (piExitCode != nullptr) *piExitCode = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
  return strOutput;
}

bool HaveProgram(const char* pszName) {
  int iExit = 0;
  RunCommand(std::string("command -v ") + pszName + " >/dev/null 2>&1", &iExit);
  return iExit == 0;
}

std::set<std::string> ExportedSymbols(const std::string& strLibrary) {
  // The library is looked for beside the test program, wherever the tests are started from.
  std::string strFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  std::string strOutput = RunCommand("nm -D --defined-only '" + strFolder + "/" + strLibrary + "'");
  std::set<std::string> setSymbols;
  std::size_t start = 0;
  while (start < strOutput.size()) {
    std::size_t end = strOutput.find('\n', start);
    if (end == std::string::npos) end = strOutput.size();
    std::string strLine = strOutput.substr(start, end - start);
    start = end + 1;
    // "address type name"; only code and data symbols count.
    if (strLine.size() < 20) continue;
    // nm prints 16 address digits, a space, the type at index 17, another space and the name from
    // index 19. A one-letter name thus makes the shortest line, 20 characters.
    char cType = strLine[17];
    if (cType == 'T' || cType == 'D' || cType == 'B' || cType == 'R') setSymbols.insert(strLine.substr(19));
  }
  return setSymbols;
}

LumiraView::ViewerClock CManualClock::Clock() {
  LumiraView::ViewerClock clock;
  // Both functions read this object at each call, so a test moves time by changing the members.
  // The object has to outlive the player that holds the clock.
  clock.tickMs = [this] { return llTickMs.load(); };
  clock.localMicros = [this] { return llLocalMicros.load(); };
  return clock;
}

void CStatusLog::Post(uint32_t, uintptr_t wParam, intptr_t) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_vecStatuses.push_back(int32_t(wParam));
}

std::vector<int32_t> CStatusLog::Statuses() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_vecStatuses;
}

bool CStatusLog::Has(int32_t iStatus) const {
  std::lock_guard<std::mutex> lock(m_lock);
  for (int32_t i : m_vecStatuses)
    if (i == iStatus) return true;
  return false;
}

void CCameraFixture::SetUp() {
  setenv(VexoDeviceDirectory::kPathVariable, (m_folder.Path() + "/devices").c_str(), 1);
  m_settings.strDeviceId = kDeviceId;
  // The players' threads pass every 20 ms instead of every second.
  Technic::GThread::s_iPauseMs = 20;
}

void CCameraFixture::TearDown() {
  // Sessions first: their device objects end their connections before the camera goes.
  LumiraView::WmPhoneManageService::instance().removeAll();
  // Null when the test never started a camera.
  if (m_pDevice) m_pDevice->Stop();
  unsetenv(VexoDeviceDirectory::kPathVariable);
  Technic::GThread::s_iPauseMs = 1000;
}

void CCameraFixture::StartDevice() {
  m_pDevice = std::make_unique<P2PSim::CP2PSimDevice>(m_settings);
  ASSERT_TRUE(m_pDevice->Start());
}

Technic::DeviceLoginRecord CCameraFixture::Login(const std::string& strDeviceId) const {
  Technic::DeviceLoginRecord login;
  // The P2P server's address; the transport finds the camera by its device id.
  login.setServerAddress("127.0.0.1");
  login.server.wPort = 1;
  login.setUser("admin");
  login.setPassword("admin");
  login.setDeviceId(strDeviceId.c_str());
  login.setDeviceName("cam");
  return login;
}

}  // namespace ControlTest
