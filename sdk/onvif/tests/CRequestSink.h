#pragma once

// A TCP peer on 127.0.0.1 that keeps the bytes of every HTTP request sent to it and answers
// nothing: each connection is read until the SOAP envelope ends (or the client goes) and then
// closed, so the client's request fails after it was sent whole.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CRequestSink {
 public:
  CRequestSink();
  ~CRequestSink();
  CRequestSink(const CRequestSink&) = delete;
  CRequestSink& operator=(const CRequestSink&) = delete;

  uint16_t Port() const { return m_wPort; }
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(m_wPort) + "/onvif/device_service";
  }
  // The requests received so far (HTTP header and body as they came).
  std::vector<std::string> Requests() const;
  // Waits until this many requests are complete; false after the time-out.
  bool WaitForRequests(std::size_t count, int timeoutMs = 60000) const;

 private:
  void AcceptLoop();

  int m_hListen = -1;
  uint16_t m_wPort = 0;
  std::atomic<bool> m_bStopping{false};
  std::thread m_thread;
  mutable std::mutex m_lock;
  std::vector<std::string> m_vecRequests;
};

// The body of an HTTP request (after the blank line), and whether its Content-Length matches it.
std::string HttpBody(const std::string& strRequest, bool& bLengthMatches);
// The text from the first "<tag" to the end of the first "</tag>".
std::string ElementText(const std::string& strText, const std::string& strTag);
