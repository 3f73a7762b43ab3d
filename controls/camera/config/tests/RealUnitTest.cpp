// The link through the real client interface unit (libKestoCIU.so of the program folder): the
// second-envelope exports found beside the first, and titles rendered by the unit's lattice
// (FreeType, one bit per pixel). The cases run once the unit is part of the build.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <numeric>

#include "AreaWindowsModel.h"
#include "BlockIo.h"
#include "CKestoCiuLibrary.h"
#include "CVirtualDevice.h"
#include "CameraTabModel.h"
#include "CommonPageModel.h"
#include "DVSADevice.h"
#include "DefaultCameraBlocks.h"
#include "CFakeCamera.h"
#include "CameraSave.h"
#include "NetworkPageModel.h"
#include "RecordPagesModel.h"
#include "UserPagesModel.h"
#include "ConfigLink.h"
#include "OsdFontModel.h"
#include "TitleLattice.h"
#include "VirtualCameraRig.h"

#if defined(CAMERACONFIG_HAVE_KESTOCIU)
#define CAMERA_REAL_TEST(suite, name) TEST(suite, name)
#else
#define CAMERA_REAL_TEST(suite, name) TEST(suite, DISABLED_##name)
#endif

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// fontconfig keeps its configuration and font caches for the life of the process; the unit's
// lattice loads them, and they are released once the tests are done so that the leak check sees
// only what the code keeps.
class CFontconfigRelease : public ::testing::Environment {
 public:
  void TearDown() override { FcFini(); }
};
[[maybe_unused]] ::testing::Environment* const g_pFontconfigRelease =
    ::testing::AddGlobalTestEnvironment(new CFontconfigRelease);

CAMERA_REAL_TEST(CameraRealUnitTest, SecondEnvelopeCallsReachTheUnit) {
  auto pBuffer = std::make_unique<tagCfgInfoBufferV2>();
  pBuffer->stHead.m_dwMainCommand = 105;
  pBuffer->stHead.m_dwAssistCommand = 2;
  pBuffer->stHead.m_dwConfigLen = 61764;
  // No login: the unit itself answers (not started, or no such handle), never "function missing".
  const int32_t nResult = CCiuConfigLink::Real().GetConfigV2(-1, pBuffer.get());
  EXPECT_NE(nResult, NCL::kCiuFunctionMissing);
  EXPECT_NE(nResult, 0);
  EXPECT_NE(CCiuConfigLink::Real().SetConfigV2(-1, pBuffer.get()), NCL::kCiuFunctionMissing);
}

CAMERA_REAL_TEST(CameraRealUnitTest, TitlesAreRenderedByTheUnitsLattice) {
  const LatticeFont stFont = FontOf("DejaVu Sans", 16);
  std::vector<uint8_t> vecLattice;
  uint32_t dwWidth = 0, dwHeight = 0;
  ASSERT_EQ(RenderText(CCiuConfigLink::Real(), "AB", stFont, vecLattice, dwWidth, dwHeight), 0);
  EXPECT_EQ(dwHeight, 16u);
  ASSERT_GT(dwWidth, 8u);
  ASSERT_LE((dwWidth + 7) / 8 * dwHeight, 720u);
  // Every row of the letters has ink somewhere, and nothing lies beyond the rows.
  const std::size_t rowBytes = (dwWidth + 7) / 8;
  const std::size_t used = rowBytes * dwHeight;
  EXPECT_TRUE(std::all_of(vecLattice.begin() + static_cast<std::ptrdiff_t>(used), vecLattice.end(), [](uint8_t b) { return b == 0; }));
  const int nInk = std::accumulate(vecLattice.begin(), vecLattice.end(), 0,
                                   [](int n, uint8_t b) { return n + __builtin_popcount(b); });
  EXPECT_GT(nInk, 40);
  uint32_t dwHash = 2166136261u;  // FNV-1a over the used bytes
  for (std::size_t i = 0; i < used; ++i) dwHash = (dwHash ^ vecLattice[i]) * 16777619u;
  // "AB" in DejaVu Sans at 16 pixels, one bit per pixel without smoothing.
  EXPECT_EQ(dwWidth, 20u);
  EXPECT_EQ(nInk, 110);
  EXPECT_EQ(dwHash, 118773196u);
  // The same text and font give the same lattice; a title entry takes it with its size and font.
  std::vector<uint8_t> vecEntry(Title::kSize, 0);
  SetWideText(vecEntry, Title::kText, Title::kTextChars, Title::kMaxChars, u"AB");
  ASSERT_EQ(RenderEntry(CCiuConfigLink::Real(), stFont, vecEntry, 0, kTitleLayout), 0);
  EXPECT_TRUE(std::equal(vecLattice.begin(), vecLattice.end(), vecEntry.begin() + Title::kLattice));
  EXPECT_EQ(static_cast<uint32_t>(Get32(vecEntry, Title::kWidth)), dwWidth);
  EXPECT_EQ(Get32(vecEntry, Title::kFontHeight), 16);
  EXPECT_EQ(GetText(vecEntry, Title::kFace, 32), "DejaVu Sans");
  // A text that does not fit the 720 bytes is refused by the unit, and the entry stays.
  const std::vector<uint8_t> vecBefore = vecEntry;
  SetWideText(vecEntry, Title::kText, Title::kTextChars, Title::kMaxChars, u"WWWWWWWWWWWWWWWWWWWW");
  const std::vector<uint8_t> vecTyped = vecEntry;
  EXPECT_NE(RenderEntry(CCiuConfigLink::Real(), FontOf("DejaVu Sans", 48), vecEntry, 0, kTitleLayout), 0);
  EXPECT_EQ(vecEntry, vecTyped);
}

