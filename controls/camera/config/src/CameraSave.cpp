/*
 * Writes the edited configuration back to the camera, block by block in a fixed order. A block is
 * due when its working bytes differ from the snapshot; a send copy is then made in which the flag
 * words of unchanged sub-parts are set to 0, and after the camera accepts it the snapshot is
 * renewed. The first failure shows a message and ends the run with 0. Blocks accepted before that
 * stay saved and are no longer due, so a second attempt carries on with what is left.
 */
#include "CameraSave.h"

#include <algorithm>
#include <array>
#include <utility>

#include "BlockIo.h"
#include "ConfigSave.h"
#include "TitleLattice.h"

namespace CameraConfig {

namespace {

using Bytes = std::vector<uint8_t>;

// A byte range inside a block. Where it is used, its first four bytes are the flag word of that
// sub-part, so offset is also the place where the flag is cleared.
struct tagPart {
  std::size_t offset, length;
};

// Writes 0 into the sub-part's flag word of the send copy when its bytes did not change.
void ClearWhenUnchanged(Bytes& vecSend, const Bytes& vecWorking, const Bytes& vecSnapshot, std::size_t offset,
                        std::size_t length) {
  // The range compared includes the flag word, so a flag that differs from the snapshot also
  // counts as a change. A changed part keeps the flag it already has.
  if (SameBytes(vecWorking, vecSnapshot, offset, length)) Set32(vecSend, offset, 0);
}
// For a sub-part the pages flagged: 1 when it changed, 0 when not.
void MarkByComparison(Bytes& vecSend, const Bytes& vecWorking, const Bytes& vecSnapshot, std::size_t offset,
                      std::size_t length) {
  // A part with flag 0 is left at 0 even if its other bytes differ; any other flag value is
  // brought to exactly 1 or 0.
  if (Get32(vecWorking, offset) != 0) Set32(vecSend, offset, SameBytes(vecWorking, vecSnapshot, offset, length) ? 0 : 1);
}

// The OSD flag bits of a channel; a negative word reads as none.
uint32_t OsdFlagsOf(const Bytes& vecPicture, int32_t nChannel) {
  const int32_t nFlags = Get32(vecPicture, Picture::kOsdFlags + Picture::kOsdFlagsSize * nChannel + 4);
  return nFlags < 0 ? 0 : static_cast<uint32_t>(nFlags);
}

bool InRange(int32_t nValue, int32_t nLow, int32_t nHigh) { return nValue >= nLow && nValue <= nHigh; }

bool IsValidAddressText(const std::string& strText) {
  // Four dotted numbers, neither 0.0.0.0 nor 255.255.255.255.
  std::array<int32_t, 4> anParts{};
  std::size_t index = 0, digits = 0;
  for (char ch : strText) {
    if (ch == '.') {
      // A dot needs at least one digit before it, so "1..2.3" fails at the second dot. The index
      // is raised and tested here, before a fourth dot could lead to a write past the array.
      if (digits == 0 || ++index > 3) return false;
      digits = 0;
    } else if (ch >= '0' && ch <= '9') {
      // At most three digits are read per part, which keeps the sum small; 256 to 999 are then
      // refused by the test for 255.
      if (++digits > 3) return false;
      anParts[index] = anParts[index] * 10 + (ch - '0');
      if (anParts[index] > 255) return false;
    } else {
      return false;
    }
  }
  // Catches texts that stop early: "1.2.3" ends with index 2, "1.2.3." with no digits, and an
  // empty text with index 0.
  if (index != 3 || digits == 0) return false;
  const bool bZero = std::all_of(anParts.begin(), anParts.end(), [](int32_t n) { return n == 0; });
  const bool bOnes = std::all_of(anParts.begin(), anParts.end(), [](int32_t n) { return n == 255; });
  return !bZero && !bOnes;
}

// Carries one save through its steps. It holds references only, so the tab model and the input
// must outlive it; SaveAllConfig uses it as a temporary within one expression.
class CSaver {
 public:
  CSaver(CCameraTabModel& tabs, const tagSaveInput& stInput)
      : m_mirror(tabs.Mirror()), m_link(tabs.Link()), m_view(tabs.View()), m_stDevice(tabs.Device()),
        m_stInput(stInput) {}

