/*
 * Sends the changed parts of the configuration to the device and keeps the snapshots in step with
 * what it accepted. SaveAllConfig checks the network input, then runs the CSaveRun steps in a
 * fixed order and stops at the first failure. A typical step compares the working copy with the
 * snapshot, copies it to the outgoing block, marks unchanged parts absent and sends the result.
 * The snapshot follows only after acceptance, so a failed block is tried again by the next save,
 * while blocks accepted earlier stay in force. SaveChannelBindings is the last stage and can also
 * be called alone.
 */
#include "ConfigSave.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ConfigLoad.h"
#include "ConfigStore.h"
#include "ControlText.h"
#include "ControlUtilities.h"

namespace NvrConfig {

namespace {

// Lower limit for a changed command, media or mobile port; the HTTP port is not held to it.
constexpr int32_t kLowestServicePort = 1024;

// The two addresses written by StoreServers have to sit at bytes 12 and 284 of the block. A change
// in the structures that moves them stops the build here instead of shifting what the device
// reads.
static_assert(offsetof(NetManagerStruct, NetNMS) + offsetof(NetNMSStruct, ManageHostAddress) == 12);
static_assert(offsetof(NetManagerStruct, Ferrow) + offsetof(FerrowStruct, AlarmHostAddress) == 284);

// Puts a text into a fixed field: cleared first, cut to fit, always zero-terminated.
void StoreText(char* pField, std::size_t fieldSize, const std::string& strText) {
  // A text of 20 bytes put into a 16-byte field keeps its first 15, and the cleared last byte ends
  // it. The field size must be at least 1, since fieldSize - 1 would wrap for 0.
  std::memset(pField, 0, fieldSize);
  std::memcpy(pField, strText.data(), std::min(strText.size(), fieldSize - 1));
}

// Can only take presence away. When the parts differ, stSend keeps the mark it was copied with, so
// a part that was absent in the working copy stays absent even if its contents changed.
template <typename TPart>
void AbsentIfSame(const TPart& stA, const TPart& stB, TPart& stSend) {
  if (SamePart(stA, stB)) SetPresent(stSend, 0);
}

// A part the device delivered (Present in copy A) goes out only when it changed.
template <typename TPart>
void SendIfChanged(const TPart& stA, const TPart& stB, TPart& stSend) {
  // The early return leaves the send copy with the absent mark it took from copy A. For a
  // delivered part the mark is set explicitly to 0 or 1, unlike in AbsentIfSame.
  if (PresentOf(stA) == 0) return;
  SetPresent(stSend, SamePart(stA, stB) ? 0 : 1);
}

// Two name records that differ at most in their rendered bitmap.
bool SameTitle(const AliasName1Struct& stA, const AliasName1Struct& stB) {
  // Width, Height and Lattice are left out of the comparison, so a new rendering of the same text
  // and font is no reason to send the title.
  return stA.CharSet == stB.CharSet &&
         NvrCommon::Utf16FieldToUtf8(stA.Name, std::size(stA.Name)) ==
             NvrCommon::Utf16FieldToUtf8(stB.Name, std::size(stB.Name)) &&
         stA.FontInfo.FontSize == stB.FontInfo.FontSize && stA.FontInfo.FontStyle == stB.FontInfo.FontStyle &&
         NvrCommon::BoundedText(stA.FontInfo.FontName, sizeof stA.FontInfo.FontName) ==
             NvrCommon::BoundedText(stB.FontInfo.FontName, sizeof stB.FontInfo.FontName);
}
// The same rule for the byte-text form of the name record; overloading lets MarkTitle and the
// alarm names work with either form.
bool SameTitle(const AliasNameStruct& stA, const AliasNameStruct& stB) {
  return stA.CharSet == stB.CharSet &&
         NvrCommon::BoundedText(stA.Name, sizeof stA.Name) == NvrCommon::BoundedText(stB.Name, sizeof stB.Name) &&
         stA.FontInfo.FontSize == stB.FontInfo.FontSize && stA.FontInfo.FontStyle == stB.FontInfo.FontStyle &&
         NvrCommon::BoundedText(stA.FontInfo.FontName, sizeof stA.FontInfo.FontName) ==
             NvrCommon::BoundedText(stB.FontInfo.FontName, sizeof stB.FontInfo.FontName);
}

// The record in use goes out only when its text or font changed; the other form never does.
template <typename TUsed, typename TOther>
void MarkTitle(const TUsed& stA, const TUsed& stB, TUsed& stSend, TOther& stOtherSend) {
  // For a changed title the mark in stSend is left alone, so the caller decides beforehand whether
  // a record that came in absent may go out.
  SetPresent(stOtherSend, 0);
  if (SameTitle(stA, stB)) SetPresent(stSend, 0);
}

// The two overloads give RenderTitle its text as a plain string from either form of name record.
std::string TitleText(const AliasName1Struct& stName) {
  return NvrCommon::Utf16FieldToUtf8(stName.Name, std::size(stName.Name));
}
std::string TitleText(const AliasNameStruct& stName) { return NvrCommon::BoundedText(stName.Name, sizeof stName.Name); }

// Renders a changed title into the send copy with the channel's font. A failed rendering leaves
// no undefined bytes behind: size and bitmap are zeroed and the save stops.
template <typename TName>
bool RenderTitle(NCL::ICiu& ciu, const LatticeFont& stFont, TName& stSend) {
  const std::string strText = TitleText(stSend);
  // Passed by address with the capacity of the bitmap field as its starting value.
  uint32_t dwSize = sizeof stSend.Lattice;
  uint32_t dwWidth = 0;
  uint32_t dwHeight = 0;
  const int32_t nResult = ciu.StringToLattice(strText.c_str(), &stFont, stSend.Lattice, &dwSize, &dwWidth, &dwHeight);
  if (nResult != 0) {
    stSend.Width = 0;
    stSend.Height = 0;
    std::memset(stSend.Lattice, 0, sizeof stSend.Lattice);
    return false;
  }
  // Size and font are recorded in the send copy only, so the record describes the bitmap it
  // carries. The working copy keeps its own values.
  stSend.Width = static_cast<int32_t>(dwWidth);
  stSend.Height = static_cast<int32_t>(dwHeight);
  stSend.FontInfo.FontSize = stFont.m_nHeight;
  stSend.FontInfo.FontStyle = stFont.m_nWeight;
  StoreText(stSend.FontInfo.FontName, sizeof stSend.FontInfo.FontName,
            NvrCommon::BoundedText(stFont.m_szFaceName, sizeof stFont.m_szFaceName));
  stSend.CharSet = stFont.m_byCharSet;
  return true;
}

// Gate at the top of the block steps: when the whole block equals its snapshot, the step succeeds
// without contacting the device.
template <typename TBlock>
bool Changed(const NCL::TBlockCopies<TBlock>& stCopies) {
  return !SamePart(stCopies.stWorking, stCopies.stSnapshot);
}

// Holds what one save needs, so the steps share the connection, the sink and the store. A step
// returns true when nothing had to be sent or the device accepted it, and false after it has
// reported an error; the caller must stop at the first false. The object keeps references to the
// connection and the sink and must not outlive them.
class CSaveRun {
 public:
  CSaveRun(NCL::ICiu& ciu, int32_t hUser, ISaveSink& sink)
      : m_ciu(ciu), m_hUser(hUser), m_sink(sink), m_store(CConfigStore::Instance()),
        m_nChannels(CConfigStore::ChannelCount()) {}

