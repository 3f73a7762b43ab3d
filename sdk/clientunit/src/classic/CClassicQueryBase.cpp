/*
 * Prepares a query's time range and media connection, then hands the connected media client over
 * as the sender. Times are converted first, so a bad one returns 4 with no connection opened.
 */
#include "CClassicQueryBase.h"

#include "ClassicTime.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CClassicQueryBase::Open(CClientClassic* pClient, const char* pszStart, const char* pszStop,
                            uint32_t dwTypeID, uint32_t& dwStart, uint32_t& dwEnd,
                            uint32_t& dwLinkID) {
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  if (ClassicTime::TimeTo(pszStart, dwStart) != 0 || ClassicTime::TimeTo(pszStop, dwEnd) != 0) {
    SDK_LOG_FAILED();
    return 4;
  }
  Begin();
  if (int iResult = m_cMedia.Open(*pClient, dwTypeID, this, false, dwLinkID)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  SetSender(m_cMedia.Media());
  return 0;
}

void CClassicQueryBase::Close() {
  // Cleared first, because closing destroys the media client that the sender points to.
  SetSender(nullptr);
  m_cMedia.Close();
}

}  // namespace ApplicationLayer
