/*
 * Supplies the login name and password to start from, and keeps the automatic time adjustment
 * switch, all in the user's key store. ReadLoginDefaults begins with built-in values and replaces
 * each one only when a stored value can be read.
 */
#include "LoginDefaults.h"

#include "CKeyStore.h"
#include "CSecretBox.h"

namespace CameraShell {

namespace {
constexpr const char* kCorvixKey = "SOFTWARE/Corvix";
constexpr const char* kQuillonKey = "SOFTWARE/Corvix/Quillon";
constexpr const char* kUserValue = "LoginUser";
constexpr const char* kPasswordValue = "LoginPassword";
constexpr const char* kAutoAdjustValue = "AutoAdjustTimeState";
// The camera's factory account: the setting's defaults.
constexpr const char* kDefaultUser = "admin";
constexpr const char* kDefaultPassword = "480372";
}  // namespace

tagLoginDefaults ReadLoginDefaults() {
  tagLoginDefaults stDefaults{kDefaultUser, kDefaultPassword};
  Settings::CKeyStore& store = Settings::CKeyStore::User();
  std::string strText;
  // Name and password are replaced independently, so a stored name can go with the built-in
  // password.
  if (store.GetText(kQuillonKey, kUserValue, strText) == Settings::eStoreResult::eOk) stDefaults.strUser = strText;
  std::string strStored;
  if (store.GetText(kQuillonKey, kPasswordValue, strStored) != Settings::eStoreResult::eOk) return stDefaults;
  KestoPlatform::CSecretBox box;
  std::string strPlain;
  switch (box.Open(strStored, strPlain)) {
    case KestoPlatform::CSecretBox::eOpenResult::eOpened:
      stDefaults.strPassword = strPlain;
      break;
    case KestoPlatform::CSecretBox::eOpenResult::eNotSealed: {
      // A clear text is used once and stored sealed from now on.
      stDefaults.strPassword = strStored;
      std::string strSealed;
      // If sealing fails the stored value stays as it is, and the next read tries again.
      if (box.Seal(strStored, strSealed)) store.SetText(kQuillonKey, kPasswordValue, strSealed);
      break;
    }
    case KestoPlatform::CSecretBox::eOpenResult::eForeign:
      break;  // another user's or a damaged value: the default stays
  }
  return stDefaults;
}

void ReadAutoAdjustTimeState(bool& bOn) {
  std::string strText;
  if (Settings::CKeyStore::User().GetText(kCorvixKey, kAutoAdjustValue, strText) != Settings::eStoreResult::eOk) {
    // bOn keeps the caller's value, so the caller must set its default beforehand.
    return;
  }
  // Only the exact text "TRUE" counts as on; "true" or "1" switches it off.
  bOn = strText == "TRUE";
}

void WriteAutoAdjustTimeState(bool bOn) {
  Settings::CKeyStore::User().SetText(kCorvixKey, kAutoAdjustValue, bOn ? "TRUE" : "FALSE");
}

}  // namespace CameraShell
