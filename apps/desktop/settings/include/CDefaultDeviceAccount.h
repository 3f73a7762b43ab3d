#pragma once

// The default device account: the user name "admin" and the default device password, used
// wherever the program fills in an account it was not given (discovery checks, quick add). The
// password is a setting of its own, config/DefaultDeviceAccount.xml
//   <DefaultDeviceAccount password="..."/>
// stored sealed (KestoPlatform::CSecretBox) like the device passwords. Without the file or the
// attribute the password is the setting's default, "480372". A clear value (written by hand) is
// used as it is; a sealed value this user's key does not open gives the default. The password is
// never logged.

#include <string>

#include "CRuntimeSettings.h"
#include "CSecretBox.h"

namespace Orvane {

class CDefaultDeviceAccount {
 public:
  static constexpr const char* kUser = "admin";
  static constexpr const char* kDefaultPassword = CRuntimeSettings::kDefaultDevicePassword;
  static constexpr const char* kFileName = "DefaultDeviceAccount.xml";

  static std::string ReadPassword(const std::string& strPath, KestoPlatform::CSecretBox& secrets);
  // Writes the file with the password sealed; false when it cannot be sealed or written (a
  // password is never written in clear).
  static bool WritePassword(const std::string& strPath, const std::string& strPassword,
                            KestoPlatform::CSecretBox& secrets);
};

}  // namespace Orvane
