#pragma once

// The start of a device probe, which every probe export of both builds runs with its own callback
// and request: the library started, a port range of ports from 1000 up (first not above last),
// the multicast probe created on the group and its request sent to port 8060, then the broadcast
// probe and its request to every port of the range. 0; 1 when a probe cannot be created (one
// already runs) or a request cannot be sent, with nothing left open; 2; 4.

#include "CPartnerProbe.h"

namespace ApplicationLayer {

int StartDeviceProbe(const char* pszExportName, const ProbePortRange* pPorts,
                     const CPartnerProbe::tagCallBacks& stCallBacks, bool bSecondIP);

}  // namespace ApplicationLayer
