/*
 * Loads the control's library, makes one instance of its class and asks it for a window inside the
 * host's parent widget. Calls then travel by dispatch id through Component::Invoke, while the
 * native callback goes through a function pointer looked up by name in the same library. Without
 * an instance, Call and Text give empty results and SetNativeStateCallback gives false.
 */
#include "CLumiraViewHost.h"

#include <dlfcn.h>

#include "CProgramFolder.h"
#include "ComponentDispatch.h"
#include "LumiraViewMembers.h"

namespace LumiraView {

bool CLumiraViewHost::Create(QWidget* pParent, std::string& strError, const std::string& strFolder) {
  std::string strPath = (strFolder.empty() ? KestoPlatform::CProgramFolder::Path() : strFolder) + "/libLumiraView.so";
  std::shared_ptr<Component::CComponentLibrary> pLibrary;
  if (Component::CComponentLibrary::Load(strPath, pLibrary, &strError) != Component::eComponentResult::eOk) return false;
  if (pLibrary->CreateInstance(kLumiraViewClassId, m_instance, &strError) != Component::eComponentResult::eOk)
    return false;
  // The library is loaded already; this finds its handle without loading anything.
  if (void* hLibrary = dlopen(strPath.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    m_pfnSetNative = reinterpret_cast<SetNativeFunction>(dlsym(hLibrary, "LumiraView_SetNativeStateCallBack"));
    // RTLD_NOLOAD still adds a reference to the library, and this gives back just that one.
    dlclose(hLibrary);
  }
  m_pWindow = m_instance.Object()->CreateControlWindow(pParent);
  return m_pWindow != nullptr;
}

void CLumiraViewHost::Destroy() {
  m_instance.Reset();
  m_pWindow = nullptr;
}

Component::CVariant CLumiraViewHost::Call(int32_t nDispatchId, std::vector<Component::CVariant> vecArguments) {
  Component::CVariant result;
  if (m_instance.Object() != nullptr)
    Component::Invoke(*m_instance.Object(), nDispatchId, Component::eMemberKind::eMethod, vecArguments, result);
  return result;
}

std::string CLumiraViewHost::Text(int32_t nDispatchId) {
  Component::CVariant result = Call(nDispatchId);
  // An answer of another kind becomes an empty string; nothing is converted to text.
  return result.Kind() == Component::eVariantKind::eText ? result.GetText() : std::string();
}

bool CLumiraViewHost::SetNativeStateCallback(LumiraStateCallBack callback) {
  // The export answers 0 when the control took the callback and -1 when it was refused.
  return m_pfnSetNative != nullptr && m_instance.Object() != nullptr && m_pfnSetNative(m_instance.Object(), callback) == 0;
}

}  // namespace LumiraView
