/*
 * Owns one LAN search handle of the C library: create() binds it to the listener that the search
 * table's entries call, and start() and stop() act on it.
 */
#include "VexoLanSearch.h"

#include "VexoListenerTables.h"

namespace Orvane {

std::unique_ptr<VexoLanSearch> VexoLanSearch::create(OnLanSearchListener* pListener) {
  VexoCHandle hSearch = 0;
  // A zero handle counts as failure too, so a created object starts with a usable one.
  if (vexo_cclient_LanSearchIndep_create(&hSearch, &LanSearchListenerTable(), pListener) != 0 || hSearch == 0) {
    return nullptr;
  }
  return std::unique_ptr<VexoLanSearch>(new VexoLanSearch(hSearch));
}

int32_t VexoLanSearch::start() { return vexo_cclient_LanSearchIndep_start2(m_hSearch.load(), 0, 0); }

int32_t VexoLanSearch::stop() { return vexo_cclient_LanSearchIndep_stop(m_hSearch.load()); }

void VexoLanSearch::release() {
  // Swapping in 0 first makes a second release() do nothing.
  const VexoCHandle hSearch = m_hSearch.exchange(0);
  if (hSearch != 0) vexo_cclient_LanSearchIndep_release(hSearch);
}

}  // namespace Orvane
