/*
 * Splits the request's address into scheme, user part, host, port and tail, checks each, and puts
 * it together again twice: with credentials and without. Build is the one entry. It empties both
 * results first, so after a false return neither holds an address. Text that carries credentials
 * goes through Wipe once it has been used, and the destructor wipes the finished address.
 */
#include "CRtspUrl.h"

#include <cstring>
#include <strings.h>

#include "Tessarin.h"

namespace {

constexpr int32_t kDefaultRtspPort = 554;

// A fixed text field read up to its terminator or its end, whichever comes first.
std::string FieldText(const char* pField, std::size_t size) {
  return std::string(pField, strnlen(pField, size));
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// The user part allows the sub-delimiters as they are, but the RTSP client splits it at the first
// ':' and the address at '@', so everything outside the unreserved set is encoded.
std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three times the input is the worst case, with every byte encoded, so the loop never
  // reallocates.
  out.reserve(text.size() * 3);
  // Read as unsigned, a byte of 0x80 or more shifts to an index of 8 to 15; a signed char could
  // index before kHex. '@' (0x40) becomes "%40".
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

bool ParsePort(const std::string& text, int32_t& port) {
  // Five digits at most keep the value at or below 99999, far from overflow. "00554" gives 554,
  // and on failure `port` keeps its old value.
  if (text.empty() || text.size() > 5) return false;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  port = value;
  return true;
}

void Wipe(std::string& text) {
  // Unlike memset, explicit_bzero is not optimised away when the text is never read again. It must
  // run before clear(), which sets the size to 0.
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace

CRtspUrl::~CRtspUrl() { Wipe(m_strFullUrl); }

bool CRtspUrl::Build(const RTSPConnectPara& para) {
  Wipe(m_strFullUrl);
  m_strLoggedUrl.clear();

  std::string text = FieldText(para.url, sizeof para.url);
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  std::string rest;
  std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string::npos) {
    rest = text;
  } else if (schemeEnd == 4 && strncasecmp(text.c_str(), "rtsp", 4) == 0) {
    rest = text.substr(7);
  } else {
    return false;
  }

  std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, authorityEnd);
  std::string tail = authorityEnd == std::string::npos ? std::string() : rest.substr(authorityEnd);

  std::string userPart;
  // The last '@' ends the user part, so "a:p@b@cam" gives user part "a:p@b" and host "cam".
  std::size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    userPart = authority.substr(0, at);
    authority.erase(0, at + 1);
  }

  std::string host;
  std::string portText;
  bool bHasPort = false;
  // An IPv6 address in brackets, which stay part of the host: "[::1]:8554" gives host "[::1]" and
  // port text "8554".
  if (!authority.empty() && authority[0] == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string::npos || close == 1) return false;
    host = authority.substr(0, close + 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return false;
      portText = authority.substr(close + 2);
      bHasPort = true;
    }
  } else {
    std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string::npos) {
      // A second colon means an IPv6 address without brackets, where host and port cannot be told
      // apart.
      if (authority.find(':', colon + 1) != std::string::npos) return false;
      portText = authority.substr(colon + 1);
      bHasPort = true;
    }
  }
  if (host.empty()) return false;

  int32_t port = kDefaultRtspPort;
  // A port named in the address must be valid, so "cam:" and "cam:0" fail. The request's port is
  // only a fallback: out of range, it is ignored and 554 stays.
  if (bHasPort) {
    if (!ParsePort(portText, port)) return false;
  } else if (para.port >= 1 && para.port <= 65535) {
    port = para.port;
  }

  std::string user = FieldText(para.user, sizeof para.user);
  std::string password = FieldText(para.password, sizeof para.password);
  // The request's credentials replace those in the address; a password without a user name is
  // ignored.
  if (!user.empty()) {
    Wipe(userPart);
    userPart = PercentEncode(user);
    if (!password.empty()) userPart += ':' + PercentEncode(password);
  }
  Wipe(password);

  std::string hostPort = host;
  if (port != kDefaultRtspPort) hostPort += ':' + std::to_string(port);

  m_strLoggedUrl = "rtsp://" + hostPort + tail;
  m_strFullUrl.reserve(8 + userPart.size() + hostPort.size() + tail.size());
  m_strFullUrl = "rtsp://";
  if (!userPart.empty()) {
    m_strFullUrl += userPart;
    m_strFullUrl += '@';
  }
  m_strFullUrl += hostPort;
  m_strFullUrl += tail;
  Wipe(userPart);
  Wipe(text);
  Wipe(rest);
  return true;
}
