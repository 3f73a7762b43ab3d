// Random bytes as copy A of every settings block, over a snapshot of zeros: the page list, the
// system and network pages' loaders and their dialogs' models (names, fonts, daylight saving, the
// DDNS entries, the OSD positions), the network checks over the block's own texts and the whole
// save (its part marking, the title rendering and the decoder connects) must stay inside every
// block.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ActiveDeviceContext.h"
#include "AlarmPages.h"
#include "CFakeCiu.h"
#include "CameraImagePage.h"
#include "ChannelBind.h"
#include "ConfigSave.h"
#include "ConfigStore.h"
#include "ControlText.h"
#include "CustomFunctions.h"
#include "DaylightSaving.h"
#include "FontChooser.h"
#include "FuzzBlockFill.h"
#include "MotionDetection.h"
#include "NetworkPage.h"
#include "PageTabModel.h"
#include "PrivacyMask.h"
#include "PtzPage.h"
#include "RecordStream.h"
#include "ScheduleGrid.h"
#include "SubStream.h"
#include "SystemCommonPage.h"
#include "UserPage.h"

namespace {

// The save needs somewhere to report to; errors and messages to the main view are dropped here, so
// no window is involved.
class CNullSink : public NvrConfig::ISaveSink {
 public:
  void ShowError(const char*) override {}
  void PostToMainView(uint32_t, uintptr_t) override {}
};

using NvrConfigFuzz::Fill;

// With the snapshot at zero, each byte of the input that is not zero makes the working copy differ
// from it, which gives the save changes to find. An input of zeros leaves both equal.
template <typename TBlock>
void Randomise(NCL::TBlockCopies<TBlock>& stCopies, const uint8_t* pData, std::size_t size) {
  Fill(stCopies.stWorking, pData, size);
  std::memset(static_cast<void*>(&stCopies.stSnapshot), 0, sizeof stCopies.stSnapshot);
}

}  // namespace

