#include "CProtocolSetOnvif.h"

#include <cstring>

#include "AdapterLog.h"

namespace Adapter_ProtocolSet {

std::string CProtocolSetOnvif::ExportName(const char* pszOperation) const {
  if (std::strcmp(pszOperation, "DeviceProbeExStart") == 0) return "OnvifClient_DeviceProbeStart";
  if (std::strcmp(pszOperation, "RegisterDetectOver") == 0) return "RegisterDetectOver";
  return CBoundProtocolSet::ExportName(pszOperation);
}

void CProtocolSetOnvif::OnOpened() { AdapterLog("CProtocolSetOnvif OPEN"); }

}  // namespace Adapter_ProtocolSet
