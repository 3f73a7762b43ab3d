#pragma once

// The media descriptor factories of the library's own protocol: one per descriptor class, under
// its type id (2 live, 3 voice, 4 file upload, 5 file download, 6 transparent channel, 9 history
// stream, 10 stream transfer, 11 logo upload). The library's global object owns one, registers
// the factories when the service starts (in the order 2, 4, 5, 6, 9, 3, 10, 11) and unregisters
// them in the same order when it stops; it is then the library proxy (SetLibraryProxy) through
// which media sessions create their receive descriptor. Between start and stop the table is only
// read, so it takes no lock.
//
//   NWCommunicationEngine::IMediaPacketBase* pDepict = nullptr;
//   if (proxy.Create(NWRealStream::CMediaPacketRealStreamDepict::kTypeID, pDepict) == 0) {
//     ...
//     proxy.Destroy(kTypeID, pDepict);
//   }

#include <array>
#include <atomic>
#include <cstdint>

#include "CMediaPacketFactoryAssemble.h"
#include "CMediaPacketFileDownloadDepict.h"
#include "CMediaPacketFileUploadDepict.h"
#include "CMediaPacketHistoryStreamDepict.h"
#include "CMediaPacketLogoUploadDepict.h"
#include "CMediaPacketRealStreamDepict.h"
#include "CMediaPacketStreamTransferDepict.h"
#include "CMediaPacketTransparentChannelDepict.h"
#include "CMediaPacketVoiceStreamDepict.h"
#include "IMediaPacketBase.h"
#include "TFactory.h"

namespace NWCommunicationEngine {

class CMediaPacketProxy {
 public:
  static constexpr uint32_t kFactoryCount = 8;

  CMediaPacketProxy() = default;
  virtual ~CMediaPacketProxy() = default;
  CMediaPacketProxy(const CMediaPacketProxy&) = delete;
  CMediaPacketProxy& operator=(const CMediaPacketProxy&) = delete;

  // Neither reports a result: a step that fails is logged with its type id and the others run.
  void RegisterFactories();
  void UnRegisterFactories();

  // 0 and a new zero-filled descriptor of the id's class (the caller owns it until Destroy); 1
  // and null when the id is not registered or memory runs out.
  int Create(uint32_t dwTypeID, IMediaPacketBase*& pObject);
  // Hands the object back to its id's factory. 0; 1 when the id is not registered.
  int Destroy(uint32_t dwTypeID, IMediaPacketBase* pObject);

  CMediaPacketFactoryAssemble* GetFactory() { return &m_factory; }
  CMediaPacketProxy* GetObject() { return this; }

  // The proxy that media sessions use when none is given them; null while the library is not
  // started.
  static void SetLibraryProxy(CMediaPacketProxy* pProxy) { s_pLibraryProxy.store(pProxy); }
  static CMediaPacketProxy* GetLibraryProxy() { return s_pLibraryProxy.load(); }

 private:
  template <typename TDepict>
  using TDepictFactory = CommonKit::TFactory<TDepict, IMediaPacketBase>;

  struct tagFactoryEntry {
    uint32_t dwTypeID;
    CommonKit::IFactory<IMediaPacketBase>* pFactory;
  };
  // The factories in registration order.
  std::array<tagFactoryEntry, kFactoryCount> Entries();

  static inline std::atomic<CMediaPacketProxy*> s_pLibraryProxy{nullptr};

  CMediaPacketFactoryAssemble m_factory;
  TDepictFactory<NWRealStream::CMediaPacketRealStreamDepict> m_cRealStreamFactory;
  TDepictFactory<NWFileUpload::CMediaPacketFileUploadDepict> m_cFileUploadFactory;
  TDepictFactory<NWFileDownload::CMediaPacketFileDownloadDepict> m_cFileDownloadFactory;
  TDepictFactory<NWTransparentChannel::CMediaPacketTransparentChannelDepict>
      m_cTransparentChannelFactory;
  TDepictFactory<NWRealStream::CMediaPacketHistoryStreamDepict> m_cHistoryStreamFactory;
  TDepictFactory<NWRealStream::CMediaPacketVoiceStreamDepict> m_cVoiceStreamFactory;
  TDepictFactory<NWRealStream::CMediaPacketStreamTransferDepict> m_cStreamTransferFactory;
  TDepictFactory<NWLogoUpload::CMediaPacketLogoUploadDepict> m_cLogoUploadFactory;
};

}  // namespace NWCommunicationEngine
