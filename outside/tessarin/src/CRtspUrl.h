#pragma once

// The address a stream opens, built from the stream request: the scheme added when the request
// gives a bare address, the request's port used when the address names none, and the request's
// credentials percent-encoded into the user part. The address with credentials goes only to the
// RTSP client; logs get the one without them.

#include <string>

struct RTSPConnectPara;

class CRtspUrl {
 public:
  CRtspUrl() = default;
  CRtspUrl(const CRtspUrl&) = delete;
  CRtspUrl& operator=(const CRtspUrl&) = delete;
  // The credential-bearing text is wiped, not only freed.
  ~CRtspUrl();

  // False for a request whose address is no RTSP address: another scheme, no host, a port outside
  // 1 to 65535, or control characters or spaces (which would end up inside the RTSP requests).
  bool Build(const RTSPConnectPara& para);

  const std::string& FullUrl() const { return m_strFullUrl; }
  const std::string& LoggedUrl() const { return m_strLoggedUrl; }

 private:
  std::string m_strFullUrl;
  std::string m_strLoggedUrl;
};
