#pragma once

// The gst-rtsp-server test peer (tools/rtspserver/rtsp_server.py) as a child process: started with
// Debian's Python, ready once it printed "READY <port>", ended by its PID only. It also ends by
// itself when this process goes (its standard input closes, and the parent-death signal).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class CRtspServerProcess {
 public:
  CRtspServerProcess() = default;
  CRtspServerProcess(const CRtspServerProcess&) = delete;
  CRtspServerProcess& operator=(const CRtspServerProcess&) = delete;
  ~CRtspServerProcess();

  // Starts the server with the extra arguments (port 0 unless they name one); false with the
  // reason and the server's error output when it did not report ready in time. The first
  // GStreamer program after the plugins were installed builds the plugin registry, which took
  // 30 s on a loaded machine, and a start under load alone takes several seconds: the wait is
  // for the server's word, bounded only so that a server that hangs cannot hold the test.
  bool Start(const std::vector<std::string>& arguments, std::string& error,
             int timeoutMs = 180000);
  uint16_t Port() const { return m_wPort; }
  bool IsRunning() const { return m_pid > 0; }

  // A server that goes away: SIGKILL, no goodbye to its clients.
  void Kill();
  // SIGTERM, then SIGKILL when it has not ended after a few seconds.
  void Stop();

 private:
  void Reap(int signal, int graceMs);

  pid_t m_pid = -1;
  int m_nStdinFd = -1;
  int m_nStdoutFd = -1;
  uint16_t m_wPort = 0;
  std::string m_strErrorPath;
};
