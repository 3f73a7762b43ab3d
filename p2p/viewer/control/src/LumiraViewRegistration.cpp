/*
 * Writes and removes the control's registration in a key store. registerServer() creates the type
 * library key, has CComponentRegistry register the library, then writes the categories and marks
 * the control as belonging to them. unregisterServer() removes the marks, the type library key and
 * the library registration. Both return 0 or a code for the kind of step that failed.
 */
#include "LumiraViewRegistration.h"

#include "CComponentRegistry.h"
#include "CKeyStore.h"
#include "LumiraViewMembers.h"

namespace LumiraView {

namespace {

using Settings::eStoreResult;

constexpr const char* kClasses = "Software/Classes";

std::string controlKey() { return std::string(kClasses) + "/CLSID/" + Component::ClassIdToText(kLumiraViewClassId); }
// Registering and unregistering both build the path here, including the /3.0 at its end, so the
// key deleted is the one that was written.
std::string typeLibKey() {
  return std::string(kClasses) + "/TypeLib/" + Component::ClassIdToText(kLumiraViewTypeLibraryId) + "/3.0";
}

struct Category {
  const char* pszId;
  const char* pszDescription;
};
constexpr Category kCategories[] = {
    {kCategorySafeForInitialising, "Controls safely initializable from persistent data!"},
    {kCategorySafeForScripting, "Controls safely scriptable!"},
};

}  // namespace

// Stops at the first failure without undoing earlier writes: if a category fails, the type library
// key and the library registration stay in the store.
uint32_t registerServer(Settings::CKeyStore& store, const std::string& strLibraryPath) {
  if (store.CreateKey(typeLibKey()) != eStoreResult::eOk || store.SetText(typeLibKey(), "", "LumiraViewLib") != eStoreResult::eOk)
    return kSelfRegTypeLibError;
  Component::CComponentRegistry registry(store);
  if (registry.RegisterLibrary(strLibraryPath) != Component::eComponentResult::eOk) return kSelfRegClassError;
  for (const Category& category : kCategories) {
    const std::string strCategoryKey = std::string(kClasses) + "/Component Categories/" + category.pszId;
    // The description is cut to 127 characters, as the category store holds them.
    std::string strDescription = std::string(category.pszDescription).substr(0, 127);
    if (store.CreateKey(strCategoryKey) != eStoreResult::eOk ||
        store.SetText(strCategoryKey, "409", strDescription) != eStoreResult::eOk)
      return kSelfRegClassError;
    if (store.CreateKey(controlKey() + "/Implemented Categories/" + category.pszId) != eStoreResult::eOk)
      return kSelfRegClassError;
  }
  return 0;
}

uint32_t unregisterServer(Settings::CKeyStore& store, const std::string& strLibraryPath) {
  // The categories themselves stay registered; only the control's marks go.
  for (const Category& category : kCategories) store.DeleteKey(controlKey() + "/Implemented Categories/" + category.pszId);
  // Only eFailed ends the removal here; other results let it go on. The results of deleting the
  // marks above are not looked at.
  if (store.DeleteKey(typeLibKey()) == eStoreResult::eFailed) return kSelfRegTypeLibError;
  Component::CComponentRegistry registry(store);
  if (registry.UnregisterLibrary(strLibraryPath) != Component::eComponentResult::eOk) return kSelfRegClassError;
  return 0;
}

// The result of the listing is not passed on; the caller sees only the names that were added.
std::vector<std::string> implementedCategories(Settings::CKeyStore& store) {
  std::vector<std::string> vecNames;
  store.ListSubKeys(controlKey() + "/Implemented Categories", vecNames);
  return vecNames;
}

}  // namespace LumiraView
