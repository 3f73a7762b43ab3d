// The exported functions: each finds its object by handle (holding it for the call) and runs
// inside one guard, so that no exception leaves the library.

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "CVexoCChannel.h"
#include "CVexoCClient.h"
#include "CVexoCLibrary.h"
#include "CVexoCLanSearch.h"
#include "CVexoCRegistry.h"
#include "VexoCClient.h"
#include "VexoLog.h"

namespace {

using VexoC::CChannel;
using VexoC::CClient;
using VexoC::CLanSearch;
using VexoC::CRegistry;

// Built on first use, which the language makes safe against concurrent first calls. Each of the
// three registries counts from 1 on its own, so the same number can name a client, a channel and a
// search at once; a handle means something only to the functions of its kind.
CRegistry<CClient>& Clients() {
  static CRegistry<CClient> s_registry;
  return s_registry;
}
CRegistry<CChannel>& Channels() {
  static CRegistry<CChannel> s_registry;
  return s_registry;
}
CRegistry<CLanSearch>& Searches() {
  static CRegistry<CLanSearch> s_registry;
  return s_registry;
}

// A caught exception and a body that refuses its arguments both give -1; only the log line tells
// them apart. Effects the body had before it threw are not undone.
template <class F> int32_t Guard(const char* pszName, F&& fnBody) {
  try {
    return fnBody();
  } catch (...) {
    VEXO_LOG("libvexocclient", "%s failed", pszName);
    return -1;
  }
}

// The shared pointer lives until fnBody has returned, so a release on another thread meanwhile
// takes away the handle but not the object. Callers name T explicitly because it cannot be deduced
// from a lambda passed for the std::function parameter.
template <class T> int32_t WithObject(CRegistry<T>& registry, VexoCHandle hObject, const char* pszName,
                                      const std::function<int32_t(T&)>& fnBody) {
  return Guard(pszName, [&]() -> int32_t {
    std::shared_ptr<T> pObject = registry.Find(hObject);
    return pObject ? fnBody(*pObject) : -1;
  });
}

}  // namespace

int32_t VexoC::CreateClient(VexoCHandle* phClient, const VexoCClientListenerTable* pTable, void* pListener,
                            std::shared_ptr<IClock> pClock) {
  // The exported name is spelled out because __func__ would give the name of this inner function
  // in the log.
  return Guard("vexo_cclient_create", [&]() -> int32_t {
    if (phClient == nullptr) return -1;
    *phClient = Clients().Add(std::make_shared<CClient>(pTable, pListener, std::move(pClock)));
    // Add gives 0 once the numbers have run out; the new client is then freed again and the caller
    // gets -1 with a handle of 0. A client made here has no thread until it is started.
    return *phClient > 0 ? 0 : -1;
  });
}

// The caller shares ownership, so the channel stays valid for as long as the pointer is kept, even
// after its handle is released.
std::shared_ptr<CChannel> VexoC::FindChannel(VexoCHandle hChannel) { return Channels().Find(hChannel); }

KESTO_EXPORT int32_t vexo_cclient_create(VexoCHandle* phClient, const VexoCClientListenerTable* pTable,
                                         void* pListener) {
  return VexoC::CreateClient(phClient, pTable, pListener, VexoC::SteadyClock());
}

KESTO_EXPORT const char* vexo_cclient_getVexoCVersion(void) { return "1.0.0 (direct stand-in)"; }

// The day this source file was compiled, so it does not move when only other files of the library
// are rebuilt. The string is static and must not be freed.
KESTO_EXPORT const char* vexo_cclient_getVexoBuildDate(void) { return __DATE__; }

KESTO_EXPORT int32_t vexo_cclient_setLocalIP(VexoCHandle hClient, uint32_t, const char* pszAddress) {
  return WithObject<CClient>(Clients(), hClient, __func__, [&](CClient& client) {
    // A std::string cannot be built from null, so null is refused here; an empty text is accepted.
    if (pszAddress == nullptr) return -1;
    client.SetLocalAddress(pszAddress);
    return 0;
  });
}

KESTO_EXPORT int32_t vexo_cclient_init(VexoCHandle hClient, const char* pszValue1, const char* pszValue2,
                                       const char* pszValue3, int32_t nValue4, int32_t nValue5) {
  return WithObject<CClient>(Clients(), hClient, __func__, [&](CClient& client) {
    // A missing text counts as an empty one, so null does not make the call fail.
    auto text = [](const char* psz) { return std::string(psz != nullptr ? psz : ""); };
    return client.SetAuthorisation({text(pszValue1), text(pszValue2), text(pszValue3)}, nValue4, nValue5) ? 0 : -1;
  });
}