  int32_t Run() {
    // The chain stops at the first step that returns false, so its order is the order of sending.
    // Steps 14 to 16 only check the network input and copy it into the working block; they must
    // come before step 17, which sends that block. A bad address is therefore reported after the
    // earlier blocks have gone out.
    if (!Step1Device() || !Step2Picture() || !Step3PictureParts() || !Step4To11() || !Step12Servers() ||
        !Step13Isp() || !Step14To16Network() || !Step17To20())
      return 0;
    return Step21ImageModeTime();
  }

 private:
  Bytes& W(eBlock eId) { return m_mirror.Working(eId); }
  Bytes& S(eBlock eId) { return m_mirror.Snapshot(eId); }
  // A block whose snapshot was not loaded is never due, since there is nothing valid to compare it
  // with.
  bool Due(eBlock eId) const { return m_mirror.SnapshotLoaded(eId) && m_mirror.Changed(eId); }
  bool Fail(const char* pszKey) {
    m_view.ShowMessage(pszKey, "IDS_ERROR", eIcon::eError);
    return false;
  }
  // Sends the send copy; on success the working copy becomes the snapshot.
  bool Send(eBlock eId, const Bytes& vecSend, const char* pszFailKey, int32_t* pnResult = nullptr) {
    const int32_t nResult = SendBlock(m_link, m_stDevice.hUser, BlockInfo(eId), vecSend);
    if (pnResult) *pnResult = nResult;
    // Without a message key the caller reports the failure itself, using the code handed out
    // through pnResult.
    if (nResult != 0) return pszFailKey == nullptr ? false : Fail(pszFailKey);
    m_mirror.TakeSnapshot(eId);
    return true;
  }
  // A changed title: rendered again when its lattice is stale, the new lattice copied into the
  // send copy. false (with the message) when the rendering failed.
  bool RenderInto(Bytes& vecSend, eBlock eId, std::size_t offset, const tagEntryLayout& stLayout,
                  const LatticeFont& stFont) {
    if (RenderEntry(m_link, stFont, W(eId), offset, stLayout) != 0) return Fail("IDS_SAVE_ERROR_005");
    // The entry is copied whole from the working block, flag word included, so the flag already
    // decided for the send copy is put aside and written back afterwards.
    const int32_t nFlag = Get32(vecSend, offset);
    std::copy_n(W(eId).begin() + offset, stLayout.size, vecSend.begin() + offset);
    Set32(vecSend, offset, nFlag);
    return true;
  }

  bool Step1Device() {
    if (!Due(eBlock::eDevice)) return true;
    Bytes& vecWorking = W(eBlock::eDevice);
    const Bytes& vecSnapshot = S(eBlock::eDevice);
    Bytes vecSend = vecWorking;
    for (tagPart stPart : {tagPart{904, 12}, {4, 8}, {12, 20}, {32, 8}, {40, 60}, {916, 8}, {1748, 80}})
      ClearWhenUnchanged(vecSend, vecWorking, vecSnapshot, stPart.offset, stPart.length);
    Set32(vecSend, Device::kNarrowTitle, 0);
    // A title takes one of three ways: unchanged text is not sent, changed text with a stale
    // lattice is rendered first, and changed text with a current lattice goes out as it stands.
    if (TextuallyUnchanged(vecWorking, vecSnapshot, Device::kTitle, kTitleLayout)) {
      Set32(vecSend, Device::kTitle, 0);
    } else if (NeedsRender(vecWorking, vecSnapshot, Device::kTitle, kTitleLayout)) {
      // A name typed without the font dialog still goes out with its own lattice.
      Set32(vecSend, Device::kTitle, 1);
      Set32(vecWorking, Device::kTitle, 1);
      if (!RenderInto(vecSend, eBlock::eDevice, Device::kTitle, kTitleLayout, m_mirror.m_stDeviceTitleFont))
        return false;
    }
    // Compared before TakeSnapshot, after which both copies are equal and the main view would
    // never hear of the new name.
    const bool bTitleChanged = !SameBytes(vecWorking, vecSnapshot, Device::kTitle, Title::kSize);
    if (SendBlock(m_link, m_stDevice.hUser, BlockInfo(eBlock::eDevice), vecSend) != 0) {
      m_view.ShowMessage("#4629", "#4003", eIcon::eError);
      return false;
    }
    if (bTitleChanged) m_view.PostToMainView(kMsgDeviceNameChanged, 0);
    m_mirror.TakeSnapshot(eBlock::eDevice);
    return true;
  }

