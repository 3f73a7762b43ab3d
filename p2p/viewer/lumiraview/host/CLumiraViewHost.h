#pragma once

// What a host program or plug-in holds of the viewer control: libLumiraView.so loaded by its path
// in the program folder, the control made by its class id with its window inside a parent widget,
// calls by dispatch id, and the native state callback registered with a C++ call (never through
// dispatch).

#include <QWidget>

#include <string>
#include <vector>

#include "CComponentLibrary.h"
#include "CVariant.h"
#include "LumiraViewModule.h"

namespace LumiraView {

class CLumiraViewHost {
 public:
  // Loads the library from the folder (the program folder when empty) and makes the control's
  // window inside the parent; false with a message when it cannot.
  bool Create(QWidget* pParent, std::string& strError, const std::string& strFolder = {});
  void Destroy();
  QWidget* Window() const { return m_pWindow; }
  bool IsCreated() const { return m_instance.Object() != nullptr; }
  // The control's answer; empty when there is no control or the call failed.
  Component::CVariant Call(int32_t nDispatchId, std::vector<Component::CVariant> vecArguments = {});
  std::string Text(int32_t nDispatchId);
  // Registers the native state callback with the control (in-process hosts only).
  bool SetNativeStateCallback(LumiraStateCallBack callback);

 private:
  Component::CComponentInstance m_instance;
  QWidget* m_pWindow = nullptr;
  using SetNativeFunction = int (*)(Component::IComponentObject*, LumiraStateCallBack);
  SetNativeFunction m_pfnSetNative = nullptr;
};

}  // namespace LumiraView