// Replaces only the pointer handed to the callback; the function table stays the one given at
// creation. Null silences the status reports.
KESTO_EXPORT int32_t vexo_cclient_setStatusChangedListener(VexoCHandle hClient, void* pListener) {
  return WithObject<CClient>(Clients(), hClient, __func__, [&](CClient& client) {
    client.SetStatusListener(pListener);
    return 0;
  });
}

// Does not wake the client's thread: switching on takes effect at its next pass, and has no
// visible effect before the client is started.
KESTO_EXPORT int32_t vexo_cclient_setStatusAutoUpdate(VexoCHandle hClient, int32_t nOn) {
  return WithObject<CClient>(Clients(), hClient, __func__, [&](CClient& client) {
    client.SetStatusAutoUpdate(nOn != 0);
    return 0;
  });
}

KESTO_EXPORT int32_t vexo_cclient_start(VexoCHandle hClient) {
  return WithObject<CClient>(Clients(), hClient, __func__,
                             [](CClient& client) { return client.Start() ? 0 : -1; });
}

KESTO_EXPORT int32_t vexo_cclient_addGID(VexoCHandle hClient, const char* pszDeviceId) {
  return WithObject<CClient>(Clients(), hClient, __func__, [&](CClient& client) {
    // An empty identifier is refused like null. One that was already added gives 0 and changes
    // nothing.
    if (pszDeviceId == nullptr || *pszDeviceId == '\0') return -1;
    client.AddDeviceId(pszDeviceId);
    return 0;
  });
}

KESTO_EXPORT int32_t vexo_cclient_release(VexoCHandle hClient) {
  return Guard(__func__, [&]() -> int32_t {
    // The handle goes first, so no new call can find the client while its thread is being stopped.
    // Channels made from this client still hold the object, but nobody watches their links from
    // then on. A second release finds nothing and gives -1.
    std::shared_ptr<CClient> pClient = Clients().Remove(hClient);
    if (!pClient) return -1;
    pClient->Stop();
    return 0;
  });
}

KESTO_EXPORT int32_t vexo_cclient_LanSearchIndep_create(VexoCHandle* phSearch,
                                                        const VexoCLanSearchListenerTable* pTable,
                                                        void* pListener) {
  return Guard(__func__, [&]() -> int32_t {
    if (phSearch == nullptr) return -1;
    *phSearch = Searches().Add(std::make_shared<CLanSearch>(pTable, pListener));
    return *phSearch > 0 ? 0 : -1;
  });
}

// The two unnamed numbers are not used. Starting again while a search runs cuts that one short and
// opens a new window.
KESTO_EXPORT int32_t vexo_cclient_LanSearchIndep_start2(VexoCHandle hSearch, int32_t, int32_t) {
  return WithObject<CLanSearch>(Searches(), hSearch, __func__,
                                [](CLanSearch& search) { return search.Start(); });
}

KESTO_EXPORT int32_t vexo_cclient_LanSearchIndep_stop(VexoCHandle hSearch) {
  return WithObject<CLanSearch>(Searches(), hSearch, __func__, [](CLanSearch& search) {
    search.Stop();
    return 0;
  });
}

KESTO_EXPORT int32_t vexo_cclient_LanSearchIndep_release(VexoCHandle hSearch) {
  return Guard(__func__, [&]() -> int32_t {
    std::shared_ptr<CLanSearch> pSearch = Searches().Remove(hSearch);
    if (!pSearch) return -1;
    // Stopped explicitly rather than left to the destructor: another call may still hold the
    // object, and the listener must get no more calls once this function has returned.
    pSearch->Stop();
    return 0;
  });
}

