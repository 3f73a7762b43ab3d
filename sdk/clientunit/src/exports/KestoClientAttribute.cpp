// The numbered attributes of the library (time-outs). Neither export needs a started library.

#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

// Both ends of the range are accepted, and any index between them passes too, so the attribute
// constants have to stay contiguous.
bool IsNumberedAttribute(uint32_t dwIndex) {
  return dwIndex >= KESTO_ATTRIBUTE_CONNECT_TIMEOUT && dwIndex <= KESTO_ATTRIBUTE_PROBE_TIMEOUT;
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_GetAttribute(uint32_t dwIndex, uint32_t* pdwValue) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The index is tested ahead of the pointer, so a bad index is logged with its number even when
    // pdwValue is null as well.
    if (!IsNumberedAttribute(dwIndex)) {
      frame.LogNumber(dwIndex);
      return CLIENT_RESULT_BAD_ARGUMENT;
    }
    if (pdwValue == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    return CGlobalObject::Instance().AttributeProxy().Get(dwIndex, *pdwValue);
  });
}

KESTO_EXPORT int32_t KestoClient_SetAttribute(uint32_t dwIndex, uint32_t dwValue) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (!IsNumberedAttribute(dwIndex)) {
      frame.LogNumber(dwIndex);
      return CLIENT_RESULT_BAD_ARGUMENT;
    }
    // The index is the one thing checked here; dwValue goes to the proxy as given, and the proxy's
    // result becomes the export's.
    return CGlobalObject::Instance().AttributeProxy().Set(dwIndex, dwValue);
  });
}
