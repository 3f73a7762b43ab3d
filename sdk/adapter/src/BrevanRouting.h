#pragma once

// The routing families that every Brevan_ export follows. Each looks the adapter handle up (one
// short step under the table lock), holds the protocol set of the handle's slot and calls the
// operation of the export's name with the library's handle in place of the adapter's, without any
// adapter lock held. Every export body runs inside RunExport, so no exception crosses the border.

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "AdapterLog.h"
#include "CAdapterTables.h"
#include "CClientProtocolBase.h"
#include "CClientProtocolSet.h"
#include "CallbackRelay.h"

namespace Adapter_Routing {

using Adapter_Handle::AdapterSlot;
using Adapter_Handle::CAdapterTables;
using Adapter_ProtocolSet::CClientProtocolBase;
using Adapter_ProtocolSet::CClientProtocolSet;
using SetHold = std::shared_ptr<CClientProtocolBase>;

inline CAdapterTables& Tables() { return CAdapterTables::Instance(); }
inline CClientProtocolSet& Registry() { return CClientProtocolSet::Instance(); }

// Runs an export body, int32_t(): an exception is logged once and answered with 1.
template <typename TBody>
int32_t RunExport(const char* pszExport, TBody&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    AdapterLog("[Sarvik] %s %s %d %s.\n", AdapterLogging::BaseName(__FILE__), pszExport, __LINE__,
               e.what());
  } catch (...) {
    ADAPTER_LOG_FAILED_AS(pszExport);
  }
  return CLIENT_RESULT_FAILED;
}

// A library handle in the type the operation takes it.
template <typename THandle>
THandle AsLibraryHandle(int32_t hLibrary) {
  return static_cast<THandle>(hLibrary);
}

// The user slot of a handle and the set of its protocol, held for one call: 0; 3 for a handle that
// is not open (logged with the export's name); else the registry's 2, 4 or 1.
inline int32_t AcquireUser(const char* pszExport, int32_t hUser, AdapterSlot& stSlot,
                           SetHold& pSet) {
  if (!Tables().LookupUser(hUser, stSlot)) {
    ADAPTER_LOG_FAILED_AS(pszExport);
    return CLIENT_RESULT_BAD_HANDLE;
  }
  return Registry().Acquire(stSlot.nProtocol, pSet);
}

// The same for a stream handle; a stream handle that is not open is not logged.
inline int32_t AcquireStream(int32_t hStream, AdapterSlot& stSlot, SetHold& pSet) {
  if (!Tables().LookupStream(hStream, stSlot)) return CLIENT_RESULT_BAD_HANDLE;
  return Registry().Acquire(stSlot.nProtocol, pSet);
}

// Family 3: the first argument is a user handle.
template <typename THandle, typename... TParameters, typename... TArguments>
int32_t UserOperation(const char* pszExport, int32_t hUser,
                      int32_t (CClientProtocolBase::*pfnOperation)(THandle, TParameters...),
                      TArguments... arguments) {
  return RunExport(pszExport, [&]() -> int32_t {
    AdapterSlot stSlot;
    SetHold pSet;
    if (int32_t nResult = AcquireUser(pszExport, hUser, stSlot, pSet)) return nResult;
    return (pSet.get()->*pfnOperation)(AsLibraryHandle<THandle>(stSlot.nLibraryHandle),
                                       arguments...);
  });
}

// Family 4: the first argument is a stream handle.
template <typename THandle, typename... TParameters, typename... TArguments>
int32_t StreamOperation(const char* pszExport, int32_t hStream,
                        int32_t (CClientProtocolBase::*pfnOperation)(THandle, TParameters...),
                        TArguments... arguments) {
  return RunExport(pszExport, [&]() -> int32_t {
    AdapterSlot stSlot;
    SetHold pSet;
    if (int32_t nResult = AcquireStream(hStream, stSlot, pSet)) return nResult;
    return (pSet.get()->*pfnOperation)(AsLibraryHandle<THandle>(stSlot.nLibraryHandle),
                                       arguments...);
  });
}

// Family 5: two stream handles, both passed as library handles to the set of the first.
template <typename THandle>
int32_t TwoStreamOperation(const char* pszExport, int32_t hStream, int32_t hDest,
                           int32_t (CClientProtocolBase::*pfnOperation)(THandle, THandle)) {
  return RunExport(pszExport, [&]() -> int32_t {
    AdapterSlot stFirst;
    AdapterSlot stSecond;
    if (!Tables().LookupStream(hStream, stFirst) || !Tables().LookupStream(hDest, stSecond)) {
      return CLIENT_RESULT_BAD_HANDLE;
    }
    SetHold pSet;
    if (int32_t nResult = Registry().Acquire(stFirst.nProtocol, pSet)) return nResult;
    return (pSet.get()->*pfnOperation)(AsLibraryHandle<THandle>(stFirst.nLibraryHandle),
                                       AsLibraryHandle<THandle>(stSecond.nLibraryHandle));
  });
}

