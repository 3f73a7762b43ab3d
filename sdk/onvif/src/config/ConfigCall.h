#pragma once

// What the configuration reads and writes share: one call's session and SOAP context, the request
// runner and the copy of the caller's record.

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "CClient.h"
#include "HttpDigestRetry.h"
#include "OnvifLog.h"
#include "OnvifRequests.h"

namespace CommandInfo {

// One configuration call: the session's client, the call's own SOAP context (made with Clone and
// released by the caller on every way out) and the function name its log lines carry.
struct tagConfigCall {
  Application::CClient& client;
  struct soap* pSoap;
  const char* pszFunction;
};

// Runs one ONVIF request of the call at its service address: the context passes through
// PrepareSoap first (30 s send and receive, 10 s connect time-out, the security header); a device
// that answers 401 is asked once more with HTTP Digest. A failed request is logged with the SOAP
// error and "Failed" under the call's function. 0, or 1.
template <typename TRequest>
int Send(tagConfigCall& call, int nLine, TRequest request) {
  if (call.client.PrepareSoap(call.pSoap) == nullptr) {
    ONVIF_LOG_FAILED_AS(call.pszFunction);
    return 1;
  }
  if (SoapStack::CallWithHttpDigest(call.pSoap, request) != 0) {
    Application::LogSoapError(call.pszFunction, nLine, call.pSoap);
    ONVIF_LOG_FAILED_AS(call.pszFunction);
    return 1;
  }
  return 0;
}

// A caller's record, copied out of the envelope's record area (which need not be aligned for the
// record) and, for a read, copied back on every way out: what a read filled before a failure stays
// in the record, and every field it does not fill is the caller's as it was.
template <typename TRecord>
class CRecordCopy {
  static_assert(std::is_trivially_copyable_v<TRecord>);

 public:
  // A read's record, copied back at the end.
  explicit CRecordCopy(uint8_t* pArea) : m_pWriteBack(pArea), m_pRecord(std::make_unique<TRecord>()) {
    std::memcpy(m_pRecord.get(), pArea, sizeof(TRecord));
  }
  // A write's record, only read.
  explicit CRecordCopy(const uint8_t* pArea) : m_pRecord(std::make_unique<TRecord>()) {
    std::memcpy(m_pRecord.get(), pArea, sizeof(TRecord));
  }
  ~CRecordCopy() {
    if (m_pWriteBack != nullptr) std::memcpy(m_pWriteBack, m_pRecord.get(), sizeof(TRecord));
  }
  CRecordCopy(const CRecordCopy&) = delete;
  CRecordCopy& operator=(const CRecordCopy&) = delete;

  TRecord& operator*() { return *m_pRecord; }
  TRecord* operator->() { return m_pRecord.get(); }

 private:
  uint8_t* m_pWriteBack = nullptr;
  std::unique_ptr<TRecord> m_pRecord;
};

// The channels a block's per-channel arrays hold, and how many of them the session has.
inline constexpr int kChannelEntries = 16;
inline int ChannelCount(tagConfigCall& call) {
  const int nChannels = call.client.GetChannelNum();
  return nChannels < 0 ? 0 : nChannels > kChannelEntries ? kChannelEntries : nChannels;
}

// The network interface a rule picks (reads and writes alike): the one whose token is the name;
// when none is named so, the one at the index. An interface named so is taken whole and never
// mixed with another's fields, so with "ra0" listed before "eth0" the wired part is eth0's and the
// wireless part ra0's, and a write changes the interface that the read showed. -1 when there is
// none.
template <typename TInterface>
int PickInterface(const std::vector<TInterface*>& vecInterfaces, const char* pszName,
                  std::size_t index) {
  for (std::size_t i = 0; i < vecInterfaces.size(); ++i) {
    if (vecInterfaces[i] != nullptr && vecInterfaces[i]->token == pszName) {
      return static_cast<int>(i);
    }
  }
  return index < vecInterfaces.size() && vecInterfaces[index] != nullptr ? static_cast<int>(index)
                                                                          : -1;
}

// The reads and writes by id and assist (ConfigReads.cpp, ConfigWrites.cpp): the record area holds
// at least the record the pair needs (CConfigInfo checked it). 0, 1, or 4 for a write whose
// record holds a value no device can take.
int ReadConfig(tagConfigCall& call, uint32_t dwCommand, uint32_t dwAssist, uint8_t* pRecord);
int WriteConfig(tagConfigCall& call, uint32_t dwCommand, uint32_t dwAssist, const uint8_t* pRecord);

}  // namespace CommandInfo