  // Sends the picture block. The flags are settled in passes over the channels: the plain parts
  // first, then titles and OSD texts, and last the OSD flag records, which depend on what was
  // decided for the titles.
  bool Step2Picture() {
    if (!Due(eBlock::ePicture)) return true;
    Bytes& vecWorking = W(eBlock::ePicture);
    const Bytes& vecSnapshot = S(eBlock::ePicture);
    Bytes vecSend = vecWorking;
    const int32_t nChannels = m_stDevice.nChannelCount;
    Set32(vecSend, 4, 0);
    for (int32_t c = 0; c < nChannels; ++c) {
      ClearWhenUnchanged(vecSend, vecWorking, vecSnapshot, Picture::kColor + Picture::kColorSize * c, Picture::kColorSize);
      ClearWhenUnchanged(vecSend, vecWorking, vecSnapshot, Picture::kVideoLoss + Picture::kVideoLossSize * c,
                         Picture::kVideoLossSize);
      ClearWhenUnchanged(vecSend, vecWorking, vecSnapshot, Picture::kMotion + Picture::kMotionSize * c,
                         Picture::kMotionSize);
      ClearWhenUnchanged(vecSend, vecWorking, vecSnapshot, Picture::kCover + Picture::kCoverSize * c, Picture::kCoverSize);
    }
    for (int32_t c = 0; c < nChannels; ++c) {
      Set32(vecSend, Picture::kNarrowTitles + Title::kNarrowSize * c, 0);
      const std::size_t title = Picture::kTitles + Title::kSize * c;
      if (TextuallyUnchanged(vecWorking, vecSnapshot, title, kTitleLayout)) {
        Set32(vecSend, title, 0);
      } else if (NeedsRender(vecWorking, vecSnapshot, title, kTitleLayout)) {
        Set32(vecSend, title, 1);
        if (!RenderInto(vecSend, eBlock::ePicture, title, kTitleLayout, m_mirror.m_astChannelFonts[c])) return false;
      }
      Set32(vecSend, Picture::kNarrowOsdTexts + OsdText::kNarrowSize * c, 0);
      const std::size_t text = Picture::kOsdTexts + OsdText::kSize * c;
      if (TextuallyUnchanged(vecWorking, vecSnapshot, text, kOsdTextLayout)) {
        Set32(vecSend, text, 0);
      } else if (NeedsRender(vecWorking, vecSnapshot, text, kOsdTextLayout)) {
        // A changed text is rendered even when its display bit is off, but only a displayed one
        // has its flag raised here; RenderInto leaves the flag as it finds it.
        if (OsdFlagsOf(vecWorking, c) & Picture::kFlagOsdText1) Set32(vecSend, text, 1);
        if (!RenderInto(vecSend, eBlock::ePicture, text, kOsdTextLayout, m_mirror.m_astOsdText1Fonts[c])) return false;
      }
    }
    for (int32_t c = 0; c < nChannels; ++c) {
      const std::size_t flags = Picture::kOsdFlags + Picture::kOsdFlagsSize * c;
      if (OsdFlagsOf(vecWorking, c) & (Picture::kFlagStreamInfo | Picture::kFlagOsdText1)) Set32(vecSend, flags + 24, 1);
      // The OSD record may be dropped only if the title is not sent either: a channel whose title
      // goes out takes its OSD record along, changed or not. The title flags must be final by now.
      if (Get32(vecSend, Picture::kTitles + Title::kSize * c) == 0)
        ClearWhenUnchanged(vecSend, vecWorking, vecSnapshot, flags, Picture::kOsdFlagsSize);
    }
    // The renamed channels are collected before sending, because a successful Send renews the
    // snapshot and wipes out the difference. The main view is told only once the camera has
    // accepted the block.
    std::vector<int32_t> vecRenamed;
    for (int32_t c = 0; c < nChannels; ++c)
      if (!SameBytes(vecWorking, vecSnapshot, Picture::kTitles + Title::kSize * c, Title::kSize)) vecRenamed.push_back(c);
    int32_t nResult = 0;
    if (!Send(eBlock::ePicture, vecSend, nullptr, &nResult)) {
      // Send was given no message key because two outcomes need different handling: refused OSD
      // positions are rolled back, while any other error leaves the edits untouched.
      if (nResult != kResultOsdRefused) return Fail("IDS_SAVE_ERROR_004");
      // The camera refused the OSD positions: the loaded ones come back into the working copy.
      for (int32_t c = 0; c < nChannels; ++c)
        for (std::size_t word : {8, 12, 16, 20, 28, 32}) {
          // Only these six words of each record are restored. The display bits at word 4 and all
          // other edits stay in the working copy, so the block can be saved again without typing
          // them anew.
          const std::size_t offset = Picture::kOsdFlags + Picture::kOsdFlagsSize * c + word;
          Set32(vecWorking, offset, Get32(vecSnapshot, offset));
        }
      return Fail("IDS_SAVE_ERROR_16009");
    }
    for (int32_t c : vecRenamed) m_view.PostToMainView(kMsgChannelTitleChanged, static_cast<uintptr_t>(c));
    return true;
  }

