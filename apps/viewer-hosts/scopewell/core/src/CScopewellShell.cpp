/*
 * Turns folder settings, a DPI scale and a device row into plain values: flags, a page, button
 * places and start calls. A page request goes through MissingPathFlags and its result into
 * ChoosePage. A double click goes through StartCalls, which asks ChannelCount for the range when a
 * whole device is meant. No state is kept here; the settings store and session language are read
 * at the call.
 */
#include "CScopewellShell.h"

#include "CKeyStore.h"
#include "CLanguageRes.h"

namespace Scopewell {

int32_t MissingPathFlags(const std::string& strSnapshotFolder, const std::string& strRecordFolder) {
  return (strSnapshotFolder.empty() ? 1 : 0) + (strRecordFolder.empty() ? 2 : 0);
}

tagPageChoice ChoosePage(ePage eRequested, int32_t iMissingPathFlags) {
  switch (iMissingPathFlags) {
    case 0: return {eRequested, ""};
    case 1: return {kPageFolders, "IDS_TIP_SNAP_PATH_NOT_SET"};
    case 2: return {kPageFolders, "IDS_TIP_RECORD_PATH_NOT_SET"};
    // Both folders missing (3) lands here: the folders page without a message.
    default: return {kPageFolders, ""};
  }
}

std::vector<tagBarButton> BarButtons(float fDpiScale) {
  std::vector<tagBarButton> vecButtons;
  // At scale 1.5 the first button is {60, 15, 123, 34}: the top moves up as the scale grows, and
  // 34.5 is cut to 34.
  for (int32_t x : {40, 150, 260, 370}) {
    vecButtons.push_back({int32_t(float(x) * fDpiScale), int32_t(20.0f - (fDpiScale - 1.0f) * 10.0f),
                          int32_t(82.0f * fDpiScale), int32_t(23.0f * fDpiScale)});
  }
  return vecButtons;
}

int32_t ChannelCount(const std::string& strChannelText) {
  int64_t llCount = 0;
  for (char c : strChannelText) {
    if (c < '0' || c > '9') break;
    // Checked after each digit, so the number cannot overflow; 256 itself still passes.
    llCount = llCount * 10 + (c - '0');
    // A channel count beyond what any device has is not taken (the tree would never end).
    if (llCount > 256) return 0;
  }
  return int32_t(llCount);
}

std::vector<tagStartCall> StartCalls(const tagDeviceRow& stDevice, int32_t iChannel, const std::string& strServer) {
  std::vector<tagStartCall> vecCalls;
  auto call = [&](int32_t iOne, const char* pszToken) {
    vecCalls.push_back({stDevice.strCloudId, iOne, stDevice.strUser, stDevice.strPassword, strServer, kP2PServerPort,
                        stDevice.strName, pszToken});
  };
  if (iChannel == 0) {
    for (int32_t i = 1; i <= ChannelCount(stDevice.strChannels); ++i) call(i, kWholeDeviceToken);
  } else {
    call(iChannel, kOneChannelToken);
  }
  return vecCalls;
}

std::string ServerAddressSetting() {
  std::string strAddress;
  // A stored but empty address also falls back to loopback.
  if (Settings::CKeyStore::User().GetText("Software/Scopewell", "P2PServerAddress", strAddress) ==
          Settings::eStoreResult::eOk &&
      !strAddress.empty())
    return strAddress;
  return "127.0.0.1";
}

int32_t ViewerLanguageCode() { return Orvane::CLanguageRes::GetLanguageId() == "zh-cn" ? 2 : 1; }

Orvane::CLanguageRes ScopewellLanguage(std::string strProgramFolder) {
  return Orvane::CLanguageRes(std::move(strProgramFolder), kOwnLanguageTable);
}

}  // namespace Scopewell
