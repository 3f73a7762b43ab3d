/*
 * Holds one process-wide pointer to the configuration catalogue in use; until a caller installs
 * one, lookups fall back to the standard tables.
 */
#include "CCfgCatalogue.h"

#include <atomic>

namespace CmdPacket {

namespace {

std::atomic<const tagCfgCatalogue*>& ActivePointer() {
  static std::atomic<const tagCfgCatalogue*> pActive{nullptr};
  return pActive;
}

}  // namespace

const tagCfgCatalogue& CCfgCatalogue::Standard() {
  static const tagCfgCatalogue standard{CCfgIdTable::StandardEntries(),
                                        CCfgBlockCodecs::StandardCodecs()};
  return standard;
}

const tagCfgCatalogue& CCfgCatalogue::Active() {
  const tagCfgCatalogue* pActive = ActivePointer().load(std::memory_order_acquire);
  return pActive != nullptr ? *pActive : Standard();
}

// Keeps only the address, so the catalogue must outlive every later lookup.
void CCfgCatalogue::Use(const tagCfgCatalogue& catalogue) {
  ActivePointer().store(&catalogue, std::memory_order_release);
}

}  // namespace CmdPacket
