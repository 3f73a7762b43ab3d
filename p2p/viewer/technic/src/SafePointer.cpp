/*
 * Hands out numbered slots that record an object's address and a reference count, using a bitmap
 * with one bit per slot to find free ones. registerPointer() sets a bit and freeSlot() clears it,
 * both under m_mutex; when no slot suits, the registry grows. Slots are allocated one by one and
 * live as long as the registry, so a PointerSlot pointer stays valid when the vector is
 * reallocated.
 */
#include "SafePointer.h"

namespace Technic {

void reportSafePointer(const char* pszTypeName, const char* pszMessage) {
  std::string strText = std::string("SafePointer Report:") + pszTypeName + " " + pszMessage;
  // Printed before the throw, so the text is seen even if a caller swallows the exception.
  std::printf("%s\n", strText.c_str());
  throw QxRuntimeError(strText);
}

SafePointerRegistry::SafePointerRegistry() { grow(); }

SafePointerRegistry::~SafePointerRegistry() {
  // Frees the slots, not the objects they point to.
  for (PointerSlot* pSlot : m_vecSlots) delete pSlot;
}

SafePointerRegistry& SafePointerRegistry::instance() {
  static SafePointerRegistry registry;
  return registry;
}

// Callers hold m_mutex, except the constructor, where no other thread can know the registry yet.
void SafePointerRegistry::grow() {
  uint32_t first = static_cast<uint32_t>(m_vecSlots.size());
  for (uint32_t i = 0; i < kGrowthSlots; ++i) {
    auto* pSlot = new PointerSlot;
    pSlot->dwIndex = first + i;
    m_vecSlots.push_back(pSlot);
  }
  // One 32-bit word covers 32 slots, so the growth step has to be a multiple of 32 for each slot
  // to have its bit.
  m_vecBitmap.resize(m_vecSlots.size() / 32, 0);
}

uint32_t SafePointerRegistry::slotCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<uint32_t>(m_vecSlots.size());
}

uint32_t SafePointerRegistry::usedSlots() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_dwUsed;
}

PointerSlot* SafePointerRegistry::registerPointer(const void* pObject, const char* pszTypeName) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (true) {
    const uint32_t words = static_cast<uint32_t>(m_vecBitmap.size());
    const uint32_t hintWord = m_dwHint / 32;
    int64_t found = -1;
    // The hint's word (without the hint itself), the words after it, then the words before it.
    for (uint32_t step = 0; step < words && found < 0; ++step) {
      uint32_t word = (hintWord + step) % words;
      if (m_vecBitmap[word] == 0xFFFFFFFFu) continue;
      for (uint32_t bit = 0; bit < 32; ++bit) {
        uint32_t index = word * 32 + bit;
        // The hint is the slot freed last, and it is passed over so that it isn't reused at once.
        // After slot 70 is freed, the search starts in word 2 at slot 64 and skips 70. If the hint
        // is the one free slot, the registry grows.
        if (index == m_dwHint || isUsed(index)) continue;
        found = index;
        break;
      }
    }
    if (found >= 0) {
      auto index = static_cast<uint32_t>(found);
      m_vecBitmap[index / 32] |= 1u << (index % 32);
      PointerSlot* pSlot = m_vecSlots[index];
      pSlot->llReferences = 1;
      pSlot->pObject = pObject;
      ++m_dwUsed;
      if (m_vecSlots.size() > kWarnAbove) {
        std::printf("Warning:too many SafePointer! new %s, pointer = 0x%08llx, current SafePointor total num = %d\n",
                    pszTypeName, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pObject)),
                    static_cast<int>(m_vecSlots.size()));
      }
      return pSlot;
    }
    if (m_vecSlots.size() > kGrowLimit) {
      lock.unlock();
      throw QxRuntimeError("too much safe poniter");
    }
    grow();
  }
}

void SafePointerRegistry::freeSlot(PointerSlot* pSlot, const char* pszTypeName) {
  std::unique_lock<std::mutex> lock(m_mutex);
  uint32_t index = pSlot->dwIndex;
  // A clear bit means that the slot has already been given back.
  if (index >= m_vecSlots.size() || !isUsed(index)) {
    char acText[64];
    std::snprintf(acText, sizeof acText, "double free poniter(0x%08llx)",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pSlot->pObject)));
    lock.unlock();
    throw QxRuntimeError(acText);
  }
  m_vecBitmap[index / 32] &= ~(1u << (index % 32));
  m_dwHint = index;
  --m_dwUsed;
  if (m_vecSlots.size() > kWarnAbove) {
    std::printf("Warning:too many SafePointer! delete %s, pointer = 0x%08llx, current SafePointor total num = %d\n",
                pszTypeName, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pSlot->pObject)),
                static_cast<int>(m_vecSlots.size()));
  }
  pSlot->pObject = nullptr;
}

}  // namespace Technic
