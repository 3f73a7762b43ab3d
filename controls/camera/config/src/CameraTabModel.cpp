/*
 * Decides which configuration pages a camera offers in each of eight tab groups, and tracks which
 * pages have been created and which one is shown. A camera record is first flattened into a device
 * description, which SetDevice installs and binds to the mirror of configuration blocks. Showing a
 * group loads its blocks into that mirror, builds the page list from the device type and the
 * loaded values, and passes each page to a visitor. The loading has to come first, because several
 * tabs depend on values in the mirror. Tab clicks and refresh messages then work on the stored
 * lists and created flags.
 */
#include "CameraTabModel.h"

#include <algorithm>

#include "DVSAChannel.h"

namespace CameraConfig {

namespace {

// The last number in each row is the case in PagesOfGroup that lists the page. Row order does not
// set tab order: kSchedule is the last row but belongs to group 4. An id used in PagesOfGroup
// needs a row here, or a null pointer would enter the tab list.
const std::vector<tagCameraPage> kPages = {
    {PageId::kCommon, 398, "IDS_DEVPARAMDLG", "CSysCommonParamDlg", 1},
    {PageId::kNetwork, 401, "IDS_SYS_NET_PAGE_NAME", "CSysNetParamDlg", 1},
    {PageId::kWifi, 6616, "IDS_SYS_WIFI_PAGE_NAME", "CWifiDlg", 1},
    {PageId::kImage, 365, "IDS_CAMERA_IMAGE_PAGE_TITLENAME", "CCamerImagePage", 2},
    {PageId::kPtz, 369, "IDS_CAMERA_IMAGE_PTZ_PAGENAME", "CCameraPTZPage", 2},
    {PageId::kImageMode, 6624, "IDS_CAMERA_IMAGE_MODE_PAGENAME", "CCamerImageModePage", 2},
    {PageId::kAlarmIn, 361, "IDS_ALARMIN", "CAlarmInPage", 3},
    {PageId::kAlarmOut, 362, "IDS_ALARMOUT", "CAlarmOutPage", 3},
    {PageId::kException, 360, "IDS_ALARM_EXCEPTIONHANDLE_PAGENAME", "CAlarmExceptionPage", 3},
    {PageId::kRecordBase, 412, "IDS_RECORD_BASE_PAGENAME", "CRecordBasePage", 4},
    {PageId::kManualRecord, 413, "IDS_MANUALRECORD", "CRecordManualPage", 4},
    {PageId::kRecordEvent, 414, "IDS_RECRD_EVENT_PAGE_NAME", "CRecordEventPage", 4},
    {PageId::kSubStream, 415, "IDS_SUBBITSTREAM", "CRecordSubsteamPage", 4},
    {PageId::kHdNet, 6030, "IDS_HDNET_SUBSTREAM", "CRecordHDNetPage", 4},
    {PageId::kDeviceSys, 384, "IDS_DEVICE_PARAM_PAGE_NAME", "CDeviceSysPage", 5},
    {PageId::kServer, 382, "IDS_DEVICE_SERVERMANAGER_PAGE_NAME", "CDeviceServerPage", 5},
    {PageId::kMaintain, 379, "IDS_DEVICE_MAINTAIN_AUTO_PAGE_NAME", "CDeviceMaintainPage", 5},
    {PageId::kCustom, 370, "IDS_DEVICE_CUSTOM_FUNCTION_PAGE_NAME", "CDeviceCustomFunctionPage", 5},
    {PageId::kDisk, 372, "IDS_STORAGE_BROUWN_PAGE_NAME", "CDeviceDiskSubpage", 6},
    {PageId::kDiskGroup, 376, "IDS_STORAGE_GROUPMANAGER_PAGE_NAME", "CDeviceDiskGroupSubpage", 6},
    {PageId::kUsers, 407, "IDS_USERMANANGE", "CUserPage", 7},
    {PageId::kOnlineUsers, 6620, "IDS_USERONLINE", "CUserOnline", 7},
    {PageId::kInfo, 389, "IDS_INFO_BASE_PAGE_NAME", "CInfoBasePage", 8},
    {PageId::kDeviceStatus, 391, "IDS_INFO_MLXX_NAME", "CInfoDeviceStatusPage", 8},
    {PageId::kLog, 390, "IDS_LOGDLG", "CInfoLogPage", 8},
    {PageId::kSchedule, 354, "IDS_RECORD_PLAN_PAGE_NAME", "CRecordScheduleTimeDlg", 4},
};

bool TypeIn(int32_t nType, std::initializer_list<int32_t> listTypes) {
  return std::find(listTypes.begin(), listTypes.end(), nType) != listTypes.end();
}

}  // namespace

// Each single-byte count is read only if the record is long enough to hold it. A shorter record
// gives 0 inputs and outputs, while a missing channel count starts from 16 before it is clamped.
tagCameraDevice CameraDeviceOf(int32_t hUser, const std::vector<uint8_t>& vecDeviceInfo, std::string strUserName) {
  tagCameraDevice stDevice;
  stDevice.hUser = hUser;
  stDevice.nDeviceType = Get32(vecDeviceInfo, DeviceInfo::kType);
  stDevice.byAlarmInputs = vecDeviceInfo.size() > DeviceInfo::kAlarmInputs ? vecDeviceInfo[DeviceInfo::kAlarmInputs] : 0;
  stDevice.byAudioInputs = vecDeviceInfo.size() > 141 ? vecDeviceInfo[141] : 0;
  // Alarm outputs are capped at 8, so a stored 12 becomes 8. The minimum is taken as int32_t
  // before narrowing to a byte.
  stDevice.byAlarmOutputs = static_cast<uint8_t>(
      std::min<int32_t>(vecDeviceInfo.size() > 143 ? vecDeviceInfo[143] : 0, 8));
  stDevice.nChannelCount =
      ClampChannelCount(vecDeviceInfo.size() > DeviceInfo::kChannels ? vecDeviceInfo[DeviceInfo::kChannels] : 16);
  stDevice.strModel = GetText(vecDeviceInfo, DeviceInfo::kModel, 32);
  stDevice.strUserName = std::move(strUserName);
  stDevice.vecDeviceInfo = vecDeviceInfo;
  return stDevice;
}

// Copies the library's record as raw bytes, writes the type, model and counts at the offsets the
// other overload reads, then lets that overload build the result. Both sources of a device thus
// share the same defaults and caps.
tagCameraDevice CameraDeviceOf(const NCL::DVSADevice& device, std::function<bool()> fnHasStorage) {
  const DeviceInfoStruct& stInfo = device.GetDeviceInfo();
  // The library's record has the camera's layout: serial number, versions and counts come along.
  const auto* pbyInfo = reinterpret_cast<const uint8_t*>(&stInfo);
  std::vector<uint8_t> vecInfo(pbyInfo, pbyInfo + sizeof stInfo);
  Set32(vecInfo, DeviceInfo::kType, static_cast<int32_t>(stInfo.BoardType));
  // Reading is limited to 31 of the 32 name bytes, which leaves room for a terminator in the
  // 32-byte field.
  SetText(vecInfo, DeviceInfo::kModel, 32, GetText(std::vector<uint8_t>(stInfo.TypeName, stInfo.TypeName + 32), 0, 31));
  vecInfo[DeviceInfo::kChannels] = stInfo.VideoInChannels;
  vecInfo[DeviceInfo::kAlarmInputs] = stInfo.AlarmInChannels;
  vecInfo[141] = stInfo.AudioInChannels;
  vecInfo[143] = stInfo.AlarmOutChannels;
  tagCameraDevice stDevice = CameraDeviceOf(device.GetHandle(), vecInfo, device.GetUserName());
  stDevice.fnHasStorage = std::move(fnHasStorage);
  // The device model keeps its channels for the life of the login, which the dialog never outlives.
  stDevice.fnChannel = [pDevice = &device]() -> NCL::Channel* { return pDevice->GetChannel(0); };
  return stDevice;
}

const std::vector<tagCameraPage>& CameraPageTable() { return kPages; }

// The returned pointer refers to a row of the constant table, so tab lists can keep it without
// owning it. An unknown id gives nullptr.
const tagCameraPage* CameraPageById(int32_t nPageId) {
  for (const auto& stPage : kPages)
    if (stPage.nPageId == nPageId) return &stPage;
  return nullptr;
}

const char* TitleKeyOf(const tagCameraPage& stPage, const tagCameraDevice& stDevice) {
  if (stPage.nPageId == PageId::kHdNet && stDevice.nDeviceType == kTypeBoxCamera116) return "IDS_HDNET_SUBSTREAMGM";
  return stPage.pszTitleKey;
}

// The order in which ids are added is the order of the tabs. The network and custom blocks must
// already be in the mirror, since groups 1, 4 and 5 test values in them. A group outside 1 to 8
// gives an empty list.
std::vector<const tagCameraPage*> PagesOfGroup(int32_t nGroup, const tagCameraDevice& stDevice,
                                               const CCameraMirror& mirror) {
  const int32_t nType = stDevice.nDeviceType;
  std::vector<int32_t> vecIds;
  switch (nGroup) {
    case 1:
      vecIds = {PageId::kCommon, PageId::kNetwork};
      if (Get32(mirror.Working(eBlock::eNetwork), Network::kWifiPresent) == 1) vecIds.push_back(PageId::kWifi);
      break;
    case 2:
      vecIds = {PageId::kImage};
      if (!TypeIn(nType, {114, 116})) vecIds.push_back(PageId::kPtz);
      if (nType == kTypePtzCamera) vecIds.push_back(PageId::kImageMode);
      break;
    case 3:
      // For types 114 and 121 the list is still empty here, so the exception page becomes their
      // only tab and also the first one.
      if (!TypeIn(nType, {114, 121})) vecIds = {PageId::kAlarmIn, PageId::kAlarmOut};
      vecIds.push_back(PageId::kException);
      break;
    case 4:
      vecIds = {PageId::kRecordBase};
      if (Get32(mirror.Working(eBlock::eCustom), 40) == 1) {
        vecIds.push_back(PageId::kManualRecord);
        vecIds.push_back(PageId::kRecordEvent);
      }
      if (nType != kTypeBoxCamera116) vecIds.push_back(PageId::kSubStream);
      if (TypeIn(nType, {113, 114, 116, 120, 121})) vecIds.push_back(PageId::kHdNet);
      // Storage is asked about each time the list is built, so the schedule tab can come or go at
      // the next refresh of the group.
      if (stDevice.HasStorage()) vecIds.push_back(PageId::kSchedule);
      break;
    case 5:
      vecIds = {PageId::kDeviceSys, PageId::kServer};
      if (Get32(mirror.Working(eBlock::eCustom), 80) == 1) vecIds.push_back(PageId::kMaintain);
      vecIds.push_back(PageId::kCustom);
      break;
    case 6: vecIds = {PageId::kDisk, PageId::kDiskGroup}; break;
    case 7: vecIds = {PageId::kUsers, PageId::kOnlineUsers}; break;
    case 8: vecIds = {PageId::kInfo, PageId::kDeviceStatus, PageId::kLog}; break;
    default: break;
  }
  std::vector<const tagCameraPage*> vecPages;
  for (int32_t nId : vecIds) vecPages.push_back(CameraPageById(nId));
  return vecPages;
}

// Installs a device without touching the created flags or stored tab lists; DestroyPages is what
// clears those. The count is clamped again because a description need not have come from
// CameraDeviceOf.
void CCameraTabModel::SetDevice(const tagCameraDevice& stDevice) {
  m_stDevice = stDevice;
  m_stDevice.nChannelCount = ClampChannelCount(stDevice.nChannelCount);
  m_mirror.Bind(stDevice.hUser);
  // Weight 0 asks the renderer for its normal weight; no out-of-range weight reaches it.
  m_mirror.m_stDeviceTitleFont.m_nWeight = 0;
  // The bound is the clamped count in m_stDevice, not the caller's value, because it indexes the
  // per-channel font arrays.
  for (int32_t c = 0; c < m_stDevice.nChannelCount; ++c) {
    m_mirror.m_astChannelFonts[c].m_nWeight = 0;
    m_mirror.m_astAlarmInFonts[c].m_nWeight = 0;
    m_mirror.m_astAlarmOutFonts[c].m_nWeight = 0;
  }
}

// Loads first and builds the list second, as PagesOfGroup reads what the load brought in. If
// loading fails, the user gets a message, no page is visited, and an earlier list of this group
// stays in place.
void CCameraTabModel::RefreshControl(int32_t nGroup, const PageVisitor& fnVisit) {
  if (nGroup < 1 || nGroup > 8) return;
  if (LoadGroupConfig(m_mirror, m_link, m_stDevice, nGroup) != 0) {
    m_view.ShowMessage("IDS_LOGIN_ERROR_09", "IDS_PROMPT", eIcon::eWarning);
    return;
  }
  std::vector<const tagCameraPage*> vecList = PagesOfGroup(nGroup, m_stDevice, m_mirror);
  for (const tagCameraPage* pPage : vecList) {
    // Must be read before the flag is set on the next line; otherwise the visitor would be told
    // that every page already exists. A page gets true on its first visit and false on later ones,
    // until DestroyPages clears the flags.
    const bool bCreate = !PageCreated(pPage->nPageId);
    m_mapCreated[pPage->nPageId] = true;
    if (fnVisit) fnVisit(*pPage, bCreate);
  }
  // Replaces the whole list, so a tab whose condition no longer holds disappears. Its created flag
  // remains, and it is not reported as new if it returns.
  m_mapGroups[nGroup] = std::move(vecList);
}

// The group number is taken over even when the refresh failed. Tabs then gives the list from an
// earlier load, or an empty one if there was none.
void CCameraTabModel::ShowGroup(int32_t nGroup, const PageVisitor& fnVisit) {
  RefreshControl(nGroup, fnVisit);
  auto it = m_mapGroups.find(nGroup);
  if (it != m_mapGroups.end() && !it->second.empty()) {
    const auto& vecList = it->second;
    const bool bHasCurrent = std::any_of(vecList.begin(), vecList.end(),
                                         [&](const tagCameraPage* p) { return p->nPageId == m_nPageId; });
    // A page that still belongs to the group stays selected; otherwise the first tab is taken.
    // Going from the network page to group 3 on a type 114 camera selects the exception page.
    if (!bHasCurrent) m_nPageId = vecList.front()->nPageId;
  }
  m_nGroup = nGroup;
}

std::vector<const tagCameraPage*> CCameraTabModel::Tabs() const {
  auto it = m_mapGroups.find(m_nGroup);
  return it != m_mapGroups.end() ? it->second : std::vector<const tagCameraPage*>{};
}

// Gives -1 when the shown page is not among the tabs of the current group. ClickTab ignores that
// value.
int32_t CCameraTabModel::CurrentTabIndex() const {
  const auto vecTabs = Tabs();
  for (std::size_t i = 0; i < vecTabs.size(); ++i)
    if (vecTabs[i]->nPageId == m_nPageId) return static_cast<int32_t>(i);
  return -1;
}

void CCameraTabModel::ClickTab(int32_t nIndex) {
  // The group that holds the page shown; the clicked index is taken in that group.
  for (const auto& [nGroup, vecList] : m_mapGroups) {
    const bool bHolds = std::any_of(vecList.begin(), vecList.end(),
                                    [&](const tagCameraPage* p) { return p->nPageId == m_nPageId; });
    if (!bHolds) continue;
    // An index outside the list leaves the page as it was. The search ends here either way,
    // because a page id is listed in one group only.
    if (nIndex >= 0 && nIndex < static_cast<int32_t>(vecList.size())) m_nPageId = vecList[nIndex]->nPageId;
    return;
  }
}

void CCameraTabModel::ReloadIfCreated(int32_t nPageId, const PageReload& fnReload) {
  if (PageCreated(nPageId) && fnReload) fnReload(nPageId);
}

// Turns a message number into reloads of the pages it affects. Pages not yet created are skipped
// by ReloadIfCreated; only 20006 and 20011 rebuild a group, and they switch to group 5 whichever
// group was shown.
void CCameraTabModel::OnRefreshPage(uint32_t dwMessage, const PageVisitor& fnVisit, const PageReload& fnReload) {
  const bool bAlarmLoaded = m_mirror.SnapshotLoaded(eBlock::eAlarm);
  switch (dwMessage) {
    case 20003:
      ReloadIfCreated(PageId::kAlarmIn, fnReload);
      ReloadIfCreated(PageId::kAlarmOut, fnReload);
      break;
    case 20005:
      // The alarm pages are reloaded only if the alarm snapshot was loaded, whereas the server
      // page below is reloaded regardless. Message 20003 makes no such check.
      if (bAlarmLoaded) {
        ReloadIfCreated(PageId::kAlarmIn, fnReload);
        ReloadIfCreated(PageId::kException, fnReload);
      }
      ReloadIfCreated(PageId::kServer, fnReload);
      break;
    case 20006:
    case 20011:
      // The focused tab after the rebuild is that of the page shown.
      ShowGroup(5, fnVisit);
      ClickTab(CurrentTabIndex());
      break;
    case 20007:
    case 20009: ReloadIfCreated(PageId::kServer, fnReload); break;
    case 20008:
      ReloadIfCreated(PageId::kServer, fnReload);
      if (bAlarmLoaded) {
        ReloadIfCreated(PageId::kAlarmIn, fnReload);
        ReloadIfCreated(PageId::kException, fnReload);
      }
      break;
    case 20010:
      // The disk partition page lives inside the disk group page.
      ReloadIfCreated(PageId::kDiskGroup, fnReload);
      break;
    default: break;
  }
}

// Once the flags are gone, the next refresh reports each page as new. The shown page id and group
// number are kept, but Tabs stays empty until a group is loaded again.
void CCameraTabModel::DestroyPages() {
  m_mapCreated.clear();
  m_mapGroups.clear();
  m_mirror.Wipe();
}

}  // namespace CameraConfig
