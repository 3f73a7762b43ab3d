#pragma once

// What the library's tests share: login records, a fixture that starts the library against a
// virtual ONVIF device, and the library's log while a test runs.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "COnvifGlobalObject.h"
#include "CVirtualOnvifDevice.h"
#include "LogCapture.h"
#include "OnvifClient.h"

namespace OnvifTest {

inline UserLoginPara LoginRecord(const std::string& strAddress, uint32_t dwPort,
                                 const std::string& strUser = "admin",
                                 const std::string& strPassword = "onvif-pass") {
  UserLoginPara stPara{};
  std::strncpy(stPara.ServerIP, strAddress.c_str(), sizeof stPara.ServerIP - 1);
  stPara.CommandPort = dwPort;
  std::strncpy(stPara.UName, strUser.c_str(), sizeof stPara.UName - 1);
  std::strncpy(stPara.UPass, strPassword.c_str(), sizeof stPara.UPass - 1);
  return stPara;
}

// The library started, a virtual device listening; every test begins with no session.
class COnvifFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OnvifClient_Stop();
    ASSERT_EQ(0, OnvifClient_Start());
    m_pDevice = std::make_unique<DeviceSim::CVirtualOnvifDevice>(Settings());
    ASSERT_EQ(0, m_pDevice->Start());
  }
  void TearDown() override {
    OnvifClient_Stop();
    OnvifClient_SetProtocolInterface(nullptr);
    m_pDevice.reset();
  }
  virtual DeviceSim::tagOnvifDeviceSettings Settings() const { return {}; }

  UserLoginPara DeviceLogin() const { return LoginRecord("127.0.0.1", m_pDevice->Port()); }
  // Logs in to the virtual device; the handle, or -1.
  int32_t Login() {
    UserLoginPara stPara = DeviceLogin();
    int32_t hUser = -1;
    EXPECT_EQ(0, OnvifClient_UserLogin(&hUser, &stPara));
    return hUser;
  }
  Application::CUser& Session(int32_t hUser) {
    Application::CClient* pClient = nullptr;
    Application::COnvifGlobalObject::Instance().ClientManager().GetClient(hUser, pClient);
    return pClient->User();
  }

  std::unique_ptr<DeviceSim::CVirtualOnvifDevice> m_pDevice;
};

// A configuration envelope (head and record area) for GetConfigV2 and SetConfigV2. The record area
// starts filled with a pattern, so that a test sees which bytes a call left as they were.
class CConfigBuffer {
 public:
  static constexpr uint8_t kPattern = 0xA5;

  CConfigBuffer(uint32_t dwCommand, uint32_t dwAssist, std::size_t length)
      : m_vecBytes(sizeof(CfgInfoBufferV2) + length, kPattern) {
    CfgInfoBufferV2 stHead{dwCommand, dwAssist, static_cast<uint32_t>(length), {}};
    std::memcpy(m_vecBytes.data(), &stHead, sizeof stHead);
  }
  CfgInfoBufferV2* Head() { return reinterpret_cast<CfgInfoBufferV2*>(m_vecBytes.data()); }
  uint8_t* Record() { return m_vecBytes.data() + sizeof(CfgInfoBufferV2); }
  std::size_t Length() const { return m_vecBytes.size() - sizeof(CfgInfoBufferV2); }
  // The record area as a record (copied: the area need not be aligned for it), and back.
  template <typename TRecord>
  TRecord As() {
    TRecord stRecord;
    std::memcpy(&stRecord, Record(), sizeof stRecord);
    return stRecord;
  }
  template <typename TRecord>
  void Put(const TRecord& stRecord) {
    std::memcpy(Record(), &stRecord, sizeof stRecord);
  }
  // Whether the bytes of a field of the record are all the pattern.
  bool Untouched(std::size_t offset, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
      if (Record()[offset + i] != kPattern) return false;
    }
    return true;
  }

 private:
  std::vector<uint8_t> m_vecBytes;
};

// The offset and size of a record's field, for CConfigBuffer::Untouched.
#define ONVIF_FIELD(record, field) offsetof(record, field), sizeof(record::field)

// No line of the log holds the text (a password, say).
inline void ExpectNotLogged(const CLogCapture& log, const std::string& strText) {
  for (const std::string& strLine : log.Lines()) {
    EXPECT_EQ(std::string::npos, strLine.find(strText)) << strLine;
  }
}

}  // namespace OnvifTest
