// Text to dot matrix for device on-screen titles. Needs no started library.

#include "CExportFrame.h"
#include "CStringToLattice.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

KESTO_EXPORT int32_t KestoClient_StringToLattice(const char* pszText, const LatticeFont* pFont,
                                                 uint8_t* pbyBuffer, uint32_t* pdwLength,
                                                 uint32_t* pdwWidth, uint32_t* pdwHeight) {
  return RunExport(__func__, [&](const CExportFrame&) -> int {
    return System::StringToLattice(pszText, pFont, pbyBuffer, pdwLength, pdwWidth, pdwHeight);
  });
}
