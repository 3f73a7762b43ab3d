#include "CHttpUrl.h"

#include <strings.h>
#include <cstring>

namespace ApplicationLayer {

namespace {

constexpr char kScheme[] = "http:";

// Where the authority begins: after "http:" and up to two slashes or backslashes.
std::size_t AuthorityStart(const std::string& url) {
  std::size_t position = sizeof kScheme - 1;
  for (int i = 0; i < 2 && position < url.size() && (url[position] == '/' || url[position] == '\\');
       ++i) {
    ++position;
  }
  return position;
}

std::size_t AuthorityEnd(const std::string& url, std::size_t start) {
  std::size_t end = url.find_first_of("/\\?#", start);
  return end == std::string::npos ? url.size() : end;
}

}  // namespace

int CHttpUrl::Parse(const char* pszUrl) {
  m_strHost.clear();
  m_wPort = kDefaultPort;
  m_strPath = "/";
  if (pszUrl == nullptr || strncasecmp(pszUrl, kScheme, sizeof kScheme - 1) != 0) return 1;
  const std::string url(pszUrl);
  for (unsigned char ch : url) {
    if (ch < 0x20 || ch == 0x7F) return 1;
  }
  std::size_t start = AuthorityStart(url);
  std::size_t end = AuthorityEnd(url, start);
  std::string authority = url.substr(start, end - start);
  std::size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  std::size_t colon = authority.find(':');
  std::string host = authority.substr(0, colon);
  if (host.empty()) return 1;
  if (colon != std::string::npos) {
    std::string port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
      return 1;
    unsigned long value = std::stoul(port);
    if (value == 0 || value > 65535) return 1;
    m_wPort = static_cast<uint16_t>(value);
  }
  m_strHost = host;
  std::string path;
  for (std::size_t i = end; i < url.size(); ++i) {
    char ch = url[i];
    if (ch == '\\') {
      path += '/';
    } else if (ch == ' ') {
      path += "%20";
    } else if (ch == '#') {
      break;
    } else {
      path += ch;
    }
  }
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  m_strPath = path;
  return 0;
}

std::string CHttpUrl::HostLine() const {
  return m_wPort == kDefaultPort ? m_strHost : m_strHost + ":" + std::to_string(m_wPort);
}

std::string CHttpUrl::MaskUserPart(const char* pszUrl) {
  if (pszUrl == nullptr) return std::string();
  std::string url(pszUrl);
  std::size_t start =
      strncasecmp(pszUrl, kScheme, sizeof kScheme - 1) == 0 ? AuthorityStart(url) : 0;
  std::size_t end = AuthorityEnd(url, start);
  std::size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
  if (at != std::string::npos && at >= start && at < end) url.replace(start, at - start, "***");
  return url;
}

}  // namespace ApplicationLayer