// Family 6: the out pointer first, the user handle second. A stream slot is taken whatever the
// library answered (with the library handle -1 after a refusal), so the caller closes every
// handle it got; with the stream table full, what the library opened is closed again.
template <typename TUser, typename... TParameters, typename TCloseHandle, typename... TArguments>
int32_t OpenOperation(const char* pszExport, int32_t* phOut, int32_t hUser,
                      int32_t (CClientProtocolBase::*pfnOpen)(int32_t*, TUser, TParameters...),
                      int32_t (CClientProtocolBase::*pfnClose)(TCloseHandle),
                      TArguments... arguments) {
  return RunExport(pszExport, [&]() -> int32_t {
    // Without an out pointer no handle could be handed back, and the library's would leak.
    if (phOut == nullptr) {
      ADAPTER_LOG_FAILED_AS(pszExport);
      return CLIENT_RESULT_BAD_ARGUMENT;
    }
    AdapterSlot stSlot;
    SetHold pSet;
    if (int32_t nResult = AcquireUser(pszExport, hUser, stSlot, pSet)) return nResult;
    // The library writes into a variable of ours: its own handle never reaches the caller.
    int32_t hLibrary = -1;
    int32_t nResult = (pSet.get()->*pfnOpen)(
        &hLibrary, AsLibraryHandle<TUser>(stSlot.nLibraryHandle), arguments...);
    int32_t hStream = -1;
    if (!Tables().AllocateStream(stSlot.nProtocol, nResult == 0 ? hLibrary : -1, hStream)) {
      if (nResult == 0) (pSet.get()->*pfnClose)(AsLibraryHandle<TCloseHandle>(hLibrary));
      *phOut = -1;
      return nResult == 0 ? CLIENT_RESULT_NO_CLIENT : nResult;
    }
    *phOut = hStream;
    return nResult;
  });
}

// Family 7: closes the stream in its library (unless the open had failed) and frees the slot and
// its callbacks whatever the library answered. The library's close returns after its last
// callback of the stream, so the caller's callbacks never run after this returned.
template <typename THandle>
int32_t CloseOperation(const char* pszExport, int32_t hStream,
                       int32_t (CClientProtocolBase::*pfnClose)(THandle)) {
  return RunExport(pszExport, [&]() -> int32_t {
    AdapterSlot stSlot;
    SetHold pSet;
    if (int32_t nResult = AcquireStream(hStream, stSlot, pSet)) return nResult;
    int32_t nResult = 0;
    if (stSlot.nLibraryHandle != -1) {
      nResult = (pSet.get()->*pfnClose)(AsLibraryHandle<THandle>(stSlot.nLibraryHandle));
    }
    Tables().ReleaseStream(hStream, stSlot.dwGeneration);
    return nResult;
  });
}

// Family 8 for the stream kinds: the caller's callback is stored before the library is called
// (so a frame that arrives at once finds it), and the library gets the kind's relay function
// with the adapter handle as user data. A null callback removes the kind and reaches the library
// as null.
template <typename THandle, typename TCallBack>
int32_t StreamCallbackRegistration(const char* pszExport, int32_t hStream,
                                   Adapter_Relay::eCallbackKind eKind,
                                   int32_t (CClientProtocolBase::*pfnRegister)(THandle, TCallBack,
                                                                               void*),
                                   TCallBack pfnRelay, TCallBack pfnCallBack, void* pUser) {
  return RunExport(pszExport, [&]() -> int32_t {
    AdapterSlot stSlot;
    if (!Tables().RegisterStreamCallback(
            hStream, eKind, reinterpret_cast<Adapter_Relay::GenericCallBack>(pfnCallBack), pUser,
            stSlot)) {
      return CLIENT_RESULT_BAD_HANDLE;
    }
    SetHold pSet;
    if (int32_t nResult = Registry().Acquire(stSlot.nProtocol, pSet)) return nResult;
    return (pSet.get()->*pfnRegister)(AsLibraryHandle<THandle>(stSlot.nLibraryHandle),
                                      pfnCallBack != nullptr ? pfnRelay : nullptr,
                                      Adapter_Relay::HandleAsUserData(hStream));
  });
}

// The protocols of a device-wide call, in the order they are asked.
enum eDeviceSet : int32_t {
  SET_PRIVATE = PROTOCOL_INDEX_PRIVATE,
  SET_ONVIF = PROTOCOL_INDEX_ONVIF,
  SET_RTSP = PROTOCOL_INDEX_RTSP,
};

// Family 9: the operation on every present set of the list, in order, with the arguments
// unchanged. 0 whatever the sets answered; 2 when the adapter is not started.
template <std::size_t kCount, typename... TParameters, typename... TArguments>
int32_t DeviceWideOperation(const char* pszExport, const eDeviceSet (&aeOrder)[kCount],
                            int32_t (CClientProtocolBase::*pfnOperation)(TParameters...),
                            TArguments... arguments) {
  return RunExport(pszExport, [&]() -> int32_t {
    bool bStarted = false;
    for (eDeviceSet eSet : aeOrder) {
      SetHold pSet;
      int32_t nAcquired = Registry().Acquire(eSet, pSet);
      if (nAcquired == CLIENT_RESULT_NOT_STARTED) continue;
      bStarted = true;
      if (nAcquired != 0) continue;
      (pSet.get()->*pfnOperation)(arguments...);
    }
    return bStarted ? 0 : CLIENT_RESULT_NOT_STARTED;
  });
}

// Family 9 for the rows that ask one set and pass its answer on.
template <typename... TParameters, typename... TArguments>
int32_t OneSetOperation(const char* pszExport, eDeviceSet eSet,
                        int32_t (CClientProtocolBase::*pfnOperation)(TParameters...),
                        TArguments... arguments) {
  return RunExport(pszExport, [&]() -> int32_t {
    SetHold pSet;
    if (int32_t nResult = Registry().Acquire(eSet, pSet)) return nResult;
    return (pSet.get()->*pfnOperation)(arguments...);
  });
}

}  // namespace Adapter_Routing
