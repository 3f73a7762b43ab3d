#pragma once

// The camera image page without Qt (dialog 365): the channel title, cover and motion switches,
// the OSD items and custom texts, and the image-sensor rows of the camera models that have them.
// Everything edits the working copies of blocks 105 (picture, OSD) and 145 (image sensor); the
// cover switch of a PTZ camera is the one write that goes to the camera at once. The page works
// on the camera's channel 0 (the channel list is hidden).

#include <cstdint>
#include <string>
#include <vector>

#include "CameraTabModel.h"
#include "ImageDialogsModel.h"

namespace CameraConfig {

// 2 for the PTZ camera (type 114); 1 for types 112, 113, 116, 120 and 122; 0 otherwise.
int32_t DeviceKindOf(int32_t nDeviceType);

// The lines of a custom OSD text rendered one after the other into the entry's 3,600-byte
// lattice: line 1, "&&", width and height of line 2 (16 bits each), line 2, ... Each line must
// render within 480 x 48 pixels. The render goes to a scratch buffer: on any failure the entry
// is left as it was; on success text, lattice, sizes, bytes used, valid flag and font go in.
constexpr std::size_t kOsdLatticeBytes = 3600;
int32_t RenderOsdLines(IConfigLink& link, const std::vector<std::string>& vecLines, const LatticeFont& stFont,
                       std::vector<uint8_t>& vecBlock, std::size_t entry);

class CImagePageModel {
 public:
  explicit CImagePageModel(CCameraTabModel& tabs);

  struct tagView {
    // Rows by device type and template.
    bool bDomeShown = false, bSensorRows = false, bIrisShown = false, bLensShown = false, bEptzShown = false,
         bModeTimeShown = false;
    std::vector<std::string> vecIcrKeys, vecIrisKeys;
    // Values.
    std::string strTitle, strOsdText1, strOsdText2;
    int32_t nCover = 1;
    bool bCoverSetEnabled = false;
    int32_t nMotion = 0;
    bool bMotionSetEnabled = false;
    bool bName = false, bTime = false, bDome = false, bAdditional = false, bAdditional2 = false;
    int32_t nAdditional = 0;
    bool bAdditionalShown = false, bText1Shown = false, bOsdSetEnabled = false;
    int32_t nDirection = 0, nIris = 0, nModeTime = 1, nImageMode = 0, nEptz = 1, nIcr = 0;
    bool bLensEnabled = false, bModeTimeEnabled = false, bModeTimeSetEnabled = false, bUserModeSetEnabled = false;
  };
  const tagView& View() const { return m_stView; }
  int32_t DeviceKind() const { return m_nKind; }
  // The refresh: the page shows channel 0 from the working copies (and, on a PTZ camera, the
  // mask switch read from the camera).
  void OnChannelChange();

  void SetCover(int32_t nItem);
  void SetMotion(int32_t nItem);
  // The OSD check boxes 7262, 305, 7263 by flag bit 0x01, 0x02, 0x04.
  void SetOsdFlag(uint32_t dwBit, bool bOn);
  void SetAdditional(bool bOn);
  void SetAdditionalItem(int32_t nItem);
  void SetAdditional2(bool bOn);
  void SetDirection(int32_t nItem);
  void SetIris(int32_t nItem);
  void SetImageMode(int32_t nItem);
  void SetModeTime(int32_t nItem);
  void SetEptz(int32_t nItem);
  void SetIcr(int32_t nItem);
  // Copy (hidden button): the five record kinds of channel 0 to target b (0 = all, n = channel n).
  void CopyToChannels(int32_t nTarget);

  // The title and the custom texts from their font dialogs: the unit's result.
  int32_t SetTitle(const std::string& strName, const LatticeFont& stFont);
  int32_t SetOsdText(int32_t nWhich, const std::vector<std::string>& vecLines, const LatticeFont& stFont);
  LatticeFont TitleFont() const;
  LatticeFont OsdTextFont(int32_t nWhich) const;

  // The dialogs' copies of channel 0 and their results on OK.
  std::vector<uint8_t> ColorRecord() const;
  void TakeColorRecord(const std::vector<uint8_t>& vecRecord);
  std::vector<uint8_t> MotionRecord() const;
  void TakeMotionRecord(const std::vector<uint8_t>& vecRecord);
  // The cover button on a camera of another kind than 2: enable := 1, then the copy.
  std::vector<uint8_t> CoverRecordForDialog();
  void TakeCoverRecord(const std::vector<uint8_t>& vecRecord);
  std::vector<uint8_t> OsdFlagsRecord() const;
  std::vector<uint8_t> OsdOptionBlock() const;
  void TakeOsdDialog(const std::vector<uint8_t>& vecRecord, const std::vector<uint8_t>& vecOptions);
  std::vector<uint8_t> UserModeRecord() const;
  void TakeUserModeRecord(const std::vector<uint8_t>& vecRecord);
  std::vector<uint8_t> ModeTimeBlock() const;
  void TakeModeTimeBlock(const std::vector<uint8_t>& vecBlock);
  // The snapshot settings the motion dialog's snapshot linkage edits.
  tagSnapSettings& SnapSettings() { return m_stSnap; }

 private:
  std::vector<uint8_t>& Pic() { return m_tabs.Mirror().Working(eBlock::ePicture); }
  const std::vector<uint8_t>& Pic() const { return m_tabs.Mirror().Working(eBlock::ePicture); }
  std::vector<uint8_t>& Isp() { return m_tabs.Mirror().Working(eBlock::eIsp); }
  const std::vector<uint8_t>& Isp() const { return m_tabs.Mirror().Working(eBlock::eIsp); }
  int32_t Template() const { return Isp::CurrentTemplate(Isp()); }
  int32_t TemplateWord(int32_t k) const { return Get32(Isp(), Isp::Word(Template(), k)); }
  void SetTemplateWord(int32_t k, int32_t nValue) { Set32(Isp(), Isp::Word(Template(), k), nValue); }
  uint32_t OsdFlags() const;
  void SetOsdFlags(uint32_t dwFlags);
  void ShowSensorRows();

  CCameraTabModel& m_tabs;
  int32_t m_nType, m_nKind;
  tagSnapSettings m_stSnap;
  tagView m_stView;
};

}  // namespace CameraConfig