// The first four bytes choose the device's properties and the rest fills the blocks. The store is
// a singleton that lives on between runs, so the blocks are filled again each time before the
// models read them. The save comes last and takes in what the models changed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 4) return 0;
  // Created once and kept for the life of the process. Its recorded calls are cleared at each run,
  // or they would pile up over a long session.
  static NCL::CFakeCiu* s_pFake = new NCL::CFakeCiu();
  s_pFake->ClearCalls();
  NvrConfig::CConfigStore& store = NvrConfig::CConfigStore::Instance();
  NvrCommon::tagActiveDeviceContext& stDevice = NvrCommon::ActiveDeviceContext();
  // Low byte first, so 0x10 and 0x01 give 272. The count is not cut to kMaxChannels: the code
  // under test has to cope with up to 65535.
  stDevice.wChannelCount = static_cast<uint16_t>(pData[0] | (pData[1] << 8));
  stDevice.bWideText = (pData[2] & 1) != 0;
  stDevice.bExtendedDiskLayout = (pData[2] & 2) != 0;
  // Every third run the title rendering fails.
  s_pFake->SetDefaultResult("KestoCIU_StringToLattice", pData[3] % 3 == 0 ? 5 : 0);
  // From here on pData[0] is the fifth byte of the input, and it serves both as block content and
  // as a choice.
  pData += 4;
  size -= 4;
  // Fill doubles what it has already copied, so with no bytes at all it would never get to the end
  // of the block.
  if (size == 0) return 0;

  // Each block starts again at the first input byte, so a short input reaches the blocks' later
  // fields by repetition.
  Randomise(store.DeviceSettings(), pData, size);
  Randomise(store.Picture(), pData, size);
  Randomise(store.Network(), pData, size);
  Randomise(store.DeviceInfo(), pData, size);
  Randomise(store.m_stPtzProtocols, pData, size);
  Randomise(store.m_stDecoder, pData, size);
  Randomise(store.m_stAlarm, pData, size);
  Randomise(store.m_stCompress, pData, size);
  Randomise(store.m_stSchedule, pData, size);
  Randomise(store.m_stMaintenance, pData, size);
  Randomise(store.m_stCustom, pData, size);
  Randomise(store.m_stNetManager, pData, size);
  Randomise(store.m_stSourceDevices, pData, size);
  Randomise(store.Users(), pData, size);
  // These two are plain arrays without the working and snapshot pair that Randomise expects, so
  // they are filled directly.
  Fill(store.m_stDecoderChannels.astWorking, pData, size);
  Fill(store.m_astChannelFonts, pData, size);
  // No load from a unit took place; the flag makes the store look as if one had.
  store.m_bLoaded = true;

  NvrConfig::CPageTabModel pages;
  pages.CreatePages(1, {});
  pages.ShowTabGroup(pData[0] % 14);
  pages.SelectTab(pData[0] % 5);

  // The page models over the random blocks: what each shows, and a user's choice on each.
  store.m_dwHighResolutionChannelMask = NvrConfig::HighResolutionChannelMaskOf(store.m_stCompress.stWorking,
                                                                             store.m_stCustom.stWorking);
  // Taken from the last byte and always 0 to 9: a byte of 255 gives 5. It is reduced further where
  // a call takes a smaller range.
  const int32_t nChoice = pData[size - 1] % 10;
  for (NvrConfig::eRecordPage ePage :
       {NvrConfig::eRecordPage::eBase, NvrConfig::eRecordPage::eManual, NvrConfig::eRecordPage::eEvent}) {
    NvrConfig::CRecordStreamModel record(ePage, store);
    for (int32_t c = 0; c < NvrConfig::kMaxChannels; ++c) record.View(c);
    record.SelectQuality(nChoice % 17, nChoice % 4);
    record.SelectResolution(nChoice % 17, nChoice);
    record.View(nChoice % 17);
  }
  NvrConfig::CAlarmInModel inputs(store);
  NvrConfig::CAlarmOutModel outputs(store);
  NvrConfig::CExceptionModel exceptions(store);
  NvrConfig::CSubStreamModel subStreams(store);
  for (int32_t n = 0; n < NvrConfig::kMaxChannels; ++n) {
    inputs.View(n);
    outputs.View(n);
    exceptions.View(n);
    subStreams.View(n);
    NvrConfig::PtzViewOf(store.m_stAlarm.stWorking.AlarmIn[n].HandleException, n);
  }
  inputs.Copy(nChoice, nChoice % 3);
  outputs.Copy(nChoice % 8, nChoice % 3);
  subStreams.Copy(nChoice, nChoice % 3);
  NvrConfig::CCustomFunctionModel(store).View();
  NvrConfig::CScheduleGrid grid(NvrConfig::eGridDivision::eFractional, {0, 0, 330, 112});
  // The grid gets the address of the schedule in the store, not a copy, so its edits land in the
  // block that is saved below.
  grid.SetSchedule(&store.m_stSchedule.stWorking.RecordTime[nChoice % NvrConfig::kMaxChannels]);
  grid.SetTool(pData[0] % 3);
  // The points run to 339 and 119, past the 330 by 112 area, so presses outside the grid occur
  // too. The index is taken modulo size because the input may be down to a single byte.
  grid.Press(pData[0] % 340, pData[1 % size] % 120);
  grid.Drag(pData[2 % size] % 340, pData[3 % size] % 120);
  NvrConfig::CopyRecordSchedule(*s_pFake, 1, store, nChoice % 17, nChoice % 3 - 1);
  // The camera, PTZ, user and channel-binding pages read the same copies, channels out of range
  // included.
  const std::vector<std::string> vecProtocols = NvrConfig::PtzProtocolNames();
  // Runs from -1 to kMaxChannels inclusive, one step outside the valid channels at either end.
  for (int32_t n = -1; n <= NvrConfig::kMaxChannels; ++n) {
    NvrConfig::CCameraImageModel::Fill(n);
    NvrConfig::CPtzPageModel::Fill(n, vecProtocols);
    NvrConfig::CChannelBindModel::BoundKey(n);
  }
  // A drag on the motion grid and one on the mask areas, each loaded from the block and stored
  // back into it, so the save also meets data that has been through the editors.
  for (int32_t n = 0; n < NvrConfig::kMaxChannels; ++n) {
    MotionStruct& stMotion = store.Picture().stWorking.Motion[n];
    NvrConfig::CMotionGrid grid;
    grid.Load(stMotion, 660, 576);
    grid.Press(pData[0], pData[size - 1], true);
    // Reaches 255 * 3 = 765 across, beyond the width of 660 the grid was loaded with.
    grid.Move(pData[size / 2] * 3, pData[0] * 2);
    grid.StoreInto(stMotion);
    NvrConfig::CMaskAreas areas;
    areas.Load(store.Picture().stWorking.Mosaic[n]);
    // Press, move and release follow the order of a real mouse drag.
    areas.LeftDown(pData[0] * 3, pData[size - 1] * 2);
    areas.MouseMove(pData[size / 2] * 3, pData[0] * 2);
    areas.LeftUp(pData[size / 2] * 3, pData[0] * 2);
    areas.StoreInto(store.Picture().stWorking.Mosaic[n]);
  }
  for (int32_t nSlot : NvrConfig::UserSlots()) {
    NvrConfig::tagUserInput stUser;
    NvrConfig::FillUserInput(store.Users().stWorking.User[nSlot], stUser);
    // The password comparison comes first among the checks; without equal texts the later ones
    // would seldom be reached.
    stUser.strConfirm = stUser.strPassword;
    UserStruct stRecord{};
    NvrConfig::CheckUserInput(stUser, (pData[0] & 8) != 0, stRecord);
    // The e-mail serves as the message and the name as the insertion, so either may hold percent
    // signs.
    NvrConfig::NameInUseText(stUser.strEmail, stUser.strName);
  }
  // Capped at 300 bytes to keep the text checks quick; through c_str they see it up to the first
  // zero byte.
  const std::string strText(reinterpret_cast<const char*>(pData), std::min<std::size_t>(size, 300));
  uint8_t abyMac[6] = {};
  NvrConfig::IsValidEmailAddress(strText.c_str());
  // A copy, because the parser changes its text in place and strText should stay as it is.
  std::string strMac = strText;
  NvrConfig::ParseMacAddress(strMac.data(), abyMac);
  NvrConfig::CChannelBindModel::SourceEntries();
  NvrConfig::CChannelBindModel::StoreBinding(pData[0] % 17, static_cast<int32_t>(pData[size - 1]) << 16);
  NvrConfig::CChannelBindModel::DropStaleBindings();
  NvrConfig::CChannelBindModel::Request(NvrConfig::SourceKey(pData[0] % 17, pData[size - 1]));
  // What the pages and dialogs read from copy A when they open.
  const DeviceCfgStruct& stSettings = store.DeviceSettings().stWorking;
  (void)NvrConfig::DeviceNameText();
  (void)NvrConfig::LatticeFontOf(NvrConfig::DeviceNameFont());
  (void)NvrConfig::ShowDstRecord(stSettings.DST, pData[0] & 1);
  (void)NvrConfig::PositionOfValue(NvrConfig::VideoStandardList(), stSettings.Standard.VideoInStandard);
  (void)NvrConfig::LatticeAsPbm(stSettings.DvrAlias_1.Lattice, sizeof stSettings.DvrAlias_1.Lattice,
                                stSettings.DvrAlias_1.Width, stSettings.DvrAlias_1.Height);
  // Not const, unlike the settings above: SetDdns and ApplyConnectionMode are handed the working
  // copy itself, and the save sees what they leave there.
  NetCfgStruct& stNetA = store.Network().stWorking;
  const int32_t nFirst = NvrConfig::FirstEnabledDdnsEntry(stNetA.DDNSCfg);
  (void)NvrConfig::DdnsEntryEditable(stNetA.DDNSCfg, nFirst);
  NvrConfig::SetDdns(stNetA, (pData[0] & 8) != 0);
  (void)NvrConfig::ApplyConnectionMode(stNetA, NvrConfig::ConnectionModeOf(stNetA));
  (void)NvrConfig::IntervalPositionOf(stNetA.DDNSCfg.DDNS[0].AutoRegIntervals);
  // The field's length is passed along because random content need not hold a terminator.
  std::string strAlias = NvrCommon::Utf16FieldToUtf8(stSettings.DvrAlias_1.Name, std::size(stSettings.DvrAlias_1.Name));
  NvrConfig::CFontChooserModel chooser(strAlias);
  (void)chooser.CheckText();

  const NetCfgStruct& stNet = store.Network().stWorking;
  NvrConfig::tagSaveInput stInput;
  NvrConfig::tagNetworkInput stNetwork;
  stNetwork.nConnectionMode = stNet.DHCPCfg.DhcpEnable;
  // Bounded by the field's size for the same reason: a text that fills its field has no zero at
  // the end.
  stNetwork.strIPAddress = NvrCommon::BoundedText(stNet.NetEth.IPAddress, sizeof stNet.NetEth.IPAddress);
  stNetwork.strSubnetMask = NvrCommon::BoundedText(stNet.NetEth.SubnetMask, sizeof stNet.NetEth.SubnetMask);
  stNetwork.dwSubnetMask = static_cast<uint32_t>(stNet.NetEth.Valid);
  stNetwork.strCommandPort = std::to_string(stNet.ListenPortCfg.LocalCmdPort);
  stNetwork.strMediaPort = std::to_string(stNet.ListenPortCfg.LocalMediaPort);
  stNetwork.strHttpPort = std::to_string(stNet.HttpCfg.HttpPort);
  // A DNS text stands in for the port, so the port check also gets input that is not a number.
  stNetwork.strMobilePort = NvrCommon::BoundedText(stNet.DNSCfg.PrimaryDNS, sizeof stNet.DNSCfg.PrimaryDNS);
  // One bit decides whether the save gets network input at all, so both ways through it are run.
  if ((pData[0] & 4) != 0) stInput.stNetwork = stNetwork;
  CNullSink sink;
  NvrConfig::SaveAllConfig(*s_pFake, 1, stInput, sink);
  return 0;
}