  bool Step3PictureParts() {
    // The loaded state of the picture block decides for both blocks of this step.
    if (!m_mirror.SnapshotLoaded(eBlock::ePicture)) return true;
    if (m_mirror.Changed(eBlock::ePictureOsd)) {
      Bytes& vecWorking = W(eBlock::ePictureOsd);
      const Bytes& vecSnapshot = S(eBlock::ePictureOsd);
      Bytes vecSend = vecWorking;
      for (int32_t k = 0; k < PictureOsd::kRecords; ++k) {
        ClearWhenUnchanged(vecSend, vecWorking, vecSnapshot, PictureOsd::kOptions + 12 * k, 12);
        Set32(vecSend, PictureOsd::kNarrowTexts + OsdText::kNarrowSize * k, 0);
        const std::size_t text = PictureOsd::kTexts + OsdText::kSize * k;
        // Whether the second OSD text is displayed is recorded in the picture block, not in this
        // one. A hidden text gets flag 0, yet its lattice is still rendered when stale, so the
        // working copy stays in step with the text.
        const bool bShown = (OsdFlagsOf(W(eBlock::ePicture), k) & Picture::kFlagOsdText2) != 0;
        if (!bShown) Set32(vecSend, text, 0);
        if (TextuallyUnchanged(vecWorking, vecSnapshot, text, kOsdTextLayout)) {
          Set32(vecSend, text, 0);
        } else if (NeedsRender(vecWorking, vecSnapshot, text, kOsdTextLayout)) {
          if (bShown) Set32(vecSend, text, 1);
          if (!RenderInto(vecSend, eBlock::ePictureOsd, text, kOsdTextLayout, m_mirror.m_astOsdText2Fonts[k]))
            return false;
        }
      }
      if (!Send(eBlock::ePictureOsd, vecSend, "IDS_SAVE_ERROR_006")) return false;
    }
    if (m_mirror.Changed(eBlock::eImageMode)) {
      Bytes vecSend = W(eBlock::eImageMode);
      // The records are 44 bytes each behind a leading word: channel 2 starts at 4 + 88 = 92.
      for (int32_t c = 0; c < m_stDevice.nChannelCount; ++c)
        ClearWhenUnchanged(vecSend, W(eBlock::eImageMode), S(eBlock::eImageMode), 4 + 44 * c, 44);
      if (!Send(eBlock::eImageMode, vecSend, "IDS_SAVE_ERROR_006")) return false;
    }
    return true;
  }

