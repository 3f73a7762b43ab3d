#pragma once

// The camera dialog's tab control without Qt: the pages of the eight groups and the conditions
// that list them, the reading of a group's blocks into the mirror the first time it is shown,
// the tabs of the group shown and the page shown, and the reaction to the pages' refresh
// messages. The frame (CCameraFrameModel) drives it; a thin widget shows what it says.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CameraMirror.h"
#include "DVSADevice.h"
#include "ConfigLink.h"

namespace NCL {
class Channel;
}

namespace CameraConfig {

// What the dialog knows of the logged-in camera (the device model's login copy).
struct tagCameraDevice {
  int32_t hUser = -1;
  int32_t nDeviceType = 0;    // device information, word at 4
  uint8_t byAlarmInputs = 0;  // device information, byte 142
  uint8_t byAudioInputs = 1;  // device information, byte 141
  uint8_t byAlarmOutputs = 0;  // device information, byte 143 (0..8)
  int32_t nChannelCount = 1;  // device information, byte 140, brought into 1..16
  std::string strModel;       // device information, text at 8
  std::string strUserName;    // the login's user name
  std::function<bool()> fnHasStorage;  // the device model's storage check (cached there)
  std::vector<uint8_t> vecDeviceInfo;  // the login's device information (148 bytes)
  std::function<NCL::Channel*()> fnChannel;  // the camera's channel (live pictures of the area windows)
  bool HasStorage() const { return fnHasStorage && fnHasStorage(); }
};
// The view from a device information block (148 bytes) as the login read it.
tagCameraDevice CameraDeviceOf(int32_t hUser, const std::vector<uint8_t>& vecDeviceInfo, std::string strUserName);
// The view of a logged-in device of the control's device model; fnHasStorage is the model's
// storage check.
tagCameraDevice CameraDeviceOf(const NCL::DVSADevice& device, std::function<bool()> fnHasStorage);

// How a message box looks.
enum class eIcon { eWarning, eError, eInformation };

// What the tab control and the save show and post.
class IConfigView {
 public:
  virtual ~IConfigView() = default;
  // A message box: the texts are language keys (section "ZEZezuvar"); a text with a "%s" shows
  // strArgument in its place (a user's name, for example).
  virtual void ShowMessage(const std::string& strTextKey, const std::string& strCaptionKey, eIcon eKind,
                           const std::string& strArgument = std::string()) = 0;
  // A message to the control's main view window.
  virtual void PostToMainView(uint32_t dwMessage, uintptr_t wParam) = 0;
};

struct tagCameraPage {
  int32_t nPageId;          // the page's identifier
  int32_t nDialog;          // its dialog number
  const char* pszTitleKey;  // tab title key
  const char* pszClass;     // the page's class name (what the widget shows while it is a placeholder)
  int32_t nGroup;           // 1..8
};

// Every page in construction order.
const std::vector<tagCameraPage>& CameraPageTable();
const tagCameraPage* CameraPageById(int32_t nPageId);

// Page identifiers the code refers to.
namespace PageId {
constexpr int32_t kCommon = 4243, kNetwork = 4354, kWifi = 6616, kImage = 4355, kPtz = 4356, kImageMode = 7789,
                  kAlarmIn = 4049, kAlarmOut = 4048, kException = 4357, kRecordBase = 4358, kManualRecord = 4172,
                  kRecordEvent = 4359, kSubStream = 4242, kHdNet = 7736, kDeviceSys = 4361, kServer = 4362,
                  kMaintain = 4363, kCustom = 4364, kDisk = 4365, kDiskGroup = 4372, kUsers = 4140,
                  kOnlineUsers = 6913, kInfo = 4378, kDeviceStatus = 4142, kLog = 4246, kSchedule = 4360;
}

// The pages listed in a group for this camera, in tab order.
std::vector<const tagCameraPage*> PagesOfGroup(int32_t nGroup, const tagCameraDevice& stDevice,
                                               const CCameraMirror& mirror);
// The tab title key of a page (the HD network stream page has its own for device type 116).
const char* TitleKeyOf(const tagCameraPage& stPage, const tagCameraDevice& stDevice);

// Reads what group nGroup needs into the mirror: 0, or -1 at the first failed read (working
// copies read so far stay, no snapshot of that group is taken).
int32_t LoadGroupConfig(CCameraMirror& mirror, IConfigLink& link, const tagCameraDevice& stDevice, int32_t nGroup);

// Refresh messages of the pages after a device operation.
constexpr uint32_t kMsgRefreshFirst = 20002;
constexpr uint32_t kMsgRefreshLast = 20011;

class CCameraTabModel {
 public:
  // Called for each page of a group being built: bCreate when its window does not exist yet
  // (the host creates it), else the host refreshes it.
  using PageVisitor = std::function<void(const tagCameraPage& stPage, bool bCreate)>;
  using PageReload = std::function<void(int32_t nPageId)>;

  CCameraTabModel(CCameraMirror& mirror, IConfigLink& link, IConfigView& view)
      : m_mirror(mirror), m_link(link), m_view(view) {}

  // Binds the mirror to the login and sets the weight of every title font to 0 (the default
  // weight: the renderer's own choice).
  void SetDevice(const tagCameraDevice& stDevice);
  const tagCameraDevice& Device() const { return m_stDevice; }

  // Loads the group, lists its pages and shows its tabs. A failed load shows IDS_LOGIN_ERROR_09
  // and keeps the pages of the group's last good build.
  void ShowGroup(int32_t nGroup, const PageVisitor& fnVisit);
  // The tab at nIndex of the group shown becomes the page shown.
  void ClickTab(int32_t nIndex);
  void OnRefreshPage(uint32_t dwMessage, const PageVisitor& fnVisit, const PageReload& fnReload);
  // The close of the frame: every page forgotten, the mirror wiped.
  void DestroyPages();

  int32_t CurrentGroup() const { return m_nGroup; }
  int32_t CurrentPageId() const { return m_nPageId; }
  std::vector<const tagCameraPage*> Tabs() const;
  int32_t CurrentTabIndex() const;
  bool PageCreated(int32_t nPageId) const { return m_mapCreated.count(nPageId) != 0; }
  CCameraMirror& Mirror() { return m_mirror; }
  IConfigLink& Link() { return m_link; }
  IConfigView& View() { return m_view; }

 private:
  void RefreshControl(int32_t nGroup, const PageVisitor& fnVisit);
  void ReloadIfCreated(int32_t nPageId, const PageReload& fnReload);

  CCameraMirror& m_mirror;
  IConfigLink& m_link;
  IConfigView& m_view;
  tagCameraDevice m_stDevice;
  int32_t m_nGroup = 1;
  int32_t m_nPageId = 0;
  std::map<int32_t, std::vector<const tagCameraPage*>> m_mapGroups;
  std::map<int32_t, bool> m_mapCreated;
};

}  // namespace CameraConfig
