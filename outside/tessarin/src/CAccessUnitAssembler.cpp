#include "CAccessUnitAssembler.h"

bool CAccessUnitAssembler::Add(const uint8_t* pData, std::size_t size, int64_t i64Time,
                               std::vector<uint8_t>& finished, int64_t& i64FinishedTime) {
  bool bFinished = false;
  if (m_bInProgress && !IsSamePicture(i64Time)) {
    if (!m_bOverflow && !m_unit.empty()) {
      finished.swap(m_unit);
      i64FinishedTime = m_i64Time;
      bFinished = true;
    }
    m_unit.clear();
    m_bInProgress = false;
    m_bOverflow = false;
  }
  if (!m_bInProgress) {
    m_bInProgress = true;
    m_i64Time = i64Time;
  }
  if (m_bOverflow || pData == nullptr || size == 0) return bFinished;
  if (size > m_maxUnitBytes - m_unit.size()) {
    m_bOverflow = true;
    m_unit.clear();
    return bFinished;
  }
  m_unit.insert(m_unit.end(), pData, pData + size);
  return bFinished;
}

void CAccessUnitAssembler::Reset() {
  m_unit.clear();
  m_i64Time = kNoTime;
  m_bInProgress = false;
  m_bOverflow = false;
}

bool CAccessUnitAssembler::IsSamePicture(int64_t i64Time) const {
  if (i64Time == kNoTime || i64Time == m_i64Time) return true;
  if (m_i64Time == kNoTime) return false;
  const int64_t i64Shift = i64Time > m_i64Time ? i64Time - m_i64Time : m_i64Time - i64Time;
  return i64Shift <= m_i64CorrectionTicks;
}
