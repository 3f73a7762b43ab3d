#pragma once

// A reference-counted pointer whose every use is checked against a process-wide registry of live
// objects: a copy of a pointer whose object is gone, a double free or a registry that is full end
// in a QxRuntimeError instead of touching freed memory.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "QxRuntimeError.h"

namespace Technic {

struct PointerSlot {
  std::mutex mutex;
  bool bMutexValid = true;
  int64_t llReferences = 0;
  uint32_t dwIndex = 0;
  const void* pObject = nullptr;
};

class SafePointerRegistry {
 public:
  static constexpr uint32_t kGrowthSlots = 128;
  static constexpr uint32_t kGrowLimit = 20'000;  // grows only while it holds at most this many
  static constexpr uint32_t kWarnAbove = 19'000;

  SafePointerRegistry();
  ~SafePointerRegistry();
  SafePointerRegistry(const SafePointerRegistry&) = delete;
  SafePointerRegistry& operator=(const SafePointerRegistry&) = delete;

  static SafePointerRegistry& instance();

  // A slot for the object with a reference count of 1; throws "too much safe poniter" when the
  // registry is full (20,096 slots).
  PointerSlot* registerPointer(const void* pObject, const char* pszTypeName);
  // Throws "double free poniter(0x%08x)" for a slot that is not in use.
  void freeSlot(PointerSlot* pSlot, const char* pszTypeName);
  uint32_t slotCount() const;
  uint32_t usedSlots() const;

 private:
  bool isUsed(uint32_t index) const { return (m_vecBitmap[index / 32] >> (index % 32)) & 1u; }
  void grow();

  mutable std::mutex m_mutex;
  std::vector<PointerSlot*> m_vecSlots;
  std::vector<uint32_t> m_vecBitmap;
  uint32_t m_dwHint = 0;
  uint32_t m_dwUsed = 0;
};

[[noreturn]] void reportSafePointer(const char* pszTypeName, const char* pszMessage);

template <typename T>
class SafePointer {
 public:
  explicit SafePointer(T* pObject) : m_pObject(pObject) {
    if (pObject == nullptr) reportSafePointer(typeid(T).name(), "Construct from NULL original pointer");
    m_pSlot = SafePointerRegistry::instance().registerPointer(pObject, typeid(T).name());
  }
  SafePointer(const SafePointer& other) : m_pObject(other.m_pObject), m_pSlot(other.m_pSlot) { increment(); }
  SafePointer& operator=(const SafePointer& other) {
    if (other.m_pObject == nullptr) reportSafePointer(typeid(T).name(), "Assigned NULL <T>pointer");
    if (&other == this) return *this;
    SafePointer copy(other);
    release();
    m_pObject = copy.m_pObject;
    m_pSlot = copy.m_pSlot;
    copy.m_pObject = nullptr;
    copy.m_pSlot = nullptr;
    return *this;
  }
  ~SafePointer() noexcept(false) { release(); }

  T* operator->() const {
    if (m_pObject == nullptr) reportSafePointer(typeid(T).name(), "Use NULL pointer ->");
    return m_pObject;
  }
  T* get() const { return m_pObject; }
  PointerSlot* slot() const { return m_pSlot; }

 private:
  void increment() {
    if (m_pSlot == nullptr) reportSafePointer(typeid(T).name(), "Already destructed 1");
    if (!m_pSlot->bMutexValid) reportSafePointer(typeid(T).name(), "Already destructed 2");
    std::unique_lock<std::mutex> lock(m_pSlot->mutex);
    if (m_pSlot->pObject != m_pObject) throw QxRuntimeError("not valid pointer in inc_reference ");
    if (m_pSlot->llReferences == 0) {
      lock.unlock();
      reportSafePointer(typeid(T).name(), "Already destructed 3");
    }
    ++m_pSlot->llReferences;
  }
  void release() {
    if (m_pObject == nullptr || m_pSlot == nullptr) return;
    std::unique_lock<std::mutex> lock(m_pSlot->mutex);
    if (m_pSlot->pObject != m_pObject) throw QxRuntimeError("not valid pointer in dec_reference");
    if (--m_pSlot->llReferences == 0) {
      delete m_pObject;
      m_pObject = nullptr;
      // Lock order: the slot's mutex, then the registry's.
      SafePointerRegistry::instance().freeSlot(m_pSlot, typeid(T).name());
    }
    m_pObject = nullptr;
    m_pSlot = nullptr;
  }

  T* m_pObject = nullptr;
  PointerSlot* m_pSlot = nullptr;
};

}  // namespace Technic
