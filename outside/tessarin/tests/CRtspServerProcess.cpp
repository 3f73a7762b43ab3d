/*
 * Runs the RTSP server script as a child process whose lifetime is tied to this object. Start
 * forks and execs Python with pipes on standard input and output, then reads the output until a
 * complete READY line gives the port. Kill and Stop both end the child through Reap, which also
 * closes the pipe ends and clears m_pid, the mark of a child not yet reaped. Stop additionally
 * removes the error file, and Start begins with Stop, so one object can be started repeatedly.
 */
#include "CRtspServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr const char* kPython = "/usr/bin/python3";

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

CRtspServerProcess::~CRtspServerProcess() { Stop(); }

bool CRtspServerProcess::Start(const std::vector<std::string>& arguments, std::string& error,
                               int timeoutMs) {
  Stop();
  char acErrorPath[] = "/tmp/tessarin-rtsp-server-XXXXXX";
  int errorFd = mkostemp(acErrorPath, O_CLOEXEC);
  if (errorFd < 0) {
    error = "cannot make a file for the server's error output";
    return false;
  }
  m_strErrorPath = acErrorPath;

  std::vector<std::string> command = {kPython, TESSARIN_RTSP_SERVER_SCRIPT};
  bool bHasPort = false;
  // Only the exact word --port counts as naming a port; otherwise port 0 is passed and the real
  // number comes back in the READY line.
  for (const auto& argument : arguments) bHasPort |= argument == "--port";
  if (!bHasPort) {
    command.push_back("--port");
    command.push_back("0");
  }
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of command, which must not be changed or destroyed before the
  // fork.
  for (auto& part : command) argv.push_back(part.data());
  argv.push_back(nullptr);

  int stdinPipe[2];
  int stdoutPipe[2];
  // With close-on-exec the child keeps just the copies that dup2 puts on 0, 1 and 2. If it
  // inherited the write end of its own standard input, it would never see that input close.
  if (pipe2(stdinPipe, O_CLOEXEC) != 0 || pipe2(stdoutPipe, O_CLOEXEC) != 0) {
    close(errorFd);
    error = "pipe failed";
    return false;
  }
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent
    // PID shows that case.
    if (getppid() != parent) _exit(127);
    dup2(stdinPipe[0], 0);
    dup2(stdoutPipe[1], 1);
    dup2(errorFd, 2);
    execv(kPython, argv.data());
    _exit(127);
  }
  close(stdinPipe[0]);
  // While this process held the write end, read would not report end of file when the server
  // ended.
  close(stdoutPipe[1]);
  close(errorFd);
  if (pid < 0) {
    close(stdinPipe[1]);
    close(stdoutPipe[0]);
    error = "fork failed";
    return false;
  }
  m_pid = pid;
  m_nStdinFd = stdinPipe[1];
  m_nStdoutFd = stdoutPipe[0];

  std::string output;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd descriptor{m_nStdoutFd, POLLIN, 0};
    // The remaining time is truncated to whole milliseconds, so one is added to keep poll from
    // spinning with a zero time-out just before the deadline. Time-outs and interrupted calls go
    // back to the loop condition.
    if (poll(&descriptor, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    char acBuffer[256];
    ssize_t got = read(m_nStdoutFd, acBuffer, sizeof acBuffer);
    if (got <= 0) break;  // the server ended
    output.append(acBuffer, static_cast<std::size_t>(got));
    std::size_t ready = output.find("READY ");
    // The line may arrive in pieces. Without waiting for the newline, "READY 85" followed by "54"
    // would be taken as port 85; the 6 below skips "READY ".
    if (ready != std::string::npos && output.find('\n', ready) != std::string::npos) {
      int port = std::atoi(output.c_str() + ready + 6);
      if (port > 0 && port <= 65535) {
        m_wPort = static_cast<uint16_t>(port);
        return true;
      }
      break;
    }
  }
  Stop();
  error = "the RTSP server did not report ready (it needs /usr/bin/python3 with gi and "
          "gst-rtsp-server; scripts/packages.sh installs them). Its output: " +
          output + " Its error output: " + ReadFile(m_strErrorPath);
  return false;
}

// Sends the signal, then checks every 10 ms whether the child has ended, and falls back to SIGKILL
// once graceMs has passed. Does nothing when there is no child, so repeated calls are harmless.
void CRtspServerProcess::Reap(int signal, int graceMs) {
  if (m_pid <= 0) return;
  kill(m_pid, signal);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  while (true) {
    int status = 0;
    pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid || done < 0) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(m_pid, SIGKILL);
      // This wait may block, because SIGKILL cannot be caught or ignored.
      waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Once reaped, the PID may be given to another process, so it must not be signalled again.
  m_pid = -1;
  if (m_nStdinFd >= 0) close(m_nStdinFd);
  if (m_nStdoutFd >= 0) close(m_nStdoutFd);
  m_nStdinFd = -1;
  m_nStdoutFd = -1;
}

void CRtspServerProcess::Kill() { Reap(SIGKILL, 5000); }

void CRtspServerProcess::Stop() {
  Reap(SIGTERM, 5000);
  if (!m_strErrorPath.empty()) {
    unlink(m_strErrorPath.c_str());
    m_strErrorPath.clear();
  }
}
