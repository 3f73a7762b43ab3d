#pragma once

// Maps a command id to the factory of its class: a received body names its packet by number only.
// The table does not own the factories.

#include <cstdint>

#include "IFactory.h"
#include "TValuePairTable.h"

namespace CommonKit {

template <typename I, int Capacity = 256>
class TFactoryAssemble {
 public:
  using Factory = IFactory<I>;

  TFactoryAssemble() = default;
  virtual ~TFactoryAssemble() = default;
  TFactoryAssemble(const TFactoryAssemble&) = delete;
  TFactoryAssemble& operator=(const TFactoryAssemble&) = delete;

  // 0, or 1 when the table is full.
  virtual int Register(uint32_t dwID, Factory* pFactory) { return m_table.Add(dwID, pFactory); }
  // Frees the first used entry with that id or that factory; 1 when none matches.
  virtual int UnRegister(uint32_t dwID, Factory* pFactory) {
    return m_table.Remove(dwID, pFactory);
  }
  // A new object for the id (the caller owns it); 1 and null when the id is not registered or
  // the factory yields nothing.
  virtual int Create(uint32_t dwID, I*& pObject) {
    pObject = nullptr;
    int iEntry = m_table.Find(dwID, nullptr);
    if (iEntry == TValuePairTable<Factory*, Capacity>::kNotFound) return 1;
    pObject = m_table.ValueAt(iEntry)->Create();
    return pObject != nullptr ? 0 : 1;
  }
  // Deletes through the id's factory; 1 when the id is not registered.
  virtual int Destroy(uint32_t dwID, I* pObject) {
    int iEntry = m_table.Find(dwID, nullptr);
    if (iEntry == TValuePairTable<Factory*, Capacity>::kNotFound) return 1;
    return m_table.ValueAt(iEntry)->Destroy(pObject);
  }

  int RegisteredCount() const { return m_table.UsedCount(); }

 private:
  TValuePairTable<Factory*, Capacity> m_table;
};

}  // namespace CommonKit
