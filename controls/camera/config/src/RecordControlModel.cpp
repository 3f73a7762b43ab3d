/*
 * Reads the schedule block from the device, offers its record-control state and sends a changed
 * choice back. The snapshot holds the block the device last gave or accepted, while the working
 * copy takes the user's choice. Ok compares the two, sends only on a difference, and then brings
 * the camera mirror into line.
 */
#include "RecordControlModel.h"

#include "BlockIo.h"

namespace CameraConfig {

bool CRecordControlModel::Show() {
  std::vector<uint8_t> vecBlock;
  if (ReadBlock(m_link, m_hUser, BlockInfo(eBlock::eSchedule), vecBlock) != 0) return false;
  m_vecWorking = vecBlock;
  m_vecSnapshot = vecBlock;
  m_bRead = true;
  return true;
}

int32_t CRecordControlModel::State() const {
  if (!m_bRead) return -1;
  const int32_t nState = Get32(m_vecSnapshot, Schedule::kCtlState);
  return nState >= 0 && nState <= 2 ? nState : -1;
}

CRecordControlModel::eOutcome CRecordControlModel::Ok(int32_t nChoice) {
  // Without the camera's block there is nothing sound to compare with or send.
  if (!m_bRead && !Show()) return eOutcome::eFailed;
  if (nChoice >= 0 && nChoice <= 2) Set32(m_vecWorking, Schedule::kCtlState, nChoice);
  const int32_t nValue = Get32(m_vecWorking, Schedule::kCtlState);
  if (nValue == Get32(m_vecSnapshot, Schedule::kCtlState)) return eOutcome::eClose;
  // Only the record-control part goes: every schedule record and the stream part marked absent.
  std::vector<uint8_t> vecSend = m_vecWorking;
  Set32(vecSend, 0, 1);
  Set32(vecSend, Schedule::kCtlStateValid, 1);
  for (int32_t c = 0; c < static_cast<int32_t>(kMaxChannels); ++c)
    Set32(vecSend, Schedule::kChannels + Schedule::kChannelSize * c, 0);
  Set32(vecSend, Schedule::kStreamValid, 0);
  if (SendBlock(m_link, m_hUser, BlockInfo(eBlock::eSchedule), vecSend) != 0) {
    // Without this step a later Ok with a choice outside 0 to 2 would still send the refused
    // state.
    m_vecWorking = m_vecSnapshot;
    return eOutcome::eFailed;
  }
  m_vecSnapshot = m_vecWorking;
  // Both mirror copies take the value, so the change does not show up there as an unsaved
  // difference.
  if (m_pMirror && m_pMirror->BoundLogin() == m_hUser) {
    for (auto* pCopy : {&m_pMirror->Working(eBlock::eSchedule), &m_pMirror->Snapshot(eBlock::eSchedule)})
      if (Get32(*pCopy, 0) == 1) Set32(*pCopy, Schedule::kCtlState, nValue);
  }
  return eOutcome::eClose;
}

}  // namespace CameraConfig
