#pragma once

// The record control dialog (6023) without Qt: switches the camera's recording of channel 1
// between automatic, manual and off (CtlState of block 109/110). It reads the block each time it
// is shown and keeps its own working copy and snapshot; OK sends only the record-control part,
// and only when the choice differs from what the camera reported. A configuration dialog open on
// the same login gets the new state in its mirror too, so its save never sends the old one back.

#include <cstdint>
#include <vector>

#include "CameraMirror.h"
#include "ConfigLink.h"

namespace CameraConfig {

class CRecordControlModel {
 public:
  // Radio values: CtlState 0 manual, 1 automatic, 2 off.
  enum class eOutcome { eClose, eFailed };
  CRecordControlModel(IConfigLink& link, int32_t hUser) : m_link(link), m_hUser(hUser) {}
  // The configuration mirror of the same login, or nullptr.
  void SetMirror(CCameraMirror* pMirror) { m_pMirror = pMirror; }
  int32_t Login() const { return m_hUser; }

  // Reads block 109; true when the camera answered. The radio to switch on: State().
  bool Show();
  bool HasRead() const { return m_bRead; }
  // The state the camera last reported (0..2), -1 for another value or before a read.
  int32_t State() const;
  // OK with the radio switched on (-1: none, the stored state stays). Before a successful read
  // OK reads first; a failed read or a refused write is eFailed (IDS_RECORD_REMOTE_CONTROL_ERR),
  // and the radios go back to State().
  eOutcome Ok(int32_t nChoice);

 private:
  IConfigLink& m_link;
  int32_t m_hUser;
  CCameraMirror* m_pMirror = nullptr;
  std::vector<uint8_t> m_vecWorking, m_vecSnapshot;
  bool m_bRead = false;
};

}  // namespace CameraConfig