// The real link with every read counted by command and assist.
class CCountingLink : public IConfigLink {
 public:
  int32_t GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) override {
    ++m_mapReads[{pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand}];
    return CCiuConfigLink::Real().GetConfig(hUser, pBuffer);
  }
  int32_t SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) override { return CCiuConfigLink::Real().SetConfig(hUser, pBuffer); }
  int32_t GetConfigV2(int32_t hUser, tagCfgInfoBufferV2* pBuffer) override {
    ++m_mapReads[{pBuffer->stHead.m_dwMainCommand, pBuffer->stHead.m_dwAssistCommand}];
    return CCiuConfigLink::Real().GetConfigV2(hUser, pBuffer);
  }
  int32_t SetConfigV2(int32_t hUser, tagCfgInfoBufferV2* pBuffer) override {
    return CCiuConfigLink::Real().SetConfigV2(hUser, pBuffer);
  }
  int32_t StringToLattice(const char* pszText, const LatticeFont* pFont, uint8_t* pbyBuffer, uint32_t* pdwLength,
                          uint32_t* pdwWidth, uint32_t* pdwHeight) override {
    return CCiuConfigLink::Real().StringToLattice(pszText, pFont, pbyBuffer, pdwLength, pdwWidth, pdwHeight);
  }
  int32_t Reads(eBlock eId) const {
    auto it = m_mapReads.find({BlockInfo(eId).dwGet, BlockInfo(eId).dwAssist});
    return it != m_mapReads.end() ? it->second : 0;
  }

 private:
  std::map<std::pair<uint32_t, uint32_t>, int32_t> m_mapReads;
};

