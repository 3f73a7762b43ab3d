#pragma once

// The fixture of the tests that run the adapter over fake protocol libraries: a program folder of
// its own with the fakes chosen, the fakes' notebook emptied, the adapter's log captured, and at
// the end every handle closed and the adapter stopped.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "Brevan.h"
#include "CFakeFolder.h"
#include "CFakeRecorder.h"
#include "CLogCapture.h"

class CBrevanFakeTest : public ::testing::Test {
 protected:
  enum eLibrary { FAKE_PRIVATE, FAKE_ONVIF, FAKE_RTSP, FAKE_LEGACY_PRIVATE };

  void SetUp() override;
  void TearDown() override;

  // Makes a new program folder holding only these libraries (SetUp holds all three fakes).
  void UseLibraries(std::initializer_list<eLibrary> libraries);
  // Brevan_Start, then the start's calls are forgotten.
  void StartAdapter();

  // A login through the protocol whose library writes hLibrary; the adapter's handle.
  int32_t Login(int32_t nProtocol, int32_t hLibrary);
  // A live stream of the login whose library writes hLibrary; the adapter's handle.
  int32_t OpenStream(int32_t hUser, int32_t hLibrary);

  // "KestoClient_" or "OnvifClient_".
  static std::string Prefix(int32_t nProtocol);

  std::unique_ptr<CLogCapture> m_pLog;

 private:
  std::unique_ptr<CFakeFolder> m_pFolder;
};
