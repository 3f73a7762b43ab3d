// Text to dot matrix for device on-screen titles. Needs no started library.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

KESTO_EXPORT int32_t KestoClient_StringToLattice(const char* pszText, const LatticeFont* pFont,
                                                 uint8_t* pbyBuffer, uint32_t* pdwLength,
                                                 [[maybe_unused]] uint32_t* pdwWidth,
                                                 [[maybe_unused]] uint32_t* pdwHeight) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (pszText == nullptr || pFont == nullptr || pbyBuffer == nullptr || pdwLength == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The text renderer does not run in this build; the lattice fails as a failed drawing does.
    return frame.NotRunning(CLIENT_RESULT_FAILED);
  });
}
