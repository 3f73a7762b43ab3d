#pragma once

// A counted array of zeroed elements, owned by the object. Used by one thread at a time.

#include <cstdint>
#include <new>

#include "SdkLog.h"

namespace CommonKit {

template <typename T>
class TSerialArray {
 public:
  TSerialArray() = default;
  ~TSerialArray() { Uninitialize(); }
  TSerialArray(const TSerialArray&) = delete;
  TSerialArray& operator=(const TSerialArray&) = delete;

  // Frees what it held and allocates dwCount zeroed elements. 0, or 1 ("Failed") when the
  // allocation fails (the array is then empty).
  int Initialize(uint32_t dwCount) {
    Uninitialize();
    m_pData = new (std::nothrow) T[dwCount]();
    if (m_pData == nullptr) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_dwCount = dwCount;
    return 0;
  }

  void Uninitialize() {
    delete[] m_pData;
    m_pData = nullptr;
    m_dwCount = 0;
  }

  uint32_t GetCount() const { return m_dwCount; }
  T* GetData() const { return m_pData; }

 private:
  uint32_t m_dwCount = 0;
  T* m_pData = nullptr;
};

}  // namespace CommonKit
