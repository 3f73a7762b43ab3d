// libLumiraView.so: the viewer control as a component: its class table (the control and its empty
// property page), the control's window (the pane grid widget), and the registration exports
// that record the classes with the two component categories in the user's key store.

#include <QFileDialog>
#include <QPointer>

#include <dlfcn.h>

#include "CKeyStore.h"
#include "CVideoGridWidget.h"
#include "LumiraViewMembers.h"
#include "LumiraViewRegistration.h"

namespace LumiraView {

namespace {

const Component::tagClassInfo& controlClassInfo();
const Component::tagClassInfo& pageClassInfo();

class CLumiraViewComponent : public CLumiraViewCtrl {
 public:
  CLumiraViewComponent() {
    setFolderPicker([this]() -> std::optional<std::string> {
      QString strFolder = QFileDialog::getExistingDirectory(m_pWindow.data(), QString(), QString(),
                                                            QFileDialog::ShowDirsOnly);
      if (strFolder.isEmpty()) return std::nullopt;
      return strFolder.toStdString();
    });
  }
  ~CLumiraViewComponent() override {
    setGrid(nullptr);
    delete m_pWindow.data();
  }
  const Component::tagClassInfo& ClassInfo() const override { return controlClassInfo(); }
  QWidget* CreateControlWindow(QWidget* pParent) override {
    m_pWindow = new CVideoGridWidget(pParent);
    setGrid(&m_pWindow->grid());
    QObject::connect(m_pWindow.data(), &QObject::destroyed, [this] { onWindowDestroyed(); });
    m_pWindow->show();
    return m_pWindow.data();
  }

 private:
  QPointer<CVideoGridWidget> m_pWindow;
};

// The property page has no settings: an empty page.
class CLumiraViewPropPage : public Component::IComponentObject {
 public:
  const Component::tagClassInfo& ClassInfo() const override { return pageClassInfo(); }
};

constexpr Component::tagClassInfo kClasses[] = {
    {kLumiraViewClassId, "LumiraView", kLumiraViewProgId, "LUMIRAVIEW.LumiraViewCtrl", "LumiraView Control", true,
     &Component::Create<CLumiraViewComponent>, kLumiraViewMembers, std::size(kLumiraViewMembers)},
    {kLumiraViewPropPageClassId, "LumiraViewPropPage", kLumiraViewPropPageProgId, nullptr, "LumiraView Property Page",
     false, &Component::Create<CLumiraViewPropPage>, nullptr, 0},
};
constexpr Component::tagClassTable kTable = {Component::kClassTableVersion, kClasses, std::size(kClasses)};

const Component::tagClassInfo& controlClassInfo() { return kClasses[0]; }
const Component::tagClassInfo& pageClassInfo() { return kClasses[1]; }

std::string ownPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ownPath), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

}  // namespace

}  // namespace LumiraView

KESTO_COMPONENT_CLASS_TABLE(LumiraView::kTable)

/// Registers the library's classes and marks the control safe for scripting and for
/// initialising in the user's key store. 0 (S_OK) or the failing step's HRESULT.
extern "C" __attribute__((visibility("default"))) uint32_t DllRegisterServer() {
  try {
    return LumiraView::registerServer(Settings::CKeyStore::User(), LumiraView::ownPath());
  } catch (...) {
    return LumiraView::kSelfRegClassError;
  }
}

/// Registers the native state callback of an in-process host on a control this library made: 0,
/// or -1 for an object of another class (or none) and for a control serving untrusted callers.
extern "C" __attribute__((visibility("default"))) int LumiraView_SetNativeStateCallBack(
    Component::IComponentObject* pObject, LumiraView::LumiraStateCallBack callback) {
  try {
    if (pObject == nullptr || &pObject->ClassInfo() != &LumiraView::kClasses[0]) return -1;
    return static_cast<LumiraView::CLumiraViewCtrl*>(pObject)->setNativeStateCallback(callback) ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

/// Removes the category marks and the class registrations; 0 or the failing step's HRESULT.
extern "C" __attribute__((visibility("default"))) uint32_t DllUnregisterServer() {
  try {
    return LumiraView::unregisterServer(Settings::CKeyStore::User(), LumiraView::ownPath());
  } catch (...) {
    return LumiraView::kSelfRegClassError;
  }
}
