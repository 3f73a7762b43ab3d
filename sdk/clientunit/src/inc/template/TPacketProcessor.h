#pragma once

// Hands a decoded packet to the handler registered for its command id, over the 256-pair table.
// Registration happens in the owner's constructor and destructor only; look-ups from receive
// threads take no lock. The processor does not own the handlers. TNames gives the function names
// of the log lines (kRegister, kUnRegister, kProcess).

#include <cstdint>

#include "SdkLog.h"
#include "TValuePairTable.h"

namespace NWCommunicationEngine {
class IPacketVisitorParameter;
}

namespace CommonKit {

template <typename TProcess, typename TPacket, typename TNames>
class TPacketProcessor {
 public:
  TPacketProcessor() = default;
  virtual ~TPacketProcessor() = default;
  TPacketProcessor(const TPacketProcessor&) = delete;
  TPacketProcessor& operator=(const TPacketProcessor&) = delete;

  // 0, or 1 (logged) when the table is full.
  virtual int Register(uint32_t dwID, TProcess* pProcess) {
    if (m_table.Add(dwID, pProcess) != 0) {
      SDK_LOG_WORD_AS(TNames::kRegister, "Failed");
      return 1;
    }
    return 0;
  }
  // Frees the first used entry with that id or that handler; 1 (logged) when none matches.
  virtual int UnRegister(uint32_t dwID, TProcess* pProcess) {
    if (m_table.Remove(dwID, pProcess) != 0) {
      SDK_LOG_WORD_AS(TNames::kUnRegister, "Failed");
      return 1;
    }
    return 0;
  }
  // Calls the id's handler and answers 0 whatever it answered (a failing handler changes nothing
  // for the session); 1 (the id logged) without one.
  virtual int Process(uint32_t dwID, NWCommunicationEngine::IPacketVisitorParameter* pParameter,
                      TPacket* pPacket) {
    int iEntry = m_table.Find(dwID, nullptr);
    if (iEntry == TValuePairTable<TProcess*>::kNotFound) {
      ::SdkLog("[Sarvik] %s %s %d %u.\n", ::SdkLogging::BaseName(__FILE__), TNames::kProcess,
               __LINE__, static_cast<unsigned>(dwID));
      return 1;
    }
    m_table.ValueAt(iEntry)->Process(pParameter, pPacket);
    return 0;
  }

 private:
  TValuePairTable<TProcess*> m_table;
};

}  // namespace CommonKit
