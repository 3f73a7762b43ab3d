#pragma once

// The linkage list page without widgets: one row per motion-alarm linkage of
// config/MotionRecordInfo.xml (tick, the name of the first window bound to the source, the
// recording seconds as stored, started or stopped), and the page's commands on the ticked rows:
// Edit (at most one row), Delete (after the user's yes), Start and Stop, and the save that ends
// the editor. Operation-log rows: 19 deleted, 20 started, 21 stopped (detail: the window name),
// written before the file changes. Alarm subscriptions go through IMotionAlarms: the filled
// list's enabled rows, a saved linkage that is new or was stored as "0" and is saved enabled, a
// started row that changed (subscribed), a stopped or deleted row that changed (dropped).
//
// Unlike the page this replaces, a file that exists but cannot be read or written is reported,
// and the list goes back to what the file holds.

#include <cstdint>
#include <string>
#include <vector>

#include "CAlarmRecording.h"
#include "CLogStore.h"
#include "CMotionLinkageFile.h"
#include "CRuntimeSettings.h"
#include "CWindowSlotTable.h"
#include "IClock.h"

namespace OrvaneSetup {

class IMotionAlarms {
 public:
  virtual ~IMotionAlarms() = default;
  virtual void SubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) = 0;
  virtual void UnsubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) = 0;
};

// The program's own: the alarm recording of the core.
class CCoreMotionAlarms : public IMotionAlarms {
 public:
  explicit CCoreMotionAlarms(Orvane::CAlarmRecording& alarms) : m_alarms(alarms) {}
  void SubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) override {
    m_alarms.SubscribeMotionAlarm(strMAC, nDevChannel);
  }
  void UnsubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) override {
    m_alarms.UnsubscribeMotionAlarm(strMAC, nDevChannel);
  }

 private:
  Orvane::CAlarmRecording& m_alarms;
};

struct LinkRow {
  bool bChecked = false;
  Orvane::LinkageSource source;
  std::string strName;
  std::string strSeconds;
  bool bEnabled = false;
};

// The linkage being edited, filled by the editor's first step.
struct PendingLinkage {
  std::string strName;
  Orvane::LinkageSource source;
  int32_t nSeconds = 0;
  bool bEnabled = true;
};

struct LinkEditStart {
  std::string strMessageId;  // not empty: the editor is not opened
  bool bRow = false;         // the editor is loaded with this row (else it opens empty)
  LinkRow row;
};

class CLinkageController {
 public:
  CLinkageController(Orvane::CRuntimeSettings& settings, Orvane::CLogStore& operationLog,
                     Orvane::IClock& clock, const Orvane::CWindowSlotTable& slots,
                     std::string strLinkagePath, IMotionAlarms& alarms);

  void Fill();
  const std::vector<LinkRow>& Rows() const { return m_vecRows; }
  void SetChecked(std::size_t nRow, bool bChecked);
  void SelectAll(bool bChecked);

  LinkEditStart BeginEdit() const;
  // Each return is a message id to show, empty for none.
  std::string SaveLinkage(const PendingLinkage& stPending);
  std::string Delete();
  std::string Start() { return Switch(true); }
  std::string Stop() { return Switch(false); }

 private:
  std::string Switch(bool bEnabled);
  std::vector<Orvane::LinkageSource> TickedSources(int32_t nCode);
  std::string FailureUnlessMissing(bool bDone, const std::vector<LinkRow>& vecBefore);

  Orvane::CRuntimeSettings& m_settings;
  Orvane::CLogStore& m_operationLog;
  Orvane::IClock& m_clock;
  const Orvane::CWindowSlotTable& m_slots;
  const std::string m_strLinkagePath;
  IMotionAlarms& m_alarms;
  std::vector<LinkRow> m_vecRows;
};

}  // namespace OrvaneSetup
