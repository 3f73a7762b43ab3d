#pragma once

// The P2P service's values that the library wants at start: the access code of setLocalIP and the
// authorisation values of init (three texts, two numbers). They are settings of the installation,
// read from the element "P2P" of Config.xml (attributes accessCode, authText1, authText2,
// authText3, authValue1, authValue2); without them they are 0 and empty. They are never logged.

#include <cstdint>
#include <string>

namespace Orvane {

struct CP2PSettings {
  uint32_t dwAccessCode = 0;
  std::string strAuthText1;
  std::string strAuthText2;
  std::string strAuthText3;
  int32_t nAuthValue1 = 0;
  int32_t nAuthValue2 = 0;

  // The values of the file; the defaults for a missing file, element or attribute.
  static CP2PSettings Load(const std::string& strConfigXmlPath);
};

}  // namespace Orvane
