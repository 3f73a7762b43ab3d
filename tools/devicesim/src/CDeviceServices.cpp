/*
 * Builds a new device's services by expanding one list twice, first into declarations of the Make
 * functions, then into calls whose results are stored in the list's order.
 */
#include <memory>
#include <vector>

#include "CVirtualDevice.h"
#include "DeviceServiceList.h"
#include "IDeviceService.h"

namespace DeviceSim {

#define DEVICESIM_DECLARE_SERVICE(klass) std::unique_ptr<IDeviceService> Make##klass();
DEVICESIM_SERVICE_LIST(DEVICESIM_DECLARE_SERVICE)
#undef DEVICESIM_DECLARE_SERVICE

std::vector<std::unique_ptr<IDeviceService>> MakeDeviceServices() {
  std::vector<std::unique_ptr<IDeviceService>> vecServices;
#define DEVICESIM_MAKE_SERVICE(klass) vecServices.push_back(Make##klass());
  DEVICESIM_SERVICE_LIST(DEVICESIM_MAKE_SERVICE)
#undef DEVICESIM_MAKE_SERVICE
  return vecServices;
}

}  // namespace DeviceSim
