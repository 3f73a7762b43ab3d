#include "NclTestSupport.h"

#include <cstring>

#include "ActiveDeviceContext.h"
#include "CConfigMirror.h"
#include "CControlLogger.h"
#include "Preview.h"
#include "UserRights.h"

namespace NclTest {

namespace {

template <std::size_t N>
void SetText(char (&acField)[N], const std::string& strText) {
  std::memset(acField, 0, N);
  std::memcpy(acField, strText.data(), std::min(N, strText.size()));
}

}  // namespace

tagLoginBlocks::tagLoginBlocks(int iChannels) {
  pStorageEx->Valid = 1;
  pStorageEx->DiskArray[0].Valid = 1;
  pStorage->Valid = 1;
  pDeviceInfo->Valid = 1;
  pDeviceInfo->BoardType = 0x110;
  SetText(pDeviceInfo->TypeName, "KX-NVR");
  SetText(pDeviceInfo->SoftwareVersion, "2.5.17-build240301");
  pDeviceInfo->VideoInChannels = static_cast<uint8_t>(iChannels);
  pDeviceInfo->AlarmInChannels = 6;
  pDeviceInfo->AlarmOutChannels = 3;
  pNetwork->Valid = 1;
  SetText(pNetwork->NetEth.MacAddress, "00:11:22:AA:BB:CC");
  pDeviceSettings->Valid = 1;
  SetUnits(pDeviceSettings->DvrAlias_1.Name, u"录像机 A");
  pPicture->Valid = 1;
  for (int i = 0; i < 16; ++i) SetUnits(pPicture->ChName_1[i].Name, u"通道" + std::u16string(1, u'A' + i));
  pUsers->Valid = 1;
  SetUsers({{"admin"}});
}

void tagLoginBlocks::SetUsers(const std::vector<tagDeviceUserEntry>& vecUsers) {
  std::memset(pUsers->User, 0, sizeof pUsers->User);
  for (std::size_t i = 0; i < vecUsers.size() && i < 16; ++i) {
    UserStruct& stUser = pUsers->User[i];
    stUser.Valid = vecUsers[i].bInUse ? 1 : 0;
    SetText(stUser.UserName, vecUsers[i].strName);
    stUser.UserEnable.Valid = 1;
    stUser.UserEnable.Enable = vecUsers[i].bEnabled ? 1 : 0;
  }
}

void tagLoginBlocks::SetVersion(const char* pszVersion, std::size_t length) {
  std::memset(pDeviceInfo->SoftwareVersion, 0, sizeof pDeviceInfo->SoftwareVersion);
  std::memcpy(pDeviceInfo->SoftwareVersion, pszVersion, std::min(length, sizeof pDeviceInfo->SoftwareVersion));
}

void tagLoginBlocks::Script(NCL::CFakeCiu& fake) const {
  fake.SetConfigBlock(221, 0xFFFFFFFF, *pStorageEx);
  fake.SetConfigBlock(127, 0xFFFFFFFF, *pStorage);
  fake.SetConfigBlock(123, 0xFFFFFFFF, *pDeviceInfo);
  fake.SetConfigBlock(101, 0xFFFFFFFF, *pNetwork);
  fake.SetConfigBlock(125, 0xFFFFFFFF, *pDeviceSettings);
  fake.SetConfigBlock(105, 0x80, *pPicture);
  fake.SetConfigBlock(121, 0xFFFFFFFF, *pUsers);
}

void CNclTest::SetUp() {
  NCL::SetCiu(&m_fake);
  NCL::CConfigMirror::Instance().Reset();
  NvrCommon::ResetActiveDeviceContext();
  NvrCommon::UserRights::Instance().Reset();
  NCL::SetPreviewMediaCallback(nullptr);
  NCL::SetPreviewStoppedHook(nullptr);
  NCL::SetPreviewDestroyedHook(nullptr);
  NvrCommon::SetDebugLogEnabled(true);
  NvrCommon::SetControlLogSink([this](std::string_view line) {
    std::lock_guard<std::mutex> guard(m_lockLines);
    m_vecLines.emplace_back(line);
  });
}

void CNclTest::TearDown() {
  // Deliveries first: a callback still on its way must not meet the next test's state.
  m_fake.WaitForDeliveries();
  NvrCommon::SetControlLogSink({});
  NCL::SetPreviewMediaCallback(nullptr);
  NCL::SetPreviewStoppedHook(nullptr);
  NCL::SetPreviewDestroyedHook(nullptr);
  NCL::SetCiu(nullptr);
  NCL::CConfigMirror::Instance().Reset();
  NvrCommon::ResetActiveDeviceContext();
  NvrCommon::UserRights::Instance().Reset();
}

std::vector<std::string> CNclTest::LogLines() {
  std::lock_guard<std::mutex> guard(m_lockLines);
  return m_vecLines;
}

bool CNclTest::Logged(const std::string& strText) {
  for (const std::string& strLine : LogLines()) {
    if (strLine.find(strText) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> ShortNames(const std::vector<std::string>& vecNames) {
  std::vector<std::string> vecShort;
  for (const std::string& strName : vecNames)
    vecShort.push_back(strName.rfind("KestoCIU_", 0) == 0 ? strName.substr(9) : strName);
  return vecShort;
}

}  // namespace NclTest
