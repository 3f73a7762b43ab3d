#pragma once

// The remote configuration dialog of a logged-in device, as the shell opens it: modal from
// ShowDialog, modeless from the main view's tool bar (CMainViewWidget). The settings blocks it
// reads hold passwords; ForgetConfiguration wipes them at logout and when the module stops.

class QWidget;

namespace NCL {
class DVSADevice;
}

namespace NvrShell {

// Runs the configuration frame of the device modally over the owner; returns when it closes.
void RunConfigurationDialog(const NCL::DVSADevice& device, QWidget* pOwner);

// Every copy of the configuration store back to zero.
void ForgetConfiguration();

}  // namespace NvrShell
