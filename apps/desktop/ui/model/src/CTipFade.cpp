#include "CTipFade.h"

#include <algorithm>

#include "ChannelRecord.h"
#include "IEngineObserver.h"

namespace OrvaneUi {

void CTipFade::Show() {
  m_bShown = true;
  m_nShownMs = 0;
  m_nApplied = 255;
  m_nPending = 255 - kStep;
}

CTipFade::Tick CTipFade::OnTick() {
  Tick stTick;
  if (!m_bShown) return stTick;
  m_nShownMs += kTickMs;
  if (m_nShownMs <= kOpaqueMs) return stTick;
  stTick.bApply = true;
  stTick.nOpacity = m_nPending;
  m_nApplied = m_nPending;
  m_nPending = std::max(0, m_nPending - kStep);
  if (m_nPending == 0) {
    stTick.bHide = true;
    m_bShown = false;
  }
  return stTick;
}

std::string CReconnectCountdown::Text(const std::string& strLinkError, int32_t nSeconds,
                                      const std::string& strReconnect) {
  return strLinkError + std::to_string(nSeconds) + strReconnect;
}

std::string LinkLineTextId(int32_t nLinkStatus, int32_t nPicture, bool bVideoOn, bool bHasDevice) {
  if (!bHasDevice) return {};
  if (nLinkStatus == Orvane::eLinkLoginRefused) return "IDS_LOGIN_REFUSED";
  switch (nPicture) {
    case Orvane::ePictureLinkLost:
      return "IDS_DEVSTATE_LINKERR_5";
    case Orvane::ePictureNoSignal:
      return "IDS_NO_SIGNAL";
    case Orvane::ePictureAwaiting:
      return "IDS_DEVSTATE_LINKERR_6";
    default:
      break;
  }
  if (nLinkStatus == Orvane::eLinkNotConnected && bVideoOn) return "IDS_DEVSTATE_LINKERR_5";
  return {};
}

bool CTabPages::AppendPage(const std::string& strTitle) {
  if (m_nCount >= kMaxPages) return false;
  m_astrTitles[m_nCount++] = strTitle;
  return true;
}

CTabPages::Selection CTabPages::Show() {
  Selection stSelection;
  if (m_nCount == 0) return stSelection;
  m_nCurrent = 0;
  stSelection.bChanged = true;
  stSelection.nShow = 0;
  stSelection.bCreate = !m_abCreated[0];
  m_abCreated[0] = true;
  return stSelection;
}

CTabPages::Selection CTabPages::Select(int32_t nPage) {
  Selection stSelection;
  if (nPage < 0 || nPage >= m_nCount || nPage == m_nCurrent) return stSelection;
  stSelection.bChanged = true;
  stSelection.nHide = m_nCurrent;
  stSelection.nShow = nPage;
  stSelection.bCreate = !m_abCreated[nPage];
  m_abCreated[nPage] = true;
  m_nCurrent = nPage;
  return stSelection;
}

bool CTabPages::IsCreated(int32_t nPage) const {
  return nPage >= 0 && nPage < m_nCount && m_abCreated[nPage];
}

PromptButtons PromptButtonsOf(int32_t nKind) {
  switch (nKind) {
    case 2:
      return {false, true};
    case 3:
      return {false, false};
    case 4:
      return {true, false};
    default:
      return {true, true};
  }
}

}  // namespace OrvaneUi
