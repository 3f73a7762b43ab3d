/*
 * Builds the configuration frame on the stack, loads it and blocks until it is closed; a second
 * function resets the shared configuration store.
 */
#include "ConfigurationDialog.h"

#include "CConfigFrame.h"
#include "ConfigStore.h"
#include "DVSADevice.h"
#include "ICiu.h"

namespace NvrShell {

void RunConfigurationDialog(const NCL::DVSADevice& device, QWidget* pOwner) {
  NvrConfig::CConfigFrame frame(NCL::Ciu(), device.GetHandle(), device.GetUserName(), pOwner);
  frame.setObjectName("DeviceConfigDialog");
  frame.SetDevice(&device);
  frame.LoadAll();
  frame.exec();
}

void ForgetConfiguration() { NvrConfig::CConfigStore::Instance().Reset(); }

}  // namespace NvrShell
