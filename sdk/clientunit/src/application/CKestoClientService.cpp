#include "CKestoClientService.h"

#include "SdkLog.h"

CKestoClientService::CKestoClientService(std::vector<tagServiceStep> steps)
    : m_vecSteps(std::move(steps)) {}

CKestoClientService::~CKestoClientService() {
  m_nState.store(eStateNotStarted);
}

int CKestoClientService::Start() {
  std::lock_guard<std::mutex> guard(m_mutexSequence);
  if (m_nState.load() == eStateStarted) return 13;
  for (std::size_t i = 0; i < m_vecSteps.size(); ++i) {
    const tagServiceStep& step = m_vecSteps[i];
    if (!step.fnStart) continue;
    int nResult = step.fnStart();
    if (nResult == 0) continue;
    SDK_LOG_FAILED();
    SdkLog("CKestoClientService::Start %s : %d\n", step.pszName, nResult);
    // Undo what this start made, so that nothing stays running without a started library and a
    // later start begins from a clean state.
    StopSteps(i, "CKestoClientService::Start");
    return 1;
  }
  m_nState.store(eStateStarted);
  return 0;
}

int CKestoClientService::Stop() {
  std::lock_guard<std::mutex> guard(m_mutexSequence);
  if (m_nState.load() != eStateStarted) return 2;
  m_nState.store(eStateStopped);
  return StopSteps(m_vecSteps.size(), "CKestoClientService::Stop") ? 0 : 1;
}

bool CKestoClientService::StopSteps(std::size_t dwCount, const char* pszFunction) {
  bool bSucceeded = true;
  for (std::size_t i = dwCount; i-- > 0;) {
    const tagServiceStep& step = m_vecSteps[i];
    if (!step.fnStop) continue;
    int nResult = step.fnStop();
    if (nResult == 0) continue;
    SDK_LOG_WORD_AS(pszFunction, "Failed");
    SdkLog("%s stop %s : %d\n", pszFunction, step.pszName, nResult);
    if (step.bStopFailureFailsStop) bSucceeded = false;
  }
  return bSucceeded;
}
