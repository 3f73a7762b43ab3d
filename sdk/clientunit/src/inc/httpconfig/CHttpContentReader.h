#pragma once

// The library's HTTP content reader: a minimal HTTP/1.0 GET on the socket facade that returns the
// start of a page. Blocks the calling thread; keeps no state between calls.
//
// Results: 0; 7 when no socket can be made; 29 when the page cannot be had: the address does not
// parse or resolve, the connection is refused or not made within the time-out, the answer is not
// a success (2xx) status, its header is longer than 8192 bytes, or the answer is not complete
// within the time-out. Each failure writes one line; an answer that the time-out ended names it
// ("Failed:110 timeout:<ms>ms").

#include <cstdint>

namespace ApplicationLayer {

class CHttpContentReader {
 public:
  static constexpr const char* kAgent = "HTTP Downloader";
  // The most header bytes read before the answer is given up as malformed.
  static constexpr uint32_t kMaxHeaderBytes = 8192;
  // The time-out that a time-out of 0 stands for.
  static constexpr uint32_t kDefaultTimeoutMs = 10000;
  static constexpr int kResultNoSocket = 7;
  static constexpr int kResultNoPage = 29;

  // Fetches the page at the URL and keeps at most dwCapacity - 1 bytes of its body in pBuffer,
  // terminated; a longer page is cut there. The connect may take up to dwConnectTimeoutMs (0: up
  // to dwTimeoutMs), and then the whole answer up to dwTimeoutMs.
  int GetHttpContent(const char* pszUrl, char* pBuffer, uint32_t dwCapacity, uint32_t& dwRead,
                     uint32_t dwTimeoutMs, uint32_t dwConnectTimeoutMs = 0);
};

}  // namespace ApplicationLayer
