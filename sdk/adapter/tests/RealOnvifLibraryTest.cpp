// The adapter with the real ONVIF library from the program folder against the virtual ONVIF
// device: configuration reads and writes, PTZ and the firmware upload of an ONVIF login reach the
// library with its own handles, and the upload's reports come back with the adapter's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Brevan.h"
#include "CVirtualOnvifDevice.h"
#include "ClientConfigTypes.h"
#include "IProtocol.h"

namespace {

UserLoginPara OnvifLogin(uint16_t wPort) {
  UserLoginPara stPara{};
  std::strncpy(stPara.ServerIP, "127.0.0.1", sizeof stPara.ServerIP - 1);
  stPara.CommandPort = wPort;
  std::strncpy(stPara.UName, "admin", sizeof stPara.UName - 1);
  std::strncpy(stPara.UPass, "onvif-pass", sizeof stPara.UPass - 1);
  return stPara;
}

// A configuration envelope with room for one record.
template <typename TRecord>
struct tagEnvelope {
  CfgInfoBufferV2 stHead;
  TRecord stRecord;
};

template <typename TRecord>
std::unique_ptr<tagEnvelope<TRecord>> Envelope(uint32_t dwCommand, uint32_t dwAssist) {
  auto pEnvelope = std::make_unique<tagEnvelope<TRecord>>();
  std::memset(pEnvelope.get(), 0, sizeof(tagEnvelope<TRecord>));
  pEnvelope->stHead.m_dwMainCommand = dwCommand;
  pEnvelope->stHead.m_dwAssistCommand = dwAssist;
  pEnvelope->stHead.m_dwConfigLen = sizeof(TRecord);
  return pEnvelope;
}

// The upload reports a callback received.
class CUploadReports {
 public:
  static int32_t OnReport(int32_t hStream, FileUploadStatus stStatus, void* pUser) {
    auto* pReports = static_cast<CUploadReports*>(pUser);
    std::lock_guard<std::mutex> guard(pReports->m_lock);
    pReports->m_vecHandles.push_back(hStream);
    pReports->m_vecStatus.push_back(stStatus.m_dwStatus);
    pReports->m_changed.notify_all();
    return 0;
  }
  // Waits for a report of the status; false after a generous bound.
  bool WaitForStatus(uint32_t dwStatus) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(60), [&] {
      for (uint32_t dwSeen : m_vecStatus) {
        if (dwSeen == dwStatus) return true;
      }
      return false;
    });
  }
  std::vector<int32_t> Handles() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecHandles;
  }

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<int32_t> m_vecHandles;
  std::vector<uint32_t> m_vecStatus;
};

class BrevanRealOnvifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Brevan_Start());
    ASSERT_EQ(0, m_device.Start());
    // An RTSP login first takes the adapter's first handle, so that the ONVIF login's adapter
    // handle differs from the library's own.
    UserLoginPara stRtsp = OnvifLogin(554);
    ASSERT_EQ(0, Brevan_UserLogin(&m_hRtsp, PROTOCOL_INDEX_RTSP, &stRtsp));
    const UserLoginPara stPara = OnvifLogin(m_device.Port());
    ASSERT_EQ(0, Brevan_UserLogin(&m_hUser, PROTOCOL_INDEX_ONVIF, &stPara));
    ASSERT_NE(0, m_hUser);
    m_device.ClearRequests();
  }
  void TearDown() override {
    Brevan_UserLogout(m_hUser);
    Brevan_UserLogout(m_hRtsp);
    Brevan_Stop();
    m_device.Stop();
  }

  DeviceSim::CVirtualOnvifDevice m_device;
  int32_t m_hRtsp = -1;
  int32_t m_hUser = -1;
};

