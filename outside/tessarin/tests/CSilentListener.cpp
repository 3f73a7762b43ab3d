/*
 * Accepts TCP connections on loopback and holds them open without reading or writing. Start sets
 * up the socket and the wake pipe before it launches the thread that executes Run. Run records
 * each connection under m_lock and signals m_accepted, which WaitForAccepted sleeps on. Stop wakes
 * and joins the thread before it closes any descriptor.
 */
#include "CSilentListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

CSilentListener::~CSilentListener() { Stop(); }

bool CSilentListener::Start(uint16_t wPort) {
  Stop();
  m_nListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_nListenFd < 0) return false;
  int on = 1;
  // Lets a fixed port be bound again while connections from an earlier run are still in TIME_WAIT.
  setsockopt(m_nListenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(wPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // getsockname follows bind because with port 0 the kernel's choice is known only then. Any
  // failure goes through Stop, which closes whatever was opened so far.
  if (bind(m_nListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_nListenFd, 16) != 0 ||
      getsockname(m_nListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(m_anWakePipe, O_CLOEXEC) != 0) {
    Stop();
    return false;
  }
  m_wPort = ntohs(address.sin_port);
  m_thread = std::thread([this] { Run(); });
  return true;
}

void CSilentListener::Run() {
  while (true) {
    pollfd descriptors[2] = {{m_nListenFd, POLLIN, 0}, {m_anWakePipe[0], POLLIN, 0}};
    if (poll(descriptors, 2, -1) < 0) continue;
    // Checked before the listening socket, so a stop request wins over connections still waiting.
    if (descriptors[1].revents != 0) return;
    if (descriptors[0].revents & POLLIN) {
      int connection = accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      std::lock_guard<std::mutex> guard(m_lock);
      m_connections.push_back(connection);
      ++m_nAccepted;
      m_accepted.notify_all();
    }
  }
}

// Counts acceptances since Start, including connections the peer has closed meanwhile.
bool CSilentListener::WaitForAccepted(int count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_accepted.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return m_nAccepted >= count; });
}

void CSilentListener::Stop() {
  if (m_thread.joinable()) {
    char byte = 1;
    if (write(m_anWakePipe[1], &byte, 1) < 0) {
      // The pipe cannot be full: one byte, written once.
    }
    // Run uses the descriptors without a lock, so they may be closed only after the thread has
    // ended.
    m_thread.join();
  }
  for (int fd : {m_nListenFd, m_anWakePipe[0], m_anWakePipe[1]}) {
    if (fd >= 0) close(fd);
  }
  m_nListenFd = m_anWakePipe[0] = m_anWakePipe[1] = -1;
  std::lock_guard<std::mutex> guard(m_lock);
  for (int fd : m_connections) close(fd);
  m_connections.clear();
  m_nAccepted = 0;
}