  // Blocks whose records the pages flag: 116, 118, 108, 108/8, 110, 114, 132, 134.
  bool Step4To11() {
    if (Due(eBlock::eDecoder)) {
      Bytes vecSend = W(eBlock::eDecoder);
      for (std::size_t i = 0; i < 16; ++i) MarkByComparison(vecSend, W(eBlock::eDecoder), S(eBlock::eDecoder), 4 + 104 * i, 104);
      if (!Send(eBlock::eDecoder, vecSend, "IDS_SAVE_ERROR_006")) return false;
    }
    if (Due(eBlock::eAlarm) && !SendAlarm()) return false;
    if (Due(eBlock::eCompress) && !SendCompress()) return false;
    // This block has no flags to settle: it is sent whole, and only while its first word is 1.
    if (Get32(W(eBlock::eRoi), 0) == 1 && m_mirror.Changed(eBlock::eRoi) &&
        !Send(eBlock::eRoi, W(eBlock::eRoi), "IDS_SAVE_ERROR_008"))
      return false;
    if (Due(eBlock::eSchedule)) {
      Bytes vecSend = W(eBlock::eSchedule);
      for (int32_t c = 0; c < m_stDevice.nChannelCount; ++c)
        MarkByComparison(vecSend, W(eBlock::eSchedule), S(eBlock::eSchedule), 4 + 2024 * c, 2024);
      if (!Send(eBlock::eSchedule, vecSend, "IDS_SAVE_ERROR_009")) return false;
    }
    if (Due(eBlock::ePtzProtocols)) {
      Bytes vecSend = W(eBlock::ePtzProtocols);
      for (std::size_t i = 0; i < 512; ++i)
        MarkByComparison(vecSend, W(eBlock::ePtzProtocols), S(eBlock::ePtzProtocols), 8 + 60 * i, 60);
      if (!Send(eBlock::ePtzProtocols, vecSend, "IDS_SAVE_ERROR_010")) return false;
    }
    if (Due(eBlock::eMaintenance)) {
      Bytes vecSend = W(eBlock::eMaintenance);
      // Here the flag is set from the comparison alone, whatever value it had in the working copy.
      Set32(vecSend, 4, SameBytes(W(eBlock::eMaintenance), S(eBlock::eMaintenance), 4, 40) ? 0 : 1);
      if (!Send(eBlock::eMaintenance, vecSend, "IDS_SAVE_ERROR_011")) return false;
    }
    if (Due(eBlock::eCustom)) {
      Bytes vecSend = W(eBlock::eCustom);
      // k counts 4-byte words and steps over pairs of flag and value: k = 1 is the pair at bytes 4
      // to 11, k = 19 the one at 76 to 83.
      for (std::size_t k = 1; k <= 19; k += 2)
        if (SameBytes(W(eBlock::eCustom), S(eBlock::eCustom), 4 * k, 8)) Set32(vecSend, 4 * k, 0);
      Set32(vecSend, 84, 0);
      if (!Send(eBlock::eCustom, vecSend, "IDS_SAVE_ERROR_012")) return false;
      // A switch may change what the disk pages show: the disk block is read again.
      ReadBlock(m_link, m_stDevice.hUser, BlockInfo(eBlock::eStorage), W(eBlock::eStorage));
    }
    return true;
  }

  // Sends the alarm block. Input, output and exception records lose their flag when unchanged;
  // names are judged by their text instead of by all their bytes. No lattice is rendered here, so
  // a name goes out with the one already in the working copy.
  bool SendAlarm() {
    Bytes& vecWorking = W(eBlock::eAlarm);
    const Bytes& vecSnapshot = S(eBlock::eAlarm);
    Bytes vecSend = vecWorking;
    Set32(vecSend, 4, 0);
    ClearWhenUnchanged(vecSend, vecWorking, vecSnapshot, 12, 12);
    const auto records = [&](std::size_t first, std::size_t size, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i)
        if (Get32(vecWorking, first + size * i) != 0)
          ClearWhenUnchanged(vecSend, vecWorking, vecSnapshot, first + size * i, size);
    };
    records(Alarm::kInputs, Alarm::kInputSize, 16);
    records(Alarm::kOutputs, Alarm::kOutputSize, 8);
    records(Alarm::kExceptions, Alarm::kExceptionSize, 8);
    const auto names = [&](std::size_t narrow, std::size_t wide, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        // The narrow form of a name is never sent; its flag is cleared whether or not the name
        // changed.
        Set32(vecSend, narrow + Title::kNarrowSize * i, 0);
        const std::size_t entry = wide + Title::kSize * i;
        if (Get32(vecWorking, entry) != 0 && TextuallyUnchanged(vecWorking, vecSnapshot, entry, kTitleLayout))
          Set32(vecSend, entry, 0);
      }
    };
    names(Alarm::kNarrowInputNames, Alarm::kInputNames, 16);
    names(Alarm::kNarrowOutputNames, Alarm::kOutputNames, 8);
    return Send(eBlock::eAlarm, vecSend, "IDS_SAVE_ERROR_007");
  }

