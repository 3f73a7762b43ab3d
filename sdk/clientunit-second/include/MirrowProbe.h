#ifndef MIRROW_PROBE_H
#define MIRROW_PROBE_H

/* Mirrow's own probe kinds (included by Mirrow.h). */

#include <stdint.h>

#include "ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/// Starts the extended probe (one probe of any kind runs at a time): the request to port 8060 of
/// the group 239.239.239.51 and to every port of the range by broadcast. Each reply reaches the
/// callback as its 212-byte record, on a probe's receive thread. Ends with
/// KestoClient_DeviceProbeStop. Returns 0, 1 when a probe runs or cannot be made, 2, or 4 for a
/// null argument or a range that is reversed or below port 1000.
int32_t KestoClient_DeviceProbeExStart(const ProbePortRange* pPorts,
                                       DeviceProbeExCallBack pfnCallBack);

/// The same with the second-IP request: each device's answer reaches the callback as its 64-byte
/// second IPv4 configuration.
int32_t KestoClient_DeviceProbe2ndIPStart(const ProbePortRange* pPorts,
                                          DeviceProbe2ndIPCallBack pfnCallBack);

/// Sends a second IPv4 configuration to the device with the 6-byte hardware address on one port,
/// through both probes of a running probe. Returns the broadcast probe's result: 0 sent, 1 not
/// sent, 4 no probe runs (or a port outside 1 to 65535); 2; 4 for a null pointer.
int32_t KestoClient_DeviceProbeSetDeviceConfig2ndIP(const uint8_t* pbyMacAddress, int32_t nPort,
                                                    const DeviceProbe2ndIPInfo* pInfo);

#ifdef __cplusplus
}
#endif

#endif /* MIRROW_PROBE_H */
