#include "CBrevanFakeTest.h"

#include <utility>
#include <vector>

void CBrevanFakeTest::SetUp() {
  CFakeRecorder::Reset();
  m_pLog = std::make_unique<CLogCapture>();
  UseLibraries({FAKE_PRIVATE, FAKE_ONVIF, FAKE_RTSP});
}

void CBrevanFakeTest::TearDown() {
  // Every handle goes, so that the next test in this process starts with empty tables. A start
  // while started only repeats the libraries' starts.
  CFakeRecorder::Reset();
  Brevan_Start();
  for (int32_t h = 0; h < BREVAN_HANDLE_COUNT; ++h) Brevan_RealStreamDisconnect(h);
  for (int32_t h = 0; h < BREVAN_HANDLE_COUNT; ++h) Brevan_UserLogout(h);
  Brevan_Stop();
  m_pFolder.reset();
  m_pLog.reset();
}

void CBrevanFakeTest::UseLibraries(std::initializer_list<eLibrary> libraries) {
  const std::string strFakes = CFakeFolder::FakesFolder();
  std::vector<std::pair<std::string, std::string>> links;
  for (eLibrary eChosen : libraries) {
    switch (eChosen) {
      case FAKE_PRIVATE:
        links.emplace_back("libKestoClientUnit.so", strFakes + "/libKestoClientUnit.so");
        break;
      case FAKE_ONVIF:
        links.emplace_back("libQWOnvifClient.so", strFakes + "/libQWOnvifClient.so");
        break;
      case FAKE_RTSP:
        links.emplace_back("libTessarin.so", strFakes + "/libTessarin.so");
        break;
      case FAKE_LEGACY_PRIVATE:
        links.emplace_back("libKestoClientUnit.so", strFakes + "/libKestoClientUnitLegacy.so");
        break;
    }
  }
  m_pFolder.reset();
  m_pFolder = std::make_unique<CFakeFolder>(links);
}

void CBrevanFakeTest::StartAdapter() {
  ASSERT_EQ(0, Brevan_Start());
  CFakeRecorder::ClearCalls();
}

int32_t CBrevanFakeTest::Login(int32_t nProtocol, int32_t hLibrary) {
  CFakeRecorder::SetOutHandle(Prefix(nProtocol) + "UserLogin", hLibrary);
  UserLoginPara stPara{};
  int32_t hUser = -1;
  EXPECT_EQ(0, Brevan_UserLogin(&hUser, nProtocol, &stPara));
  return hUser;
}

int32_t CBrevanFakeTest::OpenStream(int32_t hUser, int32_t hLibrary) {
  CFakeRecorder::SetOutHandle("KestoClient_RealStreamConnect", hLibrary);
  CFakeRecorder::SetOutHandle("OnvifClient_RealStreamConnect", hLibrary);
  CFakeRecorder::SetOutHandle("Tessarin_Create", hLibrary);
  StreamConnectPara stPara{};
  stPara.m_nMediaType = 1;
  int32_t hStream = -1;
  EXPECT_EQ(0, Brevan_RealStreamConnect(&hStream, static_cast<uint32_t>(hUser), &stPara));
  return hStream;
}

std::string CBrevanFakeTest::Prefix(int32_t nProtocol) {
  return nProtocol == PROTOCOL_INDEX_ONVIF ? "OnvifClient_" : "KestoClient_";
}