  bool SendCompress() {
    Bytes& vecWorking = W(eBlock::eCompress);
    const Bytes& vecSnapshot = S(eBlock::eCompress);
    Bytes vecSend = vecWorking;
    Set32(vecSend, 4, 0);
    for (int32_t c = 0; c < m_stDevice.nChannelCount; ++c) {
      const std::size_t entry = Compress::kChannels + Compress::kChannelSize * c;
      if (Get32(vecWorking, entry) == 0) continue;
      // Unchanged channels leave the loop before the range check below, so an out-of-range value
      // that came from the camera does not block the saving of other channels.
      if (SameBytes(vecWorking, vecSnapshot, entry, Compress::kChannelSize)) {
        Set32(vecSend, entry, 0);
        continue;
      }
      Set32(vecSend, entry, 1);
      // The word at 92 is checked only when the one at 88 is 1, and must then lie in 1 to 200. A
      // failure returns before anything of this block is sent.
      if (Get32(vecWorking, entry + 88) == 1 && !InRange(Get32(vecWorking, entry + 92), 1, 200))
        return Fail("IDD_RECORD_BASE_PAGE_GOV_ERROR");
    }
    if (Get32(vecWorking, Compress::kHdNetValid) == 1)
      for (int32_t c = 0; c < m_stDevice.nChannelCount; ++c)
        MarkByComparison(vecSend, vecWorking, vecSnapshot, Compress::kHdNet + Compress::kHdNetSize * c,
                         Compress::kHdNetSize);
    return Send(eBlock::eCompress, vecSend, "IDS_SAVE_ERROR_008");
  }

  bool Step12Servers() {
    if (!m_mirror.SnapshotLoaded(eBlock::eNetManager)) return true;
    Bytes& vecWorking = W(eBlock::eNetManager);
    // The typed servers go into the working block before the test for changes, so that an edit
    // made only in these fields is noticed. If the second one is refused, the first stays in the
    // working copy.
    if (m_stInput.stServers) {
      // A typed address longer than the field is refused, never cut.
      if (!SetText(vecWorking, NetManager::kCentreServer, NetManager::kServerBytes, m_stInput.stServers->strCentreServer) ||
          !SetText(vecWorking, NetManager::kAlarmServer, NetManager::kServerBytes, m_stInput.stServers->strAlarmServer))
        return Fail("IDS_SAVE_ERROR_013");
    }
    if (!m_mirror.Changed(eBlock::eNetManager)) return true;
    Bytes vecSend = vecWorking;
    // The ranges join without a gap from byte 4 to 2112, the size of the block: 816 + 652 = 1468,
    // then 1476, 1484 and 2112. Their order in the list does not matter.
    for (tagPart stPart : {tagPart{4, 272}, {276, 268}, {544, 272}, {816, 652}, {1476, 8}, {1484, 628}, {1468, 8}})
      ClearWhenUnchanged(vecSend, vecWorking, S(eBlock::eNetManager), stPart.offset, stPart.length);
    return Send(eBlock::eNetManager, vecSend, "IDS_SAVE_ERROR_013");
  }

  bool Step13Isp() {
    if (!Due(eBlock::eIsp)) return true;
    // Set in the working copy itself, so the word also ends up in the snapshot after a successful
    // send.
    Set32(W(eBlock::eIsp), 0, 1);
    return Send(eBlock::eIsp, W(eBlock::eIsp), "IDS_IPC_ERR4");
  }

