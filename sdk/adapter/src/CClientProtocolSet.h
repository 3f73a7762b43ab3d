#pragma once

// The registry of protocol sets, indexed by ProtocolIndex, and the IProtocol that every started
// library is handed. Brevan_Start creates the sets (private, ONVIF, RTSP), starts their libraries
// (ONVIF, private, RTSP) and hands each library whose start answered 0 this interface;
// Brevan_Stop stops them (ONVIF, private, RTSP) and frees the sets. The libraries stay loaded.
//
// Start and stop run one at a time. A call routed through a set holds the set for its length, so
// a stop on another thread never frees a set under a running call; calls that arrive after the
// stop find no set and answer 2.

#include <cstdint>
#include <memory>
#include <mutex>

#include "CClientProtocolBase.h"
#include "IProtocol.h"

namespace Adapter_ProtocolSet {

class CClientProtocolSet final : public IProtocol {
 public:
  static constexpr int32_t kProtocolCount = 3;

  // Built on first use and never destroyed: libraries keep this interface for their lifetime.
  static CClientProtocolSet& Instance();

  CClientProtocolSet() = default;
  CClientProtocolSet(const CClientProtocolSet&) = delete;
  CClientProtocolSet& operator=(const CClientProtocolSet&) = delete;

  // Brevan_Start and Brevan_Stop; both answer 0.
  int32_t Start();
  int32_t Stop();

  // The set for one call: 0 with the set held, 2 before start or after stop, 4 for an index
  // other than 0, 1 or 2, 1 when the protocol's library is absent or did not start.
  int32_t Acquire(int32_t nProtocol, std::shared_ptr<CClientProtocolBase>& pSet) const;

  // IProtocol: the chosen set's operation with the caller's arguments, no handle mapping.
  int32_t Start(int32_t nProtocol) override;
  int32_t Stop(int32_t nProtocol) override;
  int32_t UserLogin(int32_t* phUser, const UserLoginPara* pPara, int32_t nProtocol) override;
  int32_t UserLogout(int32_t hUser, int32_t nProtocol) override;
  int32_t RealStreamConnect(int32_t* phStream, uint32_t hUser, const StreamConnectPara* pPara,
                            int32_t nProtocol) override;
  int32_t RealStreamDisconnect(uint32_t hStream, int32_t nProtocol) override;
  int32_t StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser,
                        int32_t nProtocol) override;
  int32_t StreamMediaControl(uint32_t hStream, uint32_t dwCommand, int32_t nProtocol) override;
  int32_t SubscribeEvent(int32_t hUser, uint32_t dwEventMask, EventCallBack pfnCallBack,
                         void* pUser, int32_t nProtocol) override;

 private:
  static constexpr int32_t kStateNotCreated = 1;
  static constexpr int32_t kStateCreated = 2;

  // Creates the set of an index and loads its library: 0 (also when the library is missing, which
  // leaves the set absent), 4 for a null name, 13 when the set was created already.
  int InsertProtocol(int32_t nIndex, const char* pszLibraryName);
  // A set whose library did not start is taken out of the registry.
  void RemoveSet(int32_t nIndex);

  std::mutex m_lifecycleLock;     // one Start or Stop at a time
  mutable std::mutex m_setsLock;  // the fields below
  bool m_bStarted = false;
  int32_t m_anState[kProtocolCount] = {kStateNotCreated, kStateNotCreated, kStateNotCreated};
  std::shared_ptr<CClientProtocolBase> m_apSet[kProtocolCount];
};

}  // namespace Adapter_ProtocolSet
