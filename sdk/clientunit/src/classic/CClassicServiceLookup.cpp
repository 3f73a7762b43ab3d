/*
 * Resolves a stream handle to its media resource entry and then to the client that owns it. Result
 * 1 means no entry in use matches the handle and kind; 2 means the entry's client was not found.
 */
#include "CClassicServiceLookup.h"

#include "CClientClassic.h"
#include "CClientManagerClassic.h"
#include "CGlobalObject.h"

namespace ApplicationLayer {

int FindClassicResource(uint32_t hStream, uint32_t dwKind, tagMediaResource& stEntry,
                        CClientClassic*& pClient) {
  pClient = nullptr;
  // Keeps the subtraction below from wrapping around to a huge index.
  if (hStream < CClientClassic::kHandleBase) return 1;
  CMediaResourceManager& cTable = CGlobalObject::Instance().ClassicMediaResources();
  const uint32_t dwEntry = hStream - CClientClassic::kHandleBase;
  if (!cTable.IsInUse(dwEntry) || cTable.GetMediaResource(dwEntry, stEntry) != 0 ||
      stEntry.m_dwKind != dwKind) {
    return 1;
  }
  if (CGlobalObject::Instance().ClientManagerClassic().Client(stEntry.m_dwUserHandle, pClient) !=
          0 ||
      pClient == nullptr) {
    pClient = nullptr;
    return 2;
  }
  return 0;
}

}  // namespace ApplicationLayer