  // Checks the network input and copies the typed addresses into the working block without sending
  // anything. Texts copied before a failed check remain there, so the block may still be due at
  // the next save.
  bool Step14To16Network() {
    Bytes& vecNet = W(eBlock::eNetwork);
    // Static addressing: neither DHCP nor PPPoE on.
    const bool bStatic = Get32(vecNet, Network::kDhcpEnable) == 0 && Get32(vecNet, Network::kPppoeEnable) == 0;
    if (m_stInput.stNetwork) {
      const tagNetworkControls& stNet = *m_stInput.stNetwork;
      if (bStatic) {
        if (!IsValidAddressText(stNet.strAddress)) return Fail("IDS_USER_WHITE_IP_FORMATE_ERROR");
        // The addresses of a DHCP or PPPoE camera are the device's own; only static ones are copied.
        if (!SetText(vecNet, Network::kAddress, Network::kAddressBytes, stNet.strAddress) ||
            !SetText(vecNet, Network::kMask, Network::kAddressBytes, stNet.strMask) ||
            !SetText(vecNet, Network::kGateway, Network::kAddressBytes, stNet.strGateway))
          return Fail("IDS_USER_WHITE_IP_FORMATE_ERROR");
      }
      if (!SetText(vecNet, Network::kPrimaryDns, Network::kAddressBytes, stNet.strPrimaryDns) ||
          !SetText(vecNet, Network::kSecondaryDns, Network::kAddressBytes, stNet.strSecondaryDns))
        return Fail("IDS_USER_WHITE_IP_FORMATE_ERROR");
      const int32_t nHttp = NvrConfig::DecimalOf(stNet.strHttpPort);
      const int32_t nCommand = NvrConfig::DecimalOf(stNet.strCommandPort);
      const int32_t nMedia = NvrConfig::DecimalOf(stNet.strMediaPort);
      const int32_t nMobile = NvrConfig::DecimalOf(stNet.strMobilePort);
      // Every port also fits the 16-bit field that holds it.
      if (!InRange(nHttp, 80, 65535)) return Fail("IDS_SYS_NET_HTTPPORT_ERROR");
      if (!InRange(nCommand, 1024, 65535)) return Fail("IDS_SYS_NET_CMDPORT_ERROR");
      // The address is read back from the block, where it was stored above, and put through a
      // stricter host check; the mask is checked in its numeric form.
      if (bStatic && (!NvrConfig::IsValidHostAddress(GetText(vecNet, Network::kAddress, 16).c_str()) ||
                      !NvrConfig::IsValidSubnetMask(stNet.dwMask)))
        return Fail("IDS_SAVE_ERROR_003");
      if (!InRange(nMedia, 1024, 65535)) return Fail("IDS_SYS_NET_MEDIAPORT_ERROR");
      if (!InRange(nMobile, 1024, 65535)) return Fail("IDS_SYS_NET_MOBILEPORT_ERROR");
      // The four ports must differ in all six pairings: 8000 for both command and media is refused
      // although each is in range.
      if (nHttp == nCommand || nHttp == nMedia || nHttp == nMobile || nCommand == nMedia || nCommand == nMobile ||
          nMedia == nMobile)
        return Fail("IDS_PORTSAME_ERROR");
    }
    if (m_stInput.stWifi) {
      // The first three fields lie in the sub-part at 17412 and the last two in the one at 17484,
      // so a changed address there keeps step 17 from clearing that part's flag.
      static constexpr std::size_t kWifiFields[5] = {17416, 17432, 17448, 17488, 17504};
      for (std::size_t i = 0; i < 5; ++i)
        if (!SetText(vecNet, kWifiFields[i], Network::kAddressBytes, m_stInput.stWifi->astrAddresses[i]))
          return Fail("IDS_USER_WHITE_IP_FORMATE_ERROR");
    }
    return true;
  }

  bool Step17To20() {
    if (Due(eBlock::eNetwork)) {
      Bytes vecSend = W(eBlock::eNetwork);
      // These ranges also join without a gap, from byte 4 to 20152, the size of the block, so a
      // change behind the first word falls into exactly one of them.
      for (tagPart stPart : {tagPart{4, 8}, {12, 8}, {20, 72}, {92, 136}, {228, 56}, {284, 36}, {320, 17032},
                             {17352, 12}, {17364, 12}, {17376, 12}, {17388, 8}, {17396, 8}, {17404, 8}, {17412, 72},
                             {17484, 36}, {17520, 1684}, {19204, 836}, {20040, 8}, {20048, 104}})
        ClearWhenUnchanged(vecSend, W(eBlock::eNetwork), S(eBlock::eNetwork), stPart.offset, stPart.length);
      if (!Send(eBlock::eNetwork, vecSend, "IDS_SAVE_ERROR_003")) return false;
    }
    if (Due(eBlock::eP2P) && !Send(eBlock::eP2P, W(eBlock::eP2P), "IDS_SAVE_ERROR_003")) return false;
    if (Due(eBlock::eVedo)) {
      Bytes vecSend = W(eBlock::eVedo);
      for (tagPart stPart : {tagPart{4, 264}, {268, 36}, {304, 8}})
        ClearWhenUnchanged(vecSend, W(eBlock::eVedo), S(eBlock::eVedo), stPart.offset, stPart.length);
      if (!Send(eBlock::eVedo, vecSend, "IDS_SAVE_VEDO_PARAM_EER")) return false;
    }
    if (Due(eBlock::eGB28181)) {
      Bytes vecSend = W(eBlock::eGB28181);
      for (std::size_t offset : {68, 116, 164, 932, 1700})
        ClearWhenUnchanged(vecSend, W(eBlock::eGB28181), S(eBlock::eGB28181), offset, 48);
      if (!Send(eBlock::eGB28181, vecSend, "IDS_SAVE_GB28181_PARAM_EER")) return false;
    }
    return true;
  }