KESTO_EXPORT int32_t vexo_cclient_vexochannel_create(VexoCHandle* phChannel, VexoCHandle hClient,
                                                     const VexoCChannelListenerTable* pTable,
                                                     void* pListener) {
  return Guard(__func__, [&]() -> int32_t {
    if (phChannel == nullptr) return -1;
    std::shared_ptr<CClient> pClient = Clients().Find(hClient);
    if (!pClient) return -1;
    // The channel owns a share of its client, while the client keeps only a weak pointer to the
    // channel. A strong one there would form a cycle, and neither would ever be freed.
    auto pChannel = std::make_shared<CChannel>(pClient, pTable, pListener);
    *phChannel = Channels().Add(pChannel);
    // Checked before AddChannel, so a channel that got no handle is not put on the client's list.
    if (*phChannel <= 0) return -1;
    pClient->AddChannel(pChannel);
    return 0;
  });
}

KESTO_EXPORT int32_t vexo_cclient_vexochannel_setMetaData(VexoCHandle hChannel, const char* pszDeviceId,
                                                          const char* pszUserName,
                                                          const char* pszPassword, int32_t nChannel,
                                                          int32_t nMode, int32_t) {
  return WithObject<CChannel>(Channels(), hChannel, __func__, [&](CChannel& channel) {
    return channel.SetMetaData(pszDeviceId, pszUserName, pszPassword, nChannel, nMode);
  });
}

KESTO_EXPORT int32_t vexo_cclient_vexochannel_start(VexoCHandle hChannel) {
  return WithObject<CChannel>(Channels(), hChannel, __func__,
                              [](CChannel& channel) { return channel.Start(); });
}

KESTO_EXPORT int32_t vexo_cclient_vexochannel_stop(VexoCHandle hChannel) {
  return WithObject<CChannel>(Channels(), hChannel, __func__,
                              [](CChannel& channel) { return channel.Stop(); });
}

KESTO_EXPORT int32_t vexo_cclient_vexochannel_release(VexoCHandle hChannel) {
  return Guard(__func__, [&]() -> int32_t {
    // Unlike a stop, which leaves the handle usable for another start, this takes the handle away
    // first. The result of Stop is not passed on, so releasing a channel that was open under its
    // handle gives 0 whatever Stop returns.
    std::shared_ptr<CChannel> pChannel = Channels().Remove(hChannel);
    if (!pChannel) return -1;
    pChannel->Stop();
    return 0;
  });
}

KESTO_EXPORT int32_t vexo_cclient_vexochannel_sendPTZCmd(VexoCHandle hChannel, int32_t nCommand,
                                                         int32_t nSpeed) {
  return WithObject<CChannel>(Channels(), hChannel, __func__,
                              [&](CChannel& channel) { return channel.SendPtz(nCommand, nSpeed); });
}

KESTO_EXPORT int32_t vexo_cclient_vexochannel_searchRemoteFile(
    VexoCHandle hChannel, uint32_t dwMaskLow, uint32_t, int32_t nType, int32_t nStartYear,
    int32_t nStartMonth, int32_t nStartDay, int32_t nStartHour, int32_t nStartMinute,
    int32_t nStartSecond, int32_t nEndYear, int32_t nEndMonth, int32_t nEndDay, int32_t nEndHour,
    int32_t nEndMinute, int32_t nEndSecond) {
  return WithObject<CChannel>(Channels(), hChannel, __func__, [&](CChannel& channel) {
    // The values are matched by position, so their order must follow the members of
    // VexoRecordTime; the leading 0 fills its first member. The unnamed number after dwMaskLow is
    // not passed on.
    const VexoRecordTime stStart{0, nStartYear, nStartMonth, nStartDay, nStartHour, nStartMinute, nStartSecond};
    const VexoRecordTime stEnd{0, nEndYear, nEndMonth, nEndDay, nEndHour, nEndMinute, nEndSecond};
    return channel.SearchFiles(dwMaskLow, nType, stStart, stEnd);
  });
}

KESTO_EXPORT int32_t vexo_cclient_vexochannel_remoteFileRequest(VexoCHandle hChannel,
                                                                const char* pszName) {
  return WithObject<CChannel>(Channels(), hChannel, __func__,
                              [&](CChannel& channel) { return channel.RequestFile(pszName); });
}

KESTO_EXPORT int32_t vexo_cclient_vexochannel_remoteFileCtrlRequest(VexoCHandle hChannel, int32_t nCode,
                                                                    int32_t a, int32_t, int32_t c) {
  // The unnamed number between a and c is dropped: a call with 1, 2, 3 after the code reaches
  // ControlFile as 1 and 3.
  return WithObject<CChannel>(Channels(), hChannel, __func__,
                              [&](CChannel& channel) { return channel.ControlFile(nCode, a, c); });
}
