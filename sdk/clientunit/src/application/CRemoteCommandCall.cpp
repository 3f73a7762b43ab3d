#include "CRemoteCommandCall.h"

#include "CClient.h"
#include "IPacketBase.h"

namespace ApplicationLayer {

std::optional<int> CRemoteCommandCall::Enter(uint32_t hUser, bool bArgumentsValid,
                                             eClassicForm eClassic, CWhere where) const {
  if (int nResult = m_frame.CheckStarted(where)) return nResult;
  if (!bArgumentsValid) return m_frame.Fail(CLIENT_RESULT_BAD_ARGUMENT, where);
  if (CExportFrame::IsClassicHandle(hUser)) {
    if (eClassic == eClassicCounterpart)
      return m_frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE, where);
    return m_frame.Fail(CLIENT_RESULT_NO_CLIENT, where);
  }
  return std::nullopt;
}

std::optional<int> CRemoteCommandCall::Enter(uint32_t hUser, bool bArgumentsValid,
                                             const std::function<int()>& fnClassic,
                                             CWhere where) const {
  if (CExportFrame::IsClassicHandle(hUser) && bArgumentsValid &&
      m_frame.CheckStarted(where) == 0) {
    const int nResult = fnClassic();
    if (nResult != 0) m_frame.Fail(nResult, where);
    return nResult;
  }
  return Enter(hUser, bArgumentsValid, eClassicCounterpart, where);
}

int CRemoteCommandCall::Open(uint32_t hUser, uint32_t dwFeature, CWhere where) {
  if (int nResult = m_frame.LookUpClient(hUser, m_pClient, where)) return nResult;
  const int nVersion = m_pClient->GetUserSession().VersionCheck(dwFeature);
  const bool bEnds = nVersion != 0 && (m_form.eVersion == eVersionEveryResult ||
                                       (m_form.eVersion == eVersionHigherOnly &&
                                        nVersion == CLIENT_RESULT_VERSION_HIGHER));
  if (!bEnds) return CLIENT_RESULT_SUCCESS;
  return m_form.bLogVersionRefusal ? m_frame.Fail(nVersion, where) : nVersion;
}

int CRemoteCommandCall::Send(NWCommunicationEngine::IPacketBase& request,
                             NWCommunicationEngine::IPacketBase& reply, CWhere where) {
  // Exchange without Open is a misuse; it is answered like a missing client.
  if (m_pClient == nullptr) return m_frame.Fail(CLIENT_RESULT_NO_CLIENT, where);
  if (m_pClient->Call(&request, &reply) != 0) return m_frame.Fail(m_form.nSendFailed, where);
  return CLIENT_RESULT_SUCCESS;
}

int CRemoteCommandCall::Judge(uint32_t dwVerdict, CWhere where) const {
  if (dwVerdict == 0) return CLIENT_RESULT_SUCCESS;
  return m_form.bLogRefusal ? m_frame.Fail(m_form.nRefused, where) : m_form.nRefused;
}

}  // namespace ApplicationLayer