  int32_t Step21ImageModeTime() {
    // For other device types, or when nothing changed, this step counts as success.
    if (m_stDevice.nDeviceType != kTypePtzCamera || !Due(eBlock::eImageModeTime)) return 1;
    Bytes& vecWorking = W(eBlock::eImageModeTime);
    const Bytes& vecSnapshot = S(eBlock::eImageModeTime);
    // Turns an hour word and the minute word after it into minutes of the day: 22 and 30 give
    // 1350.
    const auto minutes = [&](std::size_t record, std::size_t field) {
      return Get32(vecWorking, 4 + 60 * record + field) * 60 + Get32(vecWorking, 4 + 60 * record + field + 4);
    };
    // Only the first two records, at 4 and 64, are compared, and only when both are switched on by
    // their second word. Start times are at 8, end times at 20.
    if (Get32(vecWorking, 4 + 4) != 0 && Get32(vecWorking, 64 + 4) != 0 &&
        PeriodsOverlap(minutes(0, 8), minutes(0, 20), minutes(1, 8), minutes(1, 20))) {
      // Overlapping periods throw away all edits to this block and refresh the page, but the save
      // still returns 1, since every other step has already succeeded.
      vecWorking = vecSnapshot;
      m_view.ShowMessage("IDS_IMGMODE_PARAM_INVALID", "IDS_ERROR", eIcon::eError);
      if (m_stInput.fnRefreshImageModePage) m_stInput.fnRefreshImageModePage();
      return 1;
    }
    Bytes vecSend = vecWorking;
    for (std::size_t r = 0; r < 16; ++r) {
      const std::size_t record = 4 + 60 * r;
      bool bSame = true;
      // The words and groups together cover bytes 4 to 59 of a record. The flag word is left out,
      // so a record in which only the flag differs is not sent.
      for (std::size_t word : {4, 32, 36, 40, 44}) bSame = bSame && SameBytes(vecWorking, vecSnapshot, record + word, 4);
      for (std::size_t group : {8, 20, 48}) bSame = bSame && SameBytes(vecWorking, vecSnapshot, record + group, 12);
      if (bSame) Set32(vecSend, record, 0);
    }
    // A refused period table is a failed save like any other.
    if (!Send(eBlock::eImageModeTime, vecSend, "IDS_SAVE_IMGMODE_PARAM_EER")) return 0;
    return 1;
  }

  CCameraMirror& m_mirror;
  IConfigLink& m_link;
  IConfigView& m_view;
  const tagCameraDevice& m_stDevice;
  const tagSaveInput& m_stInput;
};

}  // namespace

// Tells whether two daily periods, in minutes from midnight, share any time. The end is exclusive:
// 480 to 720 and 720 to 1080 do not overlap. An end before its start means the period runs past
// midnight.
bool PeriodsOverlap(int32_t nStartA, int32_t nEndA, int32_t nStartB, int32_t nEndB) {
  static constexpr int32_t kDay = 24 * 60;
  const bool bWrapA = nEndA < nStartA, bWrapB = nEndB < nStartB;
  // Two periods that both run past midnight share at least the last minute of the day.
  if (bWrapA && bWrapB) return true;
  // A period past midnight is split in two: 1320 to 360 becomes 1320 to 1440 and 0 to 360, and the
  // second piece meets a period of 300 to 420. An end of 0 leaves an empty second piece that meets
  // nothing.
  const auto pieces = [](int32_t nStart, int32_t nEnd, bool bWrap) {
    return bWrap ? std::vector<std::pair<int32_t, int32_t>>{{nStart, kDay}, {0, nEnd}}
                 : std::vector<std::pair<int32_t, int32_t>>{{nStart, nEnd}};
  };
  for (auto [a0, a1] : pieces(nStartA, nEndA, bWrapA))
    for (auto [b0, b1] : pieces(nStartB, nEndB, bWrapB))
      if (a0 < b1 && b0 < a1) return true;
  return false;
}

// Returns 1 when the run reaches its end, also when overlapping periods were discarded, and 0 when
// a step failed.
int32_t SaveAllConfig(CCameraTabModel& tabs, const tagSaveInput& stInput) { return CSaver(tabs, stInput).Run(); }

}  // namespace CameraConfig
