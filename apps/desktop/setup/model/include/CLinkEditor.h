#pragma once

// The two steps of the linkage editor without widgets.
//
// CLinkRecordStep: the source window (one window of the tree), how the alarm recording ends
// (automatically after the record file length, or after the typed seconds) and whether the
// linkage is on. Next fills the pending linkage of the list page.
//
// CLinkAreaStep: the channel's motion detection on the device, through IPictureConfig (the
// picture block, 105 read and 106 written): the sensitivity (0 off, 1 low, 2 middle, 3 high; on
// the device 1 = enable with sensitivity 2, 1 or 0) and the area grid of the window's device
// channel. Sound forms beside the editor this replaces:
// - the block goes back to the device only after it was read in this showing (sending an unread
//   copy would replace every picture setting of the device with zeros or another device's);
// - the block holds the channels 0 to 15: a window of channel 16 or above gets a message, and
//   its linkage is saved without touching the device.

#include <cstdint>
#include <memory>
#include <string>

#include "CLinkageController.h"
#include "CMotionArea.h"
#include "CWindowChoice.h"
#include "ClientConfigTypes.h"

namespace OrvaneSetup {

class CLinkRecordStep {
 public:
  static constexpr const char* kDefaultSeconds = "10";
  explicit CLinkRecordStep(const Orvane::CWindowSlotTable& slots);

  CWindowChoice& Tree() { return m_tree; }
  // The tree afresh from the bindings (at the step's creation).
  void Fill() { m_tree.Fill(m_slots, -1); }
  // Nothing checked, seconds "10", automatic end (the enable box keeps its state).
  void Reset();
  // An existing linkage: its window checked, timed end with its seconds, its enable box. Nothing
  // changes when no window is bound to the source.
  void LoadLinkage(const Orvane::LinkageSource& source, const std::string& strSeconds,
                   bool bEnabled);

  bool AutoEnd() const { return m_bAutoEnd; }
  void SetAutoEnd(bool bAuto) { m_bAutoEnd = bAuto; }
  const std::string& SecondsText() const { return m_strSeconds; }
  // Digits only, as the box takes them.
  void SetSecondsText(const std::string& strText);
  bool Enabled() const { return m_bEnabled; }
  void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }

  // A message id when no window is checked; else "" with the pending linkage and its window.
  // Automatic end: the record file length in seconds at this moment.
  std::string Next(int32_t nRecordFileSeconds, PendingLinkage& stPending, int32_t& nWindow) const;

 private:
  const Orvane::CWindowSlotTable& m_slots;
  CWindowChoice m_tree{CWindowChoice::eOneWindow};
  bool m_bAutoEnd = true;
  std::string m_strSeconds = kDefaultSeconds;
  bool m_bEnabled = true;
};

class IPictureConfig {
 public:
  virtual ~IPictureConfig() = default;
  // The adapter's result: 0 = done.
  virtual int32_t Read(int32_t nWindow, PicCfgStruct& stConfig) = 0;
  virtual int32_t Write(int32_t nWindow, const PicCfgStruct& stConfig) = 0;
};

class CLinkAreaStep {
 public:
  static constexpr int32_t kChannels = 16;
  CLinkAreaStep(const Orvane::CWindowSlotTable& slots, IPictureConfig& config);

  // A showing for a window: reads the block; on success the channel's sensitivity and area are
  // loaded. The return is a message id to show, empty for none.
  std::string Show(int32_t nWindow);
  int32_t Window() const { return m_nWindow; }
  int32_t DevChannel() const { return m_nDevChannel; }
  bool ReadThisShowing() const { return m_bRead; }

  int32_t Sensitivity() const { return m_nSensitivity; }
  void SetSensitivity(int32_t nIndex);
  // A preview (and the area over it) only with detection on.
  bool WantsPreview() const { return m_nSensitivity != 0; }
  CMotionArea& Area() { return m_area; }

  // OK, after the list page saved the linkage: the block with this channel's enable,
  // sensitivity and area changed goes back. The return is a message id, empty for none.
  std::string SendChanges();
  const PicCfgStruct& WorkingCopy() const { return *m_pConfig; }

 private:
  const Orvane::CWindowSlotTable& m_slots;
  IPictureConfig& m_config;
  std::unique_ptr<PicCfgStruct> m_pConfig;
  CMotionArea m_area;
  int32_t m_nWindow = -1;
  int32_t m_nDevChannel = 0;
  int32_t m_nSensitivity = 0;
  bool m_bRead = false;
};

// The production form: the window's adapter login (-1 fails with 3, as the adapter does).
class CBrevanPictureConfig : public IPictureConfig {
 public:
  explicit CBrevanPictureConfig(Orvane::CWindowSlotTable& slots) : m_slots(slots) {}
  int32_t Read(int32_t nWindow, PicCfgStruct& stConfig) override;
  int32_t Write(int32_t nWindow, const PicCfgStruct& stConfig) override;

 private:
  Orvane::CWindowSlotTable& m_slots;
};

}  // namespace OrvaneSetup