  bool DeviceSettings();
  bool Picture();
  bool Decoder();
  bool Alarm();
  bool Compress();
  bool Schedule();
  bool PtzProtocols();
  bool Maintenance();
  bool Custom();
  void StoreServers(const tagServerInput& stServers);
  bool NetManager();
  bool Network();
  bool SourceDevices();
  bool DecoderChannels();

 private:
  // Returns false so that a step can report its error and end in one statement.
  bool Fail(const char* pszKey) {
    m_sink.ShowError(pszKey);
    return false;
  }
  // Sends the send copy (already marked); on success the snapshot takes copy A.
  template <typename TBlock>
  bool Send(NCL::TBlockCopies<TBlock>& stCopies, uint32_t dwSetCommand, const char* pszKey) {
    if (SendBlock(m_ciu, m_hUser, dwSetCommand, stCopies.stOutgoing) != 0) return Fail(pszKey);
    stCopies.stSnapshot = stCopies.stWorking;
    return true;
  }

  NCL::ICiu& m_ciu;
  const int32_t m_hUser;
  ISaveSink& m_sink;
  CConfigStore& m_store;
  // Taken once at construction, so the steps that use it agree on the channel count for the whole
  // run.
  const int32_t m_nChannels;
};

// Sends block 126 by hand rather than through Send, because the rename message belongs between
// acceptance and the snapshot update.
bool CSaveRun::DeviceSettings() {
  auto& stCopies = m_store.DeviceSettings();
  if (!Changed(stCopies)) return true;
  const DeviceCfgStruct& stA = stCopies.stWorking;
  const DeviceCfgStruct& stB = stCopies.stSnapshot;
  DeviceCfgStruct& stSend = stCopies.stOutgoing;
  stSend = stA;
  AbsentIfSame(stA.Standard, stB.Standard, stSend.Standard);
  AbsentIfSame(stA.DVRID, stB.DVRID, stSend.DVRID);
  AbsentIfSame(stA.GUI, stB.GUI, stSend.GUI);
  AbsentIfSame(stA.TimeZone, stB.TimeZone, stSend.TimeZone);
  AbsentIfSame(stA.DST, stB.DST, stSend.DST);
  // Has to be worked out while the snapshot still holds the old name, and is acted on only after
  // the device accepted the block.
  bool bRenamed = false;
  if (CConfigStore::WideNames()) {
    MarkTitle(stA.DvrAlias_1, stB.DvrAlias_1, stSend.DvrAlias_1, stSend.DvrAlias);
    bRenamed = !SamePart(stA.DvrAlias_1, stB.DvrAlias_1);
  } else {
    MarkTitle(stA.DvrAlias, stB.DvrAlias, stSend.DvrAlias, stSend.DvrAlias_1);
    bRenamed = !SamePart(stA.DvrAlias, stB.DvrAlias);
  }
  if (SendBlock(m_ciu, m_hUser, 126, stSend) != 0) return Fail("IDS_SAVE_ERROR_001");
  if (bRenamed) m_sink.PostToMainView(kMsgDeviceNameChanged, 0);
  stCopies.stSnapshot = stCopies.stWorking;
  return true;
}

// Sends block 106 in three stages: mark the plain picture parts, settle the title and OSD of each
// channel, then send and handle the answer. Nothing leaves before every changed title has its
// bitmap.
bool CSaveRun::Picture() {
  auto& stCopies = m_store.Picture();
  if (!Changed(stCopies)) return true;
  PicCfgStruct& stA = stCopies.stWorking;
  const PicCfgStruct& stB = stCopies.stSnapshot;
  PicCfgStruct& stSend = stCopies.stOutgoing;
  stSend = stA;
  // The work mode is left out of the block whether or not it changed.
  SetPresent(stSend.WorkMode, 0);
  for (int32_t n = 0; n < m_nChannels; ++n) {
    AbsentIfSame(stA.Chroma[n], stB.Chroma[n], stSend.Chroma[n]);
    AbsentIfSame(stA.VILost[n], stB.VILost[n], stSend.VILost[n]);
    AbsentIfSame(stA.Motion[n], stB.Motion[n], stSend.Motion[n]);
    AbsentIfSame(stA.Mosaic[n], stB.Mosaic[n], stSend.Mosaic[n]);
  }
  for (int32_t n = 0; n < m_nChannels; ++n) {
    bool bTitleSent = false;
    bool bRendered = true;
    const LatticeFont& stFont = m_store.m_astChannelFonts[n];
    if (CConfigStore::WideNames()) {
      // Set before MarkTitle, so a changed wide title goes out even if the device delivered the
      // record as absent. The other branch keeps the mark from the working copy.
      SetPresent(stSend.ChName_1[n], 1);
      MarkTitle(stA.ChName_1[n], stB.ChName_1[n], stSend.ChName_1[n], stSend.ChName[n]);
      bTitleSent = PresentOf(stSend.ChName_1[n]) != 0;
      // A changed title with nonzero width and height is taken to carry its bitmap already; if
      // either is 0, it is rendered with the channel's font.
      if (bTitleSent && (stSend.ChName_1[n].Height == 0 || stSend.ChName_1[n].Width == 0))
        bRendered = RenderTitle(m_ciu, stFont, stSend.ChName_1[n]);
    } else {
      MarkTitle(stA.ChName[n], stB.ChName[n], stSend.ChName[n], stSend.ChName_1[n]);
      bTitleSent = PresentOf(stSend.ChName[n]) != 0;
      if (bTitleSent && (stSend.ChName[n].Height == 0 || stSend.ChName[n].Width == 0))
        bRendered = RenderTitle(m_ciu, stFont, stSend.ChName[n]);
    }
    // A title without its bitmap would show garbage on the device: nothing of block 106 goes.
    if (!bRendered) return Fail("IDS_SAVE_ERROR_005");
    // A title that goes out takes its OSD record along, changed or not. If only the title of
    // channel 2 changed, both records of channel 2 stay present; if neither changed, both are
    // absent.
    if (!bTitleSent) AbsentIfSame(stA.OSDCfg[n], stB.OSDCfg[n], stSend.OSDCfg[n]);
  }
  const int32_t nResult = SendBlock(m_ciu, m_hUser, 106, stSend);
  // For this answer the working positions go back to those of the snapshot, so the next save does
  // not repeat the refused coordinates. Other edits stay in the working copy and remain unsaved.
  if (nResult == kResultOsdPositionRefused) {
    for (int32_t n = 0; n < m_nChannels; ++n) {
      stA.OSDCfg[n].TimeTopLeftX = stB.OSDCfg[n].TimeTopLeftX;
      stA.OSDCfg[n].TimeTopLeftY = stB.OSDCfg[n].TimeTopLeftY;
      stA.OSDCfg[n].NameTopLeftX = stB.OSDCfg[n].NameTopLeftX;
      stA.OSDCfg[n].NameTopLeftY = stB.OSDCfg[n].NameTopLeftY;
    }
    return Fail("IDS_SAVE_ERROR_16009");
  }
  if (nResult != 0) return Fail("IDS_SAVE_ERROR_004");
  // The old and new names can still be told apart here, because the snapshot is replaced only
  // after the loop. Each renamed channel gets its own message with its zero-based index.
  for (int32_t n = 0; n < m_nChannels; ++n) {
    const bool bRenamed = CConfigStore::WideNames() ? !SamePart(stA.ChName_1[n], stB.ChName_1[n])
                                               : !SamePart(stA.ChName[n], stB.ChName[n]);
    if (bRenamed) m_sink.PostToMainView(kMsgChannelRenamed, static_cast<uintptr_t>(n));
  }
  stCopies.stSnapshot = stCopies.stWorking;
  return true;
}

// Goes over all kMaxChannels entries rather than the channel count; those the device did not
// deliver stay absent through SendIfChanged.
bool CSaveRun::Decoder() {
  auto& stCopies = m_store.m_stDecoder;
  if (!Changed(stCopies)) return true;
  stCopies.stOutgoing = stCopies.stWorking;
  for (int32_t n = 0; n < kMaxChannels; ++n)
    SendIfChanged(stCopies.stWorking.Decoder[n], stCopies.stSnapshot.Decoder[n], stCopies.stOutgoing.Decoder[n]);
  return Send(stCopies, 116, "IDS_SAVE_ERROR_006");
}

// Marks the entries of block 118 one by one, then the alias names in the form in use. The work
// mode is left out whatever its contents.
bool CSaveRun::Alarm() {
  auto& stCopies = m_store.m_stAlarm;
  if (!Changed(stCopies)) return true;
  const AlarmCfgStruct& stA = stCopies.stWorking;
  const AlarmCfgStruct& stB = stCopies.stSnapshot;
  AlarmCfgStruct& stSend = stCopies.stOutgoing;
  stSend = stA;
  SetPresent(stSend.WorkMode, 0);
  AbsentIfSame(stA.AlarmCapturePic, stB.AlarmCapturePic, stSend.AlarmCapturePic);
  // An entry absent in the working copy is already absent in the send copy, so only delivered
  // entries need the comparison.
  auto absentWhenSame = [](const auto& stPartA, const auto& stPartB, auto& stPartSend) {
    if (PresentOf(stPartA) != 0) AbsentIfSame(stPartA, stPartB, stPartSend);
  };
  for (int32_t n = 0; n < kMaxChannels; ++n) absentWhenSame(stA.AlarmIn[n], stB.AlarmIn[n], stSend.AlarmIn[n]);
  for (int32_t n = 0; n < kMaxAlarmOutputs; ++n) absentWhenSame(stA.AlarmOut[n], stB.AlarmOut[n], stSend.AlarmOut[n]);
  for (int32_t n = 0; n < kMaxAlarmOutputs; ++n)
    absentWhenSame(stA.SystemException[n], stB.SystemException[n], stSend.SystemException[n]);
  // The form not in use is marked absent for every entry. No bitmap is rendered here, unlike in
  // Picture: a changed alias goes out with the one in its working record.
  auto names = [&](auto& aA, auto& aB, auto& aSend, auto& aOtherSend, int32_t nCount) {
    for (int32_t n = 0; n < nCount; ++n) {
      SetPresent(aOtherSend[n], 0);
      if (PresentOf(aA[n]) != 0 && SameTitle(aA[n], aB[n])) SetPresent(aSend[n], 0);
    }
  };
  if (CConfigStore::WideNames()) {
    names(stA.AlarmInAlias_1, stB.AlarmInAlias_1, stSend.AlarmInAlias_1, stSend.AlarmInAlias, kMaxChannels);
    names(stA.AlarmOutAlias_1, stB.AlarmOutAlias_1, stSend.AlarmOutAlias_1, stSend.AlarmOutAlias, kMaxAlarmOutputs);
  } else {
    names(stA.AlarmInAlias, stB.AlarmInAlias, stSend.AlarmInAlias, stSend.AlarmInAlias_1, kMaxChannels);
    names(stA.AlarmOutAlias, stB.AlarmOutAlias, stSend.AlarmOutAlias, stSend.AlarmOutAlias_1, kMaxAlarmOutputs);
  }
  return Send(stCopies, 118, "IDS_SAVE_ERROR_007");
}

// Marks on two levels: first the channel, then its parts. If only RecordPara[1] of channel 4
// changed, channel 4 is present, RecordPara[1] keeps its mark, and the capability, the auxiliary
// record, RecordPara[0] and RecordPara[2] are absent. Values clamped by the load differ from the
// snapshot and so go out here too.
bool CSaveRun::Compress() {
  auto& stCopies = m_store.m_stCompress;
  if (!Changed(stCopies)) return true;
  const CompressCfgStruct& stA = stCopies.stWorking;
  const CompressCfgStruct& stB = stCopies.stSnapshot;
  CompressCfgStruct& stSend = stCopies.stOutgoing;
  stSend = stA;
  SetPresent(stSend.WorkMode, 0);
  for (int32_t n = 0; n < m_nChannels; ++n) {
    const CompressChannelStruct& stChA = stA.CompressChannel[n];
    const CompressChannelStruct& stChB = stB.CompressChannel[n];
    CompressChannelStruct& stChSend = stSend.CompressChannel[n];
    // A channel the device did not deliver is skipped with its marks as copied.
    if (PresentOf(stChA) == 0) continue;
    // An unchanged channel is dropped as a whole, so the marks of its parts need no work.
    if (SamePart(stChA, stChB)) {
      SetPresent(stChSend, 0);
      continue;
    }
    SetPresent(stChSend, 1);
    AbsentIfSame(stChA.CompressCapability, stChB.CompressCapability, stChSend.CompressCapability);
    AbsentIfSame(stChA.AuxCompressInfo, stChB.AuxCompressInfo, stChSend.AuxCompressInfo);
    for (int k = 0; k < 3; ++k) AbsentIfSame(stChA.RecordPara[k], stChB.RecordPara[k], stChSend.RecordPara[k]);
  }
  return Send(stCopies, 108, "IDS_SAVE_ERROR_008");
}

// Only channels below the channel count are compared; entries past it keep the marks they have in
// the working copy.
bool CSaveRun::Schedule() {
  auto& stCopies = m_store.m_stSchedule;
  if (!Changed(stCopies)) return true;
  stCopies.stOutgoing = stCopies.stWorking;
  for (int32_t n = 0; n < m_nChannels; ++n)
    SendIfChanged(stCopies.stWorking.RecordTime[n], stCopies.stSnapshot.RecordTime[n],
                  stCopies.stOutgoing.RecordTime[n]);
  return Send(stCopies, 110, "IDS_SAVE_ERROR_009");
}

// Runs over kMaxPtzEntries, the size of the protocol table, and not over the channels.
bool CSaveRun::PtzProtocols() {
  auto& stCopies = m_store.m_stPtzProtocols;
  if (!Changed(stCopies)) return true;
  stCopies.stOutgoing = stCopies.stWorking;
  for (int32_t n = 0; n < kMaxPtzEntries; ++n)
    SendIfChanged(stCopies.stWorking.PTZPro[n], stCopies.stSnapshot.PTZPro[n], stCopies.stOutgoing.PTZPro[n]);
  return Send(stCopies, 114, "IDS_SAVE_ERROR_010");
}

bool CSaveRun::Maintenance() {
  auto& stCopies = m_store.m_stMaintenance;
  if (!Changed(stCopies)) return true;
  stCopies.stOutgoing = stCopies.stWorking;
  // The mark is set either way and does not depend on the one in the working copy, so a changed
  // part goes out even if it was absent there.
  SetPresent(stCopies.stOutgoing.MaintenanceCommon,
             SamePart(stCopies.stWorking.MaintenanceCommon, stCopies.stSnapshot.MaintenanceCommon) ? 0 : 1);
  return Send(stCopies, 132, "IDS_SAVE_ERROR_011");
}

// Sends block 134 and, once it is accepted, reads the disk information again. The order matters,
// since the disk data should reflect the new switches.
bool CSaveRun::Custom() {
  auto& stCopies = m_store.m_stCustom;
  if (!Changed(stCopies)) return true;
  const DeviceCustomStruct& stA = stCopies.stWorking;
  const DeviceCustomStruct& stB = stCopies.stSnapshot;
  DeviceCustomStruct& stSend = stCopies.stOutgoing;
  stSend = stA;
  AbsentIfSame(stA.User, stB.User, stSend.User);
  AbsentIfSame(stA.Alarm, stB.Alarm, stSend.Alarm);
  AbsentIfSame(stA.Pic, stB.Pic, stSend.Pic);
  AbsentIfSame(stA.Email, stB.Email, stSend.Email);
  AbsentIfSame(stA.Record, stB.Record, stSend.Record);
  AbsentIfSame(stA.CMS, stB.CMS, stSend.CMS);
  AbsentIfSame(stA.AMS, stB.AMS, stSend.AMS);
  AbsentIfSame(stA.NTP, stB.NTP, stSend.NTP);
  AbsentIfSame(stA.Storage, stB.Storage, stSend.Storage);
  AbsentIfSame(stA.Maintenacce, stB.Maintenacce, stSend.Maintenacce);
  // The codec resources are sent by their own dialog only.
  SetPresent(stSend.VdResMode, 0);
  // The record's last two switches, which no page here edits, go out only when changed.
  AbsentIfSame(stA.PTZ, stB.PTZ, stSend.PTZ);
  AbsentIfSame(stA.Wizard, stB.Wizard, stSend.Wizard);
  if (!Send(stCopies, 134, "IDS_SAVE_ERROR_012")) return false;
  // The storage switches change what the disk pages show; a failed read keeps the old copy.
  LoadDiskInfo(m_ciu, m_hUser);
  return true;
}

// Writes to the working copy only. It has to run before NetManager, whose comparison with the
// snapshot then finds the new addresses and sends them.
void CSaveRun::StoreServers(const tagServerInput& stServers) {
  NetManagerStruct& stA = m_store.m_stNetManager.stWorking;
  StoreText(stA.NetNMS.ManageHostAddress, sizeof stA.NetNMS.ManageHostAddress, stServers.strCentreServer);
  StoreText(stA.Ferrow.AlarmHostAddress, sizeof stA.Ferrow.AlarmHostAddress, stServers.strAlarmServer);
}

// Sends block 104 with each unchanged service record marked absent, so editing one server address
// does not resend the mail or time settings.
bool CSaveRun::NetManager() {
  auto& stCopies = m_store.m_stNetManager;
  if (!Changed(stCopies)) return true;
  const NetManagerStruct& stA = stCopies.stWorking;
  const NetManagerStruct& stB = stCopies.stSnapshot;
  NetManagerStruct& stSend = stCopies.stOutgoing;
  stSend = stA;
  AbsentIfSame(stA.NetNMS, stB.NetNMS, stSend.NetNMS);
  AbsentIfSame(stA.NetCMSForProtocol, stB.NetCMSForProtocol, stSend.NetCMSForProtocol);
  AbsentIfSame(stA.Ferrow, stB.Ferrow, stSend.Ferrow);
  AbsentIfSame(stA.NetNTP, stB.NetNTP, stSend.NetNTP);
  AbsentIfSame(stA.NetEML, stB.NetEML, stSend.NetEML);
  AbsentIfSame(stA.NetNMSStatus, stB.NetNMSStatus, stSend.NetNMSStatus);
  AbsentIfSame(stA.NetEML_1, stB.NetEML_1, stSend.NetEML_1);
  return Send(stCopies, 104, "IDS_SAVE_ERROR_013");
}

// Sends block 102. The values placed in the working copy by CheckAndStoreNetwork go out from here,
// each only if its part differs from the snapshot.
bool CSaveRun::Network() {
  auto& stCopies = m_store.Network();
  if (!Changed(stCopies)) return true;
  const NetCfgStruct& stA = stCopies.stWorking;
  const NetCfgStruct& stB = stCopies.stSnapshot;
  NetCfgStruct& stSend = stCopies.stOutgoing;
  stSend = stA;
  AbsentIfSame(stA.DHCPCfg, stB.DHCPCfg, stSend.DHCPCfg);
  AbsentIfSame(stA.DHCPState, stB.DHCPState, stSend.DHCPState);
  AbsentIfSame(stA.NetEth, stB.NetEth, stSend.NetEth);
  AbsentIfSame(stA.PPPoECfg, stB.PPPoECfg, stSend.PPPoECfg);
  AbsentIfSame(stA.PPPoEIF, stB.PPPoEIF, stSend.PPPoEIF);
  AbsentIfSame(stA.DNSCfg, stB.DNSCfg, stSend.DNSCfg);
  AbsentIfSame(stA.DDNSCfg, stB.DDNSCfg, stSend.DDNSCfg);
  AbsentIfSame(stA.HttpCfg, stB.HttpCfg, stSend.HttpCfg);
  AbsentIfSame(stA.ListenPortCfg, stB.ListenPortCfg, stSend.ListenPortCfg);
  AbsentIfSame(stA.MobileCfg, stB.MobileCfg, stSend.MobileCfg);
  return Send(stCopies, 102, "IDS_SAVE_ERROR_003");
}

// Goes out whole and straight from the working copy: there are no presence marks to set in this
// step, so no outgoing copy is prepared.
bool CSaveRun::SourceDevices() {
  auto& stCopies = m_store.m_stSourceDevices;
  if (!Changed(stCopies)) return true;
  if (SendBlock(m_ciu, m_hUser, 140, stCopies.stWorking) != 0) return Fail("IDS_ERR_SAVE_DECODER_CONFIG");
  stCopies.stSnapshot = stCopies.stWorking;
  return true;
}

// Bindings have no common block; each changed channel takes its own command. Only the source
// settings are compared, so a different connection state alone sends nothing.
bool CSaveRun::DecoderChannels() {
  tagDecoderCopies& stDecoders = m_store.m_stDecoderChannels;
  const int32_t nDecoderChannels = m_store.DecoderChannelCount();
  for (int32_t n = 0; n < nDecoderChannels; ++n) {
    const DecoderChannelInfo& stA = stDecoders.astWorking[n];
    if (SamePart(stA.m_stPrivateServer, stDecoders.astSnapshot[n].m_stPrivateServer)) continue;
    int32_t nResult = 0;
    // An enabled source is connected with its new settings, and that also covers a binding that
    // moved to another source. A disabled one is disconnected.
    if (stA.m_stPrivateServer.m_dwEnable != 0) {
      DecoderDynamicConnectPara stConnect{};
      stConnect.m_stPrivateServer = stA.m_stPrivateServer;
      nResult = m_ciu.DecoderDynamicConnect(m_hUser, static_cast<uint32_t>(n), &stConnect);
      explicit_bzero(&stConnect, sizeof stConnect);  // it carries the source's password
    } else {
      nResult = m_ciu.DecoderDynamicDisconnect(m_hUser, static_cast<uint32_t>(n), 1);
    }
    if (nResult != 0) return Fail("IDS_ERR_SAVE_DECODER_CONFIG");
    // Updated channel by channel. If channels 2, 5 and 7 changed and 5 is refused, channel 2 is
    // already settled, and the next save starts again with 5 and then 7.
    stDecoders.astSnapshot[n] = stA;
  }
  return true;
}

}  // namespace

// Gives 0 for a text without leading digits and for a number out of range, which the port checks
// then treat as too low. Text after the digits is ignored, so "80abc" gives 80.
int32_t DecimalOf(const std::string& strText) {
  errno = 0;
  char* pEnd = nullptr;
  const long nValue = std::strtol(strText.c_str(), &pEnd, 10);
  // The 32-bit limits matter where long has 64 bits: 4294967376 would otherwise be cut to 80 by
  // the cast.
  if (pEnd == strText.c_str() || errno == ERANGE || nValue > INT32_MAX || nValue < INT32_MIN) return 0;
  return static_cast<int32_t>(nValue);
}

// The format check runs first, so atoi reads a proper first number and stops at the dot. First
// numbers 0, 127 and 224 or more are refused, which makes 223 the highest accepted; null is
// refused as well.
bool IsValidHostAddress(const char* pszText) {
  if (pszText == nullptr || !NvrCommon::IsValidIPAddress(pszText)) return false;
  const int32_t nFirst = std::atoi(pszText);
  return nFirst != 0 && nFirst != 127 && nFirst < 224;
}

bool IsValidSubnetMask(uint32_t dwMask) {
  // Both values would pass the bit test below: for 0 the addition wraps to 0, and for all ones the
  // inverted mask is 0.
  if (dwMask == 0 || dwMask == 0xFFFFFFFFu) return false;
  // Contiguous ones from bit 31: the inverted mask plus one is a power of two.
  const uint32_t dwHost = ~dwMask;
  // 0xFFFFFF00 gives 0xFF, and 0xFF & 0x100 is 0, so it is valid. 0xFF00FF00 gives 0x00FF00FF, and
  // with 0x00FF0100 that leaves 0x00FF0000, so a mask with a gap is refused.
  return (dwHost & (dwHost + 1)) == 0;
}

// Builds the number with the first part in the highest byte: 255, 255, 240 and 0 give 0xFFFFF000.
// An invalid text gives 0, which IsValidSubnetMask refuses.
uint32_t MaskValueOf(const std::string& strText) {
  // Needed before the loop, because stoul throws on a part without digits.
  if (!NvrCommon::IsValidIPAddress(strText.c_str())) return 0;
  uint32_t dwValue = 0;
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // For the last part no dot is found and end is npos, so substr takes the rest of the text. The
    // start computed after that is not used again.
    const std::size_t end = strText.find('.', start);
    dwValue = (dwValue << 8) | static_cast<uint32_t>(std::stoul(strText.substr(start, end - start)));
    start = end + 1;
  }
  return dwValue;
}

