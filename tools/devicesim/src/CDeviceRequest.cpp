/*
 * A request reaches its device's state and fault script through the device.
 */
#include "CDeviceRequest.h"

#include "CVirtualDevice.h"

namespace DeviceSim {

CDeviceState& CDeviceRequest::State() { return m_cDevice.State(); }

CDeviceFaultScript& CDeviceRequest::Faults() { return m_cDevice.Faults(); }

}  // namespace DeviceSim
