#pragma once

// What the runs through the real client interface unit share: the unit of the program folder, a
// virtual NVR of four channels with small pictures in this process, a device logged in to it, and
// the readers the record files are checked with.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CKestoCiuLibrary.h"
#include "CVideoSurface.h"
#include "CVirtualDevice.h"
#include "DVSADevice.h"
#include "LocalStorageSettings.h"
#include "PlatformTestFolder.h"

// A case through the real unit: it runs once the unit is built with the suite (the test program
// defines NVR_HAVE_KESTOCIU), and is listed as disabled until then.
#if defined(NVR_HAVE_KESTOCIU)
#define NVR_REAL_TEST(fixture, name) TEST_F(fixture, name)
#else
#define NVR_REAL_TEST(fixture, name) TEST_F(fixture, DISABLED_##name)
#endif

namespace StorageTest {

class CRealUnitTest : public ::testing::Test {
 protected:
  static constexpr const char* kPassword = "secret";

  void SetUp() override;
  void TearDown() override;
  // The virtual device the fixture starts: a 4-channel recorder with the user admin.
  virtual DeviceSim::tagDeviceSettings DeviceSettings() const;

  // Logs in to the virtual device (ASSERTs on failure).
  NCL::DVSADevice& LogIn();
  // A shown video surface for a player.
  uintptr_t NewSurface();
  // Whether the unit exports the function (features of later builds of it).
  bool UnitHas(const char* pszFunction) const;

  std::unique_ptr<NCL::CKestoCiuLibrary> m_pLibrary;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  std::unique_ptr<NCL::DVSADevice> m_pNvr;
  std::vector<std::unique_ptr<Platform::CVideoSurface>> m_vecSurfaces;
};

// A record disk of its own for the process's store while the object lives (a temp folder, with the
// room of the disk it lies on); the store's settings as they were afterwards.
class CProcessRecordDisk {
 public:
  CProcessRecordDisk();
  ~CProcessRecordDisk();
  CProcessRecordDisk(const CProcessRecordDisk&) = delete;
  CProcessRecordDisk& operator=(const CProcessRecordDisk&) = delete;
  const std::string& Path() const { return m_folder.Path(); }

 private:
  PlatformTest::CTempFolder m_folder;
  NvrStorage::LocalStorageSettings m_stBefore;
};

// Waits for the condition (the Qt events processed meanwhile); false after the bound.
bool WaitUntil(const std::function<bool()>& fnCondition, int iSeconds = 60);

// Runs a command and gives what it wrote (standard output and error) and its exit status (-1 when
// it could not run).
int RunCommand(const std::string& strCommand, std::string& strOutput);

// The H.264 of a record file's video frames with the frame headers taken off, found by the
// player's frame parser; false (with the reason) when the file is not a file header followed by
// whole frames. nVideoFrames counts them; bFirstIsKey tells whether the first is a key frame.
bool StripVideo(const std::string& strFile, std::string& strH264, std::size_t& nVideoFrames, bool& bFirstIsKey,
                std::string& strReason);

}  // namespace StorageTest
