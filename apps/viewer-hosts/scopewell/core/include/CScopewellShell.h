#pragma once

// Scopewell's shell and live view logic without widgets: the viewer folders check and the page
// it lets through, the button bar's places by DPI scale, the device tree's channel counts and
// the StartVideo calls a double click makes. No Qt.

#include <cstdint>
#include <string>
#include <vector>

#include "CLanguageRes.h"
#include "CScopewellDeviceList.h"

namespace Scopewell {

enum ePage : int32_t { kPageLiveView = 0, kPageDevices = 1, kPageFolders = 2 };

inline constexpr uint16_t kScopewellWakeUpPort = 3799;
inline constexpr int32_t kP2PServerPort = 28622;
inline constexpr const char* kWholeDeviceToken = "2";
inline constexpr const char* kOneChannelToken = "0";

// Bit 0: the snapshot folder is empty; bit 1: the record folder is empty.
int32_t MissingPathFlags(const std::string& strSnapshotFolder, const std::string& strRecordFolder);

struct tagPageChoice {
  ePage ePageShown;
  std::string strMessageId;  // empty: no message before the page
};
tagPageChoice ChoosePage(ePage eRequested, int32_t iMissingPathFlags);

struct tagBarButton {
  int32_t x, y, width, height;
  friend bool operator==(const tagBarButton&, const tagBarButton&) = default;
};
// The four buttons of the bar (live view, device list, folders, quit) for a DPI scale.
std::vector<tagBarButton> BarButtons(float fDpiScale);

// The leading decimal digits of a channelnum text (no digits: 0).
int32_t ChannelCount(const std::string& strChannelText);

struct tagStartCall {
  std::string strCloudId;
  int32_t iChannel;
  std::string strUser, strPassword, strServer;
  int32_t iPort;
  std::string strDeviceName, strToken;
  friend bool operator==(const tagStartCall&, const tagStartCall&) = default;
};
// What a double click on a device node (iChannel 0) or on one of its channel nodes starts.
std::vector<tagStartCall> StartCalls(const tagDeviceRow& stDevice, int32_t iChannel, const std::string& strServer);

// The address of the P2P service's server: the key store's Software/Scopewell value
// "P2PServerAddress", else 127.0.0.1.
std::string ServerAddressSetting();

// SetCurLanguage's argument: 2 for a simplified Chinese system language, else 1.
int32_t ViewerLanguageCode();

// Scopewell's language table: its own texts in <program folder>/config/language/<key>/Scopewell.xml
// where the session's language has that file (simplified Chinese), else the desktop program's
// table, which it shares.
inline constexpr const char* kOwnLanguageTable = "Scopewell.xml";
Orvane::CLanguageRes ScopewellLanguage(std::string strProgramFolder);

}  // namespace Scopewell