TEST_F(BrevanRealOnvifTest, ConfigurationAndPtzReachTheOnvifLibrary) {
  // Read: the device's NTP server.
  auto pRead = Envelope<NetNTPStruct>(103, 0x8);
  ASSERT_EQ(0, Brevan_GetConfigV2(m_hUser, &pRead->stHead));
  EXPECT_STREQ("192.168.1.3", pRead->stRecord.NtpHostAddress);
  EXPECT_EQ(std::vector<std::string>{"GetNTP"}, m_device.Operations());

  // Write: a manual NTP server, on the device afterwards.
  auto pWrite = Envelope<NetNTPStruct>(104, 0x8);
  pWrite->stRecord.Valid = 1;
  std::strcpy(pWrite->stRecord.NtpHostAddress, "192.168.1.250");
  m_device.ClearRequests();
  ASSERT_EQ(0, Brevan_SetConfigV2(m_hUser, &pWrite->stHead));
  EXPECT_EQ(std::vector<std::string>{"SetNTP"}, m_device.Operations());
  EXPECT_EQ(std::vector<std::string>{"192.168.1.250"}, m_device.Settings().stNetwork.vecNtpManual);

  // PTZ: a preset set on channel 0's profile.
  m_device.ClearRequests();
  ASSERT_EQ(0, Brevan_PTZControl(m_hUser, 0, 40, 3, 0, 0, 0));
  const std::vector<DeviceSim::tagOnvifRequest> vecRequests = m_device.Requests();
  ASSERT_EQ(2u, vecRequests.size());
  EXPECT_EQ("GetPresets", vecRequests[0].strOperation);
  EXPECT_EQ("SetPreset", vecRequests[1].strOperation);
  EXPECT_EQ("profile-0_0", vecRequests[1].Field("ProfileToken"));
  const std::map<std::string, std::string> mapPresets = m_device.Settings().stPtz.mapPresets;
  ASSERT_EQ(1u, mapPresets.size());
  EXPECT_EQ("3", mapPresets.begin()->second);
}

TEST_F(BrevanRealOnvifTest, FirmwareUploadArrivesAndReportsWithTheAdaptersHandle) {
  char acPath[] = "/tmp/brevan-firmware-XXXXXX";
  const int nFile = mkstemp(acPath);
  ASSERT_GE(nFile, 0);
  close(nFile);
  std::string strImage;
  for (int i = 0; i < 5000; ++i) strImage += static_cast<char>((i * 7) % 251);
  std::ofstream(acPath, std::ios::binary) << strImage;

  FileUploadPara stPara{};
  stPara.m_dwFileUse = 1;
  std::strncpy(stPara.m_szLocalPath, acPath, sizeof stPara.m_szLocalPath - 1);
  int32_t hUpload = -1;
  ASSERT_EQ(0, Brevan_FileUploadConnect(&hUpload, m_hUser, &stPara));
  CUploadReports reports;
  ASSERT_EQ(0, Brevan_FileUploadCB(hUpload, &CUploadReports::OnReport, &reports));
  ASSERT_EQ(0, Brevan_FileUploadControl(hUpload, 1));
  EXPECT_TRUE(reports.WaitForStatus(5));
  EXPECT_EQ(0, Brevan_FileUploadDisconnect(hUpload));
  unlink(acPath);

  const DeviceSim::tagOnvifFirmware stFirmware = m_device.Settings().stFirmware;
  EXPECT_TRUE(stFirmware.bReceived);
  EXPECT_EQ(strImage, stFirmware.strHead);
  for (int32_t hReported : reports.Handles()) EXPECT_EQ(hUpload, hReported);
}

// A wrong password is told apart from a device that cannot be reached, however the camera words
// its refusal.
TEST(BrevanRealOnvifLoginTest, AWrongPasswordAnswersThePasswordError) {
  ASSERT_EQ(0, Brevan_Start());
  DeviceSim::CVirtualOnvifDevice device;
  ASSERT_EQ(0, device.Start());
  struct Case {
    int nStatus;  // the device's refusal: 0 gSOAP's wsse:FailedAuthentication fault
    const char* pszPassword;
    int nResult;
  } astCases[] = {
      {0, "wrong", CLIENT_RESULT_LOGIN_PASSWORD},   {400, "wrong", CLIENT_RESULT_LOGIN_PASSWORD},
      {401, "wrong", CLIENT_RESULT_LOGIN_PASSWORD}, {500, "wrong", CLIENT_RESULT_LOGIN_PASSWORD},
      {500, "onvif-pass", 0},
  };
  for (const Case& stCase : astCases) {
    device.RefuseBadTokenWith(stCase.nStatus);
    UserLoginPara stPara = OnvifLogin(device.Port());
    std::strncpy(stPara.UPass, stCase.pszPassword, sizeof stPara.UPass - 1);
    int32_t hUser = -1;
    EXPECT_EQ(stCase.nResult, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_ONVIF, &stPara))
        << stCase.nStatus;
    if (stCase.nResult == 0) {
      EXPECT_EQ(0, Brevan_UserLogout(hUser));
    } else {
      EXPECT_EQ(-1, hUser) << stCase.nStatus;
    }
  }
  // A device that is not there stays the plain failure.
  const uint16_t wGone = device.Port();
  device.Stop();
  UserLoginPara stPara = OnvifLogin(wGone);
  int32_t hUser = -1;
  EXPECT_EQ(1, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_ONVIF, &stPara));
  Brevan_Stop();
}

}  // namespace
