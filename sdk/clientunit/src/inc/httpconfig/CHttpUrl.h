#pragma once

// An "http:" address taken apart for a plain HTTP/1.0 request: host, port (80 when none is
// given) and path. Both "http://" and the backslash form "http:\" are read. IPv4 hosts and host
// names only.

#include <cstdint>
#include <string>

namespace ApplicationLayer {

class CHttpUrl {
 public:
  static constexpr uint16_t kDefaultPort = 80;

  // 0, or 1 for another scheme, an empty host, a port outside 1 to 65535, or a control
  // character anywhere (it could end the request line early). A space in the path is sent as
  // "%20". A user part ("user:password@") is recognised and never sent or logged.
  int Parse(const char* pszUrl);

  const std::string& Host() const { return m_strHost; }
  uint16_t Port() const { return m_wPort; }
  // Begins with "/".
  const std::string& Path() const { return m_strPath; }
  // The value of the request's Host line: the host, and the port when it is not 80.
  std::string HostLine() const;

  // The address as it may be logged: a user part is replaced by "***".
  static std::string MaskUserPart(const char* pszUrl);

 private:
  std::string m_strHost;
  uint16_t m_wPort = kDefaultPort;
  std::string m_strPath = "/";
};

}  // namespace ApplicationLayer
