#pragma once

// The viewer control tests' kit: a P2P simulator camera registered under a device id in a device
// directory of the test's own, the login record that reaches it through the P2P transport, a
// temporary folder, condition waits and the outside readers (ffprobe, python3).

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "AddressRecord.h"
#include "P2PSim.h"
#include "ViewerClock.h"

namespace ControlTest {

inline constexpr const char* kDeviceId = "LUMIRA-CAM-1";

bool WaitFor(const std::function<bool()>& fnCondition, int iBoundMs = 60000);

class CTempFolder {
 public:
  CTempFolder();
  ~CTempFolder();
  const std::string& Path() const { return m_strPath; }

 private:
  std::string m_strPath;
};

// Runs fnWork on a thread in a mount namespace of its own, with a tmpfs of nBytes mounted over the
// folder: only that thread (and files it opens) sees the small disk, and the mount goes with the
// thread. False when the namespace or the mount cannot be made (it needs root).
bool RunOnPrivateTmpfs(const std::string& strFolder, std::size_t nBytes, const std::function<void()>& fnWork);

// Runs a command line and gives its standard output; iExitCode receives the exit status.
std::string RunCommand(const std::string& strCommand, int* piExitCode = nullptr);
bool HaveProgram(const char* pszName);
// The code and data symbols a shared library in the program folder exports (nm -D).
std::set<std::string> ExportedSymbols(const std::string& strLibrary);

// A clock the test moves by hand, starting at 2015-01-02 03:04:05 local time.
class CManualClock {
 public:
  std::atomic<int64_t> llTickMs{1'000'000};
  std::atomic<int64_t> llLocalMicros{1'420'167'845'000'000};
  LumiraView::ViewerClock Clock();
};

// Collects the statuses a live player posts.
class CStatusLog {
 public:
  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
  std::vector<int32_t> Statuses() const;
  bool Has(int32_t iStatus) const;

 private:
  mutable std::mutex m_lock;
  std::vector<int32_t> m_vecStatuses;
};

class CCameraFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void StartDevice();
  Technic::DeviceLoginRecord Login(const std::string& strDeviceId = kDeviceId) const;
  P2PSim::CP2PSimDevice& Device() { return *m_pDevice; }

  CTempFolder m_folder;
  P2PSim::tagP2PSimSettings m_settings;
  std::unique_ptr<P2PSim::CP2PSimDevice> m_pDevice;
};

}  // namespace ControlTest
