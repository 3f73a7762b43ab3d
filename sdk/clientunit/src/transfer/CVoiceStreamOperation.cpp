#include "CVoiceStreamOperation.h"

#include "CClient.h"
#include "CTransferHandles.h"
#include "CVoiceStreamManager.h"
#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

// Runs fn on the session of a voice handle. 0; 1 for a handle without a session or a failure of
// fn.
template <typename TFn>
int OnVoice(uint32_t hVoice, TFn&& fn) {
  CClient* pClient = nullptr;
  uint32_t dwSlot = 0;
  if (NWTransfer::CTransferHandles::Find(hVoice, eMediaResourceVoiceStream, pClient, dwSlot) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  CVoiceStream* pVoice = pClient->GetVoiceStreamManager().Get(dwSlot);
  if (pVoice == nullptr || fn(*pVoice) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

}  // namespace

int CVoiceStreamOperation::Start(uint32_t hVoice) {
  return OnVoice(hVoice, [](CVoiceStream& cVoice) { return cVoice.Start(); });
}

int CVoiceStreamOperation::Stop(uint32_t hVoice) {
  return OnVoice(hVoice, [](CVoiceStream& cVoice) { return cVoice.Stop(); });
}

int CVoiceStreamOperation::SetLinkID(uint32_t hVoice, uint32_t dwLinkID) {
  return OnVoice(hVoice, [dwLinkID](CVoiceStream& cVoice) { return cVoice.SetLinkID(dwLinkID); });
}

}  // namespace ApplicationLayer