// A camera of the virtual device in this process, logged in through the control's device model.
CAMERA_REAL_TEST(CameraVirtualCameraTest, GroupsLoadFromTheVirtualCameraAndAccountChangesReachIt) {
  DeviceSim::tagDeviceSettings stSettings;
  stSettings.eType = DeviceSim::eDeviceType::eIpc;
  stSettings.dwChannels = 1;
  stSettings.vecUsers = {{"admin", "secret"}, {"guard", "1234"}};
  DeviceSim::CVirtualDevice device(stSettings);
  ASSERT_EQ(device.Start(), 0);
  const int32_t nStart = NCL::Ciu().StartUp();
  ASSERT_TRUE(nStart == 0 || nStart == 13) << nStart;
  {
    NCL::DVSADevice login("127.0.0.1");
    ASSERT_EQ(login.Login("admin", "secret", device.GetPort()), 0);
    CRecordingView view;
    CCameraMirror mirror;
    CCountingLink link;
    CCameraTabModel tabs(mirror, link, view);
    tabs.SetDevice(CameraDeviceOf(login, [] { return false; }));
    // Every group loads in the camera's forms, each block once however often its group is shown;
    // the storage block at every build of its group.
    for (int32_t nGroup : {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 6}) tabs.ShowGroup(nGroup, {});
    EXPECT_TRUE(view.vecMessages.empty()) << view.vecMessages.front();
    for (eBlock eId : {eBlock::eDevice, eBlock::eTime, eBlock::eNetwork, eBlock::eP2P, eBlock::eCustom, eBlock::ePicture,
                       eBlock::ePictureOsd, eBlock::eDecoder, eBlock::ePtzProtocols, eBlock::eImageMode, eBlock::eAlarm,
                       eBlock::eCompress, eBlock::eRoi, eBlock::eNetManager})
      EXPECT_EQ(link.Reads(eId), 1) << BlockInfo(eId).pszName;
    EXPECT_EQ(link.Reads(eBlock::eStorage), 2);
    EXPECT_EQ(GetText(mirror.Working(eBlock::eNetwork), Network::kAddress, 16), "127.0.0.1");
    EXPECT_TRUE(mirror.SnapshotLoaded(eBlock::eAlarm));
    // The device title sits at the camera's place of block 125, the channel titles and the
    // encoder entries at theirs, and the camera's own parts hold their valid word.
    const auto& vecDevice = mirror.Working(eBlock::eDevice);
    EXPECT_EQ(Utf8Of(GetWideText(vecDevice, Device::kTitle + Title::kText, Title::kTextChars)), "Virtual DVR");
    EXPECT_EQ(GetText(vecDevice, Device::kNarrowTitle + 4, 21), "Virtual DVR");
    // Its NTP settings, which only the camera's record has a place for.
    EXPECT_EQ(Get32(vecDevice, Device::kNtpSupported), 1);
    EXPECT_EQ(Get32(vecDevice, Device::kNtpOn), 0);
    EXPECT_EQ(GetText(vecDevice, Device::kNtpServer, Device::kNtpServerBytes), DeviceSim::kSeededNtpServer);
    // Its encoding profile, which the protocol's element has no child for: the common page shows
    // the profile combo on the camera's profile.
    EXPECT_EQ(Get32(vecDevice, Device::kProfileSupported), 1);
    EXPECT_EQ(Get32(vecDevice, Device::kProfile), DeviceSim::kSeededVideoProfile);
    CCommonPageModel common(tabs, [] { return std::time_t{0}; }, [](const std::string& strKey) { return strKey; });
    common.Refresh();
    EXPECT_TRUE(common.View().bProfileShown);
    EXPECT_EQ(common.Selection(CommonControl::kProfile), DeviceSim::kSeededVideoProfile);
    EXPECT_TRUE(mirror.SnapshotLoaded(eBlock::ePicture));
    EXPECT_EQ(Get32(mirror.Working(eBlock::ePicture), 0), 1);
    EXPECT_FALSE(GetWideText(mirror.Working(eBlock::ePicture), Picture::kTitles + Title::kText, Title::kTextChars).empty());
    const auto& vecCompress = mirror.Working(eBlock::eCompress);
    EXPECT_EQ(Get32(vecCompress, Compress::kChannels + 4), 30);                       // delay after an event
    EXPECT_EQ(Get32(vecCompress, Compress::kChannels + 52 + 8), 4096);                // normal record bit-rate
    EXPECT_EQ(Get32(vecCompress, Compress::kChannels + Compress::kChannelSize + 28 + 12), 512);  // sub-stream
    EXPECT_EQ(Get32(vecCompress, Compress::kHdNet + 8), 2048);
    // The streams' groups of pictures, which only the camera's record has a place for.
    const std::size_t kFirstGov = Compress::kChannels + CompressChannel::kRecords + StreamRecord::kGov;
    EXPECT_EQ(Get32(vecCompress, kFirstGov - 4), 1);
    EXPECT_EQ(Get32(vecCompress, kFirstGov), DeviceSim::kSeededGovLength);
    EXPECT_EQ(Get32(vecCompress, Compress::kChannels + CompressChannel::kSubStream + SubStream::kGov),
              DeviceSim::kSeededGovLength);
    for (eBlock eId : {eBlock::ePictureOsd, eBlock::eImageMode, eBlock::eRoi, eBlock::eP2P})
      EXPECT_EQ(Get32(mirror.Working(eId), 0), 1) << BlockInfo(eId).pszName;

    // A changed channel title, OSD flag word and record bit-rate go out with the save in the
    // camera's forms (106 V2, 108, 106/2) and a fresh read shows them.
    auto& vecPicture = mirror.Working(eBlock::ePicture);
    Set32(vecPicture, Picture::kOsdFlags + 4, 0x03);
    Set32(vecPicture, Picture::kColor + 4 + 32 + 16, 77);  // brightness of the second time segment
    Set32(mirror.Working(eBlock::eCompress), Compress::kChannels + 52 + 8, 2048);
    Set32(mirror.Working(eBlock::eCompress), kFirstGov, 75);
    Set32(mirror.Working(eBlock::ePictureOsd), PictureOsd::kOptions + 4, 320);
    Set32(mirror.Working(eBlock::eDevice), Device::kNtpOn, 1);
    ASSERT_TRUE(SetText(mirror.Working(eBlock::eDevice), Device::kNtpServer, Device::kNtpServerBytes, "ntp.example.net"));
    Set32(mirror.Working(eBlock::eDevice), Device::kNtpInterval, 2);
    // The other profile, chosen on the common page.
    const int32_t nOtherProfile = 1 - DeviceSim::kSeededVideoProfile;
    common.OnComboChanged(CommonControl::kProfile, nOtherProfile);
    ASSERT_EQ(Get32(mirror.Working(eBlock::eDevice), Device::kProfile), nOtherProfile);
    {
      tagSaveInput stSave;
      ASSERT_EQ(SaveAllConfig(tabs, stSave), 1) << (view.vecMessages.empty() ? "" : view.vecMessages.front());
    }
    std::vector<uint8_t> vecRead;
    ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), login.GetHandle(), BlockInfo(eBlock::ePicture), vecRead), 0);
    EXPECT_EQ(Get32(vecRead, Picture::kOsdFlags + 4), 0x03);
    EXPECT_EQ(Get32(vecRead, Picture::kColor + 4 + 32 + 16), 77);
    ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), login.GetHandle(), BlockInfo(eBlock::eCompress), vecRead), 0);
    EXPECT_EQ(Get32(vecRead, Compress::kChannels + 52 + 8), 2048);
    EXPECT_EQ(Get32(vecRead, kFirstGov), 75);
    ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), login.GetHandle(), BlockInfo(eBlock::ePictureOsd), vecRead), 0);
    EXPECT_EQ(Get32(vecRead, PictureOsd::kOptions + 4), 320);
    ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), login.GetHandle(), BlockInfo(eBlock::eDevice), vecRead), 0);
    EXPECT_EQ(Get32(vecRead, Device::kNtpOn), 1);
    EXPECT_EQ(GetText(vecRead, Device::kNtpServer, Device::kNtpServerBytes), "ntp.example.net");
    EXPECT_EQ(Get32(vecRead, Device::kNtpInterval), 2);
    EXPECT_EQ(Get32(vecRead, Device::kProfileSupported), 1);
    EXPECT_EQ(Get32(vecRead, Device::kProfile), nOtherProfile);
    EXPECT_EQ(Utf8Of(GetWideText(vecRead, Device::kTitle + Title::kText, Title::kTextChars)), "Virtual DVR");

    // Addresses typed on the network page go out with the save (102, their parts flagged) and
    // the camera holds them. (The camera's own loopback address would be refused by the host
    // check of the save.)
    CNetworkPageModel network(tabs);
    ASSERT_TRUE(network.OnAddressChanged(eNetAddress::eAddress, "192.168.7.20"));
    ASSERT_TRUE(network.OnAddressChanged(eNetAddress::ePrimaryDns, "10.9.8.7"));
    // The virtual camera serves commands and media on one port, which the save refuses as equal
    // ports; the media port is moved one up.
    const int32_t nMediaPort = std::stoi(network.View().astrPorts[1]) + 1;
    network.OnPortChanged(eNetPort::eMedia, std::to_string(nMediaPort));
    tagSaveInput stInput;
    stInput.stNetwork = network.Controls();
    EXPECT_EQ(SaveAllConfig(tabs, stInput), 1) << (view.vecMessages.empty() ? "" : view.vecMessages.front());
    std::vector<uint8_t> vecNet;
    ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), login.GetHandle(), BlockInfo(eBlock::eNetwork), vecNet), 0);
    EXPECT_EQ(GetText(vecNet, Network::kPrimaryDns, 16), "10.9.8.7");
    EXPECT_EQ(GetText(vecNet, Network::kAddress, 16), "192.168.7.20");
    EXPECT_EQ(Get16(vecNet, Network::kMediaPort), nMediaPort);
    EXPECT_FALSE(mirror.Changed(eBlock::eNetwork));
    tabs.ShowGroup(7, {});
    tabs.ShowGroup(8, {});
    EXPECT_TRUE(view.vecMessages.empty());
    ASSERT_TRUE(mirror.SnapshotLoaded(eBlock::eUsers));
    CUserPageModel page(tabs);
    ASSERT_FALSE(page.Rows().empty());
    EXPECT_EQ(page.Rows()[0].strName, "admin");
    // A new account through the user dialog goes to the camera (122 assist 2), then is switched
    // off (assist 1); a fresh read of the block shows both.
    CUserDialogModel dialog(tabs, {});
    ASSERT_EQ(dialog.Confirm({"guard", "1234", "1234", "", "", false, true}), nullptr);
    ASSERT_EQ(page.AddUser(dialog.Record()), 0);
    const auto fnFind = [](const std::vector<uint8_t>& vecUsers) {
      for (int32_t k = 0; k < User::kCount; ++k)
        if (GetText(vecUsers, User::kRecords + User::kRecordSize * k + User::kName, User::kNameBytes) == "guard") return k;
      return -1;
    };
    std::vector<uint8_t> vecUsers;
    ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), login.GetHandle(), BlockInfo(eBlock::eUsers), vecUsers), 0);
    const int32_t nOnCamera = fnFind(vecUsers);
    ASSERT_GE(nOnCamera, 0);
    EXPECT_EQ(Get32(vecUsers, User::kRecords + User::kRecordSize * nOnCamera + User::kEnable), 1);
    const int32_t nLocal = fnFind(mirror.Working(eBlock::eUsers));
    ASSERT_GE(nLocal, 0);
    ASSERT_EQ(page.ToggleEnable(nLocal), 0);
    ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), login.GetHandle(), BlockInfo(eBlock::eUsers), vecUsers), 0);
    EXPECT_EQ(Get32(vecUsers, User::kRecords + User::kRecordSize * fnFind(vecUsers) + User::kEnable), 0);

    // The restriction switch goes to the camera at once (122 assist 32).
    COnlineUsersModel online(tabs, {});
    EXPECT_EQ(online.SetRestriction(true), 0);
    EXPECT_EQ(online.Restriction(), 1);
    login.Logout();
  }
  NCL::Ciu().CleanUp();
  device.Stop();
}