// Returns nullptr when the input is acceptable, otherwise the text key of the first refusal. The
// address, mask, gateway and DNS texts go into the working copy on the way; the ports are only
// checked.
const char* CheckAndStoreNetwork(const tagNetworkInput& stInput) {
  CConfigStore& store = CConfigStore::Instance();
  NetCfgStruct& stA = store.Network().stWorking;
  // What the device holds already is its own: a value equal to the load snapshot is sent as it
  // is (or not at all) and never refused, so a device that answers on its loopback address or
  // serves commands and media on one port can still be saved. Only values the user changed are
  // checked, each refusal naming its field.
  const NetCfgStruct& stB = store.Network().stSnapshot;
  const std::string strOldAddress = NvrCommon::BoundedText(stB.NetEth.IPAddress, sizeof stB.NetEth.IPAddress);
  const std::string strOldMask = NvrCommon::BoundedText(stB.NetEth.SubnetMask, sizeof stB.NetEth.SubnetMask);
  // Only mode 0 takes the address fields from the input; in other modes NetEth keeps its values.
  // The address is checked before the three texts are stored, so a refused one does not reach the
  // working copy.
  if (stInput.nConnectionMode == 0) {
    if (stInput.strIPAddress != strOldAddress && !IsValidHostAddress(stInput.strIPAddress.c_str()))
      return "IDS_SYS_NET_IPADDR_ERROR";
    StoreText(stA.NetEth.IPAddress, sizeof stA.NetEth.IPAddress, stInput.strIPAddress);
    StoreText(stA.NetEth.SubnetMask, sizeof stA.NetEth.SubnetMask, stInput.strSubnetMask);
    StoreText(stA.NetEth.Gateway, sizeof stA.NetEth.Gateway, stInput.strGateway);
  }
  StoreText(stA.DNSCfg.PrimaryDNS, sizeof stA.DNSCfg.PrimaryDNS, stInput.strPrimaryDns);
  StoreText(stA.DNSCfg.SecondaryDNS, sizeof stA.DNSCfg.SecondaryDNS, stInput.strSecondaryDns);
  // Both port arrays, the enum below and the rows and columns of the text table share one order:
  // HTTP, command, media, mobile. A new port has to be added to all of them at the same place.
  const int32_t anPorts[] = {DecimalOf(stInput.strHttpPort), DecimalOf(stInput.strCommandPort),
                             DecimalOf(stInput.strMediaPort), DecimalOf(stInput.strMobilePort)};
  const int32_t anOldPorts[] = {stB.HttpCfg.HttpPort, stB.ListenPortCfg.LocalCmdPort,
                                stB.ListenPortCfg.LocalMediaPort, stB.MobileCfg.TideMobile.MobilePort};
  bool abChanged[std::size(anPorts)] = {};
  for (std::size_t i = 0; i < std::size(anPorts); ++i) abChanged[i] = anPorts[i] != anOldPorts[i];
  enum { eHttp, eCommand, eMedia, eMobile };
  if (abChanged[eCommand] && anPorts[eCommand] < kLowestServicePort) return "IDS_SYS_NET_CMDPORT_ERROR";
  // With PPPoE off the address in the working copy counts, so it is read back from there; this
  // also covers modes in which the input address was not stored.
  if (stA.PPPoECfg.PPPoEEnable == 0) {
    const std::string strAddress = NvrCommon::BoundedText(stA.NetEth.IPAddress, sizeof stA.NetEth.IPAddress);
    if (strAddress != strOldAddress && !IsValidHostAddress(strAddress.c_str())) return "IDS_SYS_NET_IPADDR_ERROR";
    // The masks are compared as numbers, with the snapshot's text converted first, so a different
    // spelling of the same mask does not count as a change.
    if (stInput.dwSubnetMask != MaskValueOf(strOldMask) && !IsValidSubnetMask(stInput.dwSubnetMask))
      return "IDS_SYS_NET_MASK_ERROR";
  }
  if (abChanged[eMedia] && anPorts[eMedia] < kLowestServicePort) return "IDS_SYS_NET_MEDIAPORT_ERROR";
  if (abChanged[eMobile] && anPorts[eMobile] < kLowestServicePort) return "IDS_SYS_NET_MOBILEPORT_ERROR";
  // Each pair of ports has its own text, so the user learns which two collide.
  static constexpr const char* kapszSame[std::size(anPorts)][std::size(anPorts)] = {
      {nullptr, "IDS_PORTSAME_HTTP_CMD", "IDS_PORTSAME_HTTP_MEDIA", "IDS_PORTSAME_HTTP_MOBILE"},
      {nullptr, nullptr, "IDS_PORTSAME_CMD_MEDIA", "IDS_PORTSAME_CMD_MOBILE"},
      {nullptr, nullptr, nullptr, "IDS_PORTSAME_MEDIA_MOBILE"},
      {nullptr, nullptr, nullptr, nullptr}};
  // Visits each pair once with i below j, which is why only the upper half of the table is filled.
  // With ports 80, 8000, 8000 and 9000 and a changed media port, i is 1 and j is 2, giving the
  // command and media text. An equal pair in which neither port changed is accepted.
  for (std::size_t i = 0; i < std::size(anPorts); ++i)
    for (std::size_t j = i + 1; j < std::size(anPorts); ++j)
      if (anPorts[i] == anPorts[j] && (abChanged[i] || abChanged[j])) return kapszSame[i][j];
  return nullptr;
}

