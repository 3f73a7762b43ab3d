// A private protocol library of an older build: no second form of the configuration functions
// and only a handful of others, so the adapter has to serve the second form through the first.

#include <tuple>

#include "CFakeRecorder.h"
#include "KestoClient.h"
#include "KestoExport.h"

KESTO_EXPORT int32_t KestoClient_Start(void) {
  return FakeRecordCall("KestoClient_Start", std::make_tuple());
}

KESTO_EXPORT int32_t KestoClient_Stop(void) {
  return FakeRecordCall("KestoClient_Stop", std::make_tuple());
}

KESTO_EXPORT int32_t KestoClient_UserLogin(int32_t* phUser, const UserLoginPara* pPara) {
  return FakeRecordCall("KestoClient_UserLogin", std::make_tuple(phUser, pPara));
}

KESTO_EXPORT int32_t KestoClient_UserLogout(int32_t hUser) {
  return FakeRecordCall("KestoClient_UserLogout", std::make_tuple(hUser));
}

// Records the head of the envelope and its first 300 data bytes.
KESTO_EXPORT int32_t KestoClient_SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  std::string strData(reinterpret_cast<const char*>(pBuffer->m_acConfig), 300);
  return CFakeRecorder::Record(
      "KestoClient_SetConfig",
      {FakeWord(hUser), pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand,
       pBuffer->m_dwConfigLen, pBuffer->m_adwReserved[0], pBuffer->m_adwReserved[1],
       pBuffer->m_adwReserved[2]},
      nullptr, std::move(strData));
}

// Records the request and, when answering 0, fills the first 1024 data bytes with byte i =
// (7 i + 3) mod 256 and reports 600 bytes.
KESTO_EXPORT int32_t KestoClient_GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  int32_t nResult =
      CFakeRecorder::Record("KestoClient_GetConfig",
                            {FakeWord(hUser), pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand,
                             pBuffer->m_dwConfigLen, pBuffer->m_adwReserved[0],
                             pBuffer->m_adwReserved[1], pBuffer->m_adwReserved[2]},
                            nullptr);
  if (nResult == 0) {
    for (int i = 0; i < 1024; ++i) pBuffer->m_acConfig[i] = static_cast<uint8_t>(7 * i + 3);
    pBuffer->m_dwConfigLen = 600;
  }
  return nResult;
}
