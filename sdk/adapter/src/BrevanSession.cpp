// Start and stop, login and logout, and the event subscriptions of a login.

#include "Brevan.h"
#include "BrevanRouting.h"
#include "KestoExport.h"
#include "LogSafeAddress.h"

using Adapter_Routing::AcquireUser;
using Adapter_Routing::AdapterSlot;
using Adapter_Routing::CClientProtocolBase;
using Adapter_Routing::Registry;
using Adapter_Routing::RunExport;
using Adapter_Routing::SetHold;
using Adapter_Routing::Tables;
using Adapter_Routing::UserOperation;

KESTO_EXPORT int32_t Brevan_Start(void) {
  return RunExport(__func__, [] { return Registry().Start(); });
}

KESTO_EXPORT int32_t Brevan_Stop(void) {
  return RunExport(__func__, [] { return Registry().Stop(); });
}

KESTO_EXPORT int32_t Brevan_UserLogin(int32_t* phUser, int32_t nProtocol,
                                      const UserLoginPara* pPara) {
  // __func__ inside the body would name the lambda.
  const char* const pszExport = __func__;
  return RunExport(pszExport, [&]() -> int32_t {
    if (nProtocol < 0 || nProtocol > 2) {
      ADAPTER_LOG_FAILED_AS(pszExport);
      return BREVAN_RESULT_BAD_PROTOCOL;
    }
    if (phUser == nullptr || pPara == nullptr) {
      ADAPTER_LOG_FAILED_AS(pszExport);
      return CLIENT_RESULT_BAD_ARGUMENT;
    }
    // An RTSP address may carry the login in its user part: the log shows the address without it.
    const std::string strAddress =
        Adapter_System::LogSafeAddress(pPara->ServerIP, sizeof pPara->ServerIP);
    AdapterLog("Brevan_UserLogin start, server ip:%s\n ", strAddress.c_str());
    SetHold pSet;
    if (int32_t nResult = Registry().Acquire(nProtocol, pSet)) return nResult;
    // The library writes into a variable of ours: after a refusal the caller's handle is left as
    // it was instead of holding whatever the library left there.
    int32_t hLibrary = -1;
    int32_t nResult = pSet->UserLogin(&hLibrary, pPara);
    if (nResult != 0) return nResult;
    int32_t hUser = -1;
    if (!Tables().AllocateUser(nProtocol, hLibrary, hUser)) {
      pSet->UserLogout(hLibrary);
      *phUser = BREVAN_INVALID_HANDLE;
      return BREVAN_RESULT_NO_FREE_SLOT;
    }
    *phUser = hUser;
    AdapterLog("Brevan_UserLogin end, server ip:%s,hUser =%d\n ", strAddress.c_str(), hUser);
    return 0;
  });
}

KESTO_EXPORT int32_t Brevan_UserLogout(int32_t hUser) {
  const char* const pszExport = __func__;
  return RunExport(pszExport, [&]() -> int32_t {
    AdapterLog("Brevan_UserLogout start,hUser =%d\n ", hUser);
    AdapterSlot stSlot;
    SetHold pSet;
    if (int32_t nResult = AcquireUser(pszExport, hUser, stSlot, pSet)) return nResult;
    int32_t nResult = pSet->UserLogout(stSlot.nLibraryHandle);
    // A refused logout leaves the login usable, subscriptions included.
    if (nResult != 0) return nResult;
    Tables().ReleaseUser(hUser, stSlot.dwGeneration);
    AdapterLog("Brevan_UserLogout end,hUser =%d\n ", hUser);
    return 0;
  });
}

// Each caller of a login keeps its own callback, user data and mask: the desktop's link and alarm
// subscriptions on one login no longer overwrite each other. The library is subscribed once with
// the masks of all subscribers together and the relay picks the subscribers of each event.
KESTO_EXPORT int32_t Brevan_SubscribeEvent(int32_t hUser, uint32_t dwEventMask,
                                           EventCallBack pfnCallBack, void* pUser) {
  const char* const pszExport = __func__;
  return RunExport(pszExport, [&]() -> int32_t {
    if (pfnCallBack == nullptr) {
      ADAPTER_LOG_FAILED_AS(pszExport);
      return CLIENT_RESULT_BAD_ARGUMENT;
    }
    AdapterSlot stSlot;
    uint32_t dwCombinedMask = 0;
    int nAdded =
        Tables().AddEventSubscriber(hUser, pfnCallBack, pUser, dwEventMask, stSlot, dwCombinedMask);
    if (nAdded != 0) {
      ADAPTER_LOG_FAILED_AS(pszExport);
      return nAdded;
    }
    SetHold pSet;
    if (int32_t nResult = Registry().Acquire(stSlot.nProtocol, pSet)) return nResult;
    return pSet->SubscribeEvent(stSlot.nLibraryHandle, dwCombinedMask,
                                &Adapter_Relay::SetUserEventCB,
                                Adapter_Relay::HandleAsUserData(hUser));
  });
}

KESTO_EXPORT int32_t Brevan_UnSubscribeEvent(int32_t hUser, uint32_t dwEventMask) {
  const char* const pszExport = __func__;
  return RunExport(pszExport, [&]() -> int32_t {
    AdapterSlot stSlot;
    SetHold pSet;
    if (int32_t nResult = AcquireUser(pszExport, hUser, stSlot, pSet)) return nResult;
    int32_t nResult = pSet->UnSubscribeEvent(stSlot.nLibraryHandle, dwEventMask);
    // The library no longer raises these events for the login, so no subscriber keeps them.
    if (nResult == 0) Tables().RemoveEventBits(hUser, stSlot.dwGeneration, dwEventMask);
    return nResult;
  });
}