// Returns true only when every stage went through. After a failure the accepted blocks already
// have fresh snapshots, so calling again sends just what is still different.
bool SaveAllConfig(NCL::ICiu& ciu, int32_t hUser, const tagSaveInput& stInput, ISaveSink& sink) {
  CConfigStore& store = CConfigStore::Instance();
  // Without a complete load the copies do not describe the device, so the save is refused here,
  // with no message to the sink.
  if (!store.m_bLoaded) return false;
  // The network checks run before anything goes out, so a refused address stops the save while
  // the device still holds all of its old settings.
  if (stInput.stNetwork) {
    if (const char* pszKey = CheckAndStoreNetwork(*stInput.stNetwork)) {
      sink.ShowError(pszKey);
      return false;
    }
  }
  CSaveRun run(ciu, hUser, sink);
  // The short-circuit keeps later blocks from going out once one step has failed.
  if (!run.DeviceSettings() || !run.Picture() || !run.Decoder() || !run.Alarm() || !run.Compress() ||
      !run.Schedule() || !run.PtzProtocols() || !run.Maintenance())
    return false;
  if (!run.Custom()) return false;
  // Placed between Custom and NetManager so that the server addresses are in the working copy
  // before the block is compared.
  if (stInput.stServers) run.StoreServers(*stInput.stServers);
  if (!run.NetManager() || !run.Network()) return false;
  return SaveChannelBindings(ciu, hUser, sink);
}

// Repeats the loaded check because it can be called without SaveAllConfig. The source devices go
// first, and if they are refused no channel command is sent.
bool SaveChannelBindings(NCL::ICiu& ciu, int32_t hUser, ISaveSink& sink) {
  if (!CConfigStore::Instance().m_bLoaded) return false;
  CSaveRun run(ciu, hUser, sink);
  return run.SourceDevices() && run.DecoderChannels();
}

}  // namespace NvrConfig
