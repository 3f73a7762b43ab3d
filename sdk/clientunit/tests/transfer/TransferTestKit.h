#pragma once

// The transfer tests' ground: the library started, a virtual device in the same process with one
// user logged in through the exported functions, the device's transfer store, and collectors for
// the transfers' callbacks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "../session/SessionTestKit.h"
#include "CTransferStore.h"
#include "KestoClient.h"
#include "SdkLog.h"

namespace TransferTestKit {

using SessionTestKit::WaitFor;

// A folder of its own under the system's temporary folder, removed with everything in it.
class CScratchFolder {
 public:
  CScratchFolder() {
    char acTemplate[] = "/tmp/kesto-transfer-XXXXXX";
    const char* pszPath = mkdtemp(acTemplate);
    m_strPath = pszPath != nullptr ? pszPath : "/tmp";
  }
  ~CScratchFolder() {
    std::error_code error;
    if (m_strPath != "/tmp") std::filesystem::remove_all(m_strPath, error);
  }
  std::string Path(const std::string& strName) const { return m_strPath + "/" + strName; }

 private:
  std::string m_strPath;
};

// Bytes that differ from block to block, so that a lost, doubled or reordered block shows.
inline std::vector<uint8_t> PatternBytes(std::size_t length, uint32_t dwSeed = 1) {
  std::vector<uint8_t> vecBytes(length);
  uint32_t dwState = dwSeed * 2654435761u + 1;
  for (std::size_t i = 0; i < length; ++i) {
    dwState = dwState * 1664525u + 1013904223u;
    vecBytes[i] = static_cast<uint8_t>(dwState >> 24);
  }
  return vecBytes;
}

class CTransferTest : public SessionTestKit::CSessionTest {
 protected:
  void SetUp() override {
    SessionTestKit::CSessionTest::SetUp();
    // KESTO_TEST_LOG=1 shows the library's log lines while a test runs.
    if (std::getenv("KESTO_TEST_LOG") != nullptr)
      SdkLogging::SetOutputSink([](const char* pszLine, std::size_t length,
                                   void*) { std::fwrite(pszLine, 1, length, stderr); },
                                nullptr);
    ASSERT_EQ(0, Login(m_hUser));
  }
  void TearDown() override {
    KestoClient_SetAttribute(KESTO_ATTRIBUTE_MEDIA_TIMEOUT, 30000);
    SessionTestKit::CSessionTest::TearDown();
  }
  DeviceSim::CTransferStore& Store() { return DeviceSim::CTransferStore::Of(*m_pDevice); }

  int32_t m_hUser = -1;
  CScratchFolder m_cFolder;
};

}  // namespace TransferTestKit