// A login to the virtual camera with the configuration dialog's tab model over it.
struct tagCameraSession {
  explicit tagCameraSession(int32_t nPort) : login("127.0.0.1") {
    nLogin = login.Login("admin", "secret", nPort);
    if (nLogin == 0) tabs.SetDevice(CameraDeviceOf(login, [] { return false; }));
  }
  ~tagCameraSession() {
    if (nLogin == 0) login.Logout();
  }
  NCL::DVSADevice login;
  int32_t nLogin = -1;
  CRecordingView view;
  CCameraMirror mirror;
  CCountingLink link;
  CCameraTabModel tabs{mirror, link, view};
};

// The record group through the real unit against the virtual camera: its pages show the camera's
// records without writing; the user's choices on the base and event pages and the ROI areas go
// out with the save (108, 107/8), the camera holds them, and a later login's group shows them.
CAMERA_REAL_TEST(CameraVirtualCameraTest, RecordGroupChangesAreSavedAndShownAgain) {
  CVirtualCameraRig rig;
  ASSERT_TRUE(rig.Ready()) << rig.StartUpResult();
  struct tagShownRecord {
    std::string strGov;
    int32_t nBasePreset = 0, nEventPreset = 0, nRoiMode = 0, nPreRecord = 0, nDelay = 0;
    std::vector<uint8_t> vecRoiArea;
  };
  const auto fnShown = [](CCameraTabModel& tabs) {
    const CRecordPageModel base(eRecordPage::eBase, tabs), event(eRecordPage::eEvent, tabs);
    const tagRecordView stBase = base.View(0), stEvent = event.View(0);
    return tagShownRecord{stBase.strGov, stBase.nPreset, stEvent.nPreset, stBase.nRoiMode, stEvent.nPreRecord,
                          stEvent.nDelay, base.RoiArea(0)};
  };
  tagShownRecord stChosen;
  {
    tagCameraSession session(rig.Port());
    ASSERT_EQ(session.nLogin, 0);
    auto& [login, nLogin, view, mirror, link, tabs] = session;
    tabs.ShowGroup(4, {});
    ASSERT_TRUE(view.vecMessages.empty()) << view.vecMessages.front();
    ASSERT_TRUE(mirror.SnapshotLoaded(eBlock::eCompress));
    ASSERT_EQ(Get32(mirror.Working(eBlock::eRoi), 0), 1);  // the camera reports its ROI block
    // Showing every record page writes nothing.
    const tagShownRecord stBefore = fnShown(tabs);
    EXPECT_FALSE(mirror.Changed(eBlock::eCompress));
    EXPECT_FALSE(mirror.Changed(eBlock::eRoi));

    CRecordPageModel base(eRecordPage::eBase, tabs), event(eRecordPage::eEvent, tabs);
    // The I-frame interval is typed only where the camera reports it.
    const bool bGov = base.View(0).bGovEnabled;
    if (bGov) {
      ASSERT_EQ(base.SetGov(0, "25"), nullptr);
    }
    base.SelectPreset(0, stBefore.nBasePreset == 1 ? 2 : 1);
    base.SelectRoiMode(0, 2);
    // An area drawn in the ROI dialog's model: cells (0,0) to (2,1).
    std::vector<uint8_t> vecArea = base.RoiArea(0);
    ASSERT_EQ(vecArea.size(), 200u);
    CAreaListModel areas(vecArea, CAreaListModel::kRoiAreas);
    areas.LeftDown(10, 10);
    areas.MouseMove(120, 60);
    areas.LeftUp(120, 60);
    areas.WriteBack(vecArea);
    ASSERT_NE(vecArea, stBefore.vecRoiArea);
    base.SetRoiArea(0, vecArea);
    event.SelectPreset(0, stBefore.nEventPreset == 2 ? 0 : 2);
    event.SelectPreRecord(0, stBefore.nPreRecord == 1 ? 2 : 1);
    event.SelectDelay(0, stBefore.nDelay == 1 ? 2 : 1);
    stChosen = fnShown(tabs);
    if (bGov) {
      EXPECT_EQ(stChosen.strGov, "25");
    }
    EXPECT_EQ(stChosen.nRoiMode, 2);
    EXPECT_EQ(stChosen.vecRoiArea, vecArea);
    ASSERT_TRUE(mirror.Changed(eBlock::eCompress));
    {
      tagSaveInput stSave;
      ASSERT_EQ(SaveAllConfig(tabs, stSave), 1) << (view.vecMessages.empty() ? "" : view.vecMessages.front());
    }
    EXPECT_FALSE(mirror.Changed(eBlock::eCompress));
    EXPECT_FALSE(mirror.Changed(eBlock::eRoi));
    // The camera's blocks hold what the pages stored.
    std::vector<uint8_t> vecRead;
    ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), login.GetHandle(), BlockInfo(eBlock::eCompress), vecRead), 0);
    EXPECT_EQ(vecRead, mirror.Working(eBlock::eCompress));
    if (bGov) {
      EXPECT_EQ(Get32(vecRead, StreamRecordAt(0, 0) + StreamRecord::kGov), 25);
    }
    ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), login.GetHandle(), BlockInfo(eBlock::eRoi), vecRead), 0);
    EXPECT_EQ(Get32(vecRead, Roi::kChannels + Roi::kMode), 2);
    EXPECT_EQ(std::vector<uint8_t>(vecRead.begin() + Roi::kChannels + Roi::kArea,
                                   vecRead.begin() + Roi::kChannels + Roi::kArea + Roi::kAreaSize),
              vecArea);
  }
  {
    // A later login builds the group from the camera and shows the same choices.
    tagCameraSession session(rig.Port());
    ASSERT_EQ(session.nLogin, 0);
    session.tabs.ShowGroup(4, {});
    ASSERT_TRUE(session.view.vecMessages.empty()) << session.view.vecMessages.front();
    CCameraTabModel& tabs = session.tabs;
    const tagShownRecord stAgain = fnShown(tabs);
    EXPECT_EQ(stAgain.strGov, stChosen.strGov);
    EXPECT_EQ(stAgain.nBasePreset, stChosen.nBasePreset);
    EXPECT_EQ(stAgain.nEventPreset, stChosen.nEventPreset);
    EXPECT_EQ(stAgain.nRoiMode, stChosen.nRoiMode);
    EXPECT_EQ(stAgain.nPreRecord, stChosen.nPreRecord);
    EXPECT_EQ(stAgain.nDelay, stChosen.nDelay);
    EXPECT_EQ(stAgain.vecRoiArea, stChosen.vecRoiArea);
  }
}

}  // namespace
}  // namespace CameraConfigTest
