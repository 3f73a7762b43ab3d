#pragma once

// Named network namespaces for the tests that bind the fixed discovery and console ports or send
// multicast and broadcast datagrams: what they send stays inside namespaces made for the test and
// joined by a virtual Ethernet pair, so nothing leaves the machine and parallel test programs do
// not meet on the fixed ports. Made with ip(8); needs root. A thread enters a namespace with
// Enter, and the sockets it makes afterwards belong there; the tests run such bodies on a thread of
// their own (RunOnOwnThread), so the main thread never changes its namespace.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

class CNetworkNamespace {
 public:
  CNetworkNamespace() = default;
  ~CNetworkNamespace() {
    if (!m_name.empty()) Command("netns del " + m_name);
  }
  CNetworkNamespace(const CNetworkNamespace&) = delete;
  CNetworkNamespace& operator=(const CNetworkNamespace&) = delete;

  // Makes "kesto-<pid>-<suffix>" with its loop-back up. False with the reason when it cannot.
  bool Create(const std::string& suffix, std::string& reason) {
    if (geteuid() != 0) {
      reason = "network namespaces need root (CI runs the tests as root)";
      return false;
    }
    if (IpTool() == nullptr) {
      reason = "the ip tool (iproute2) is not installed";
      return false;
    }
    std::string name = "kesto-" + std::to_string(getpid()) + "-" + suffix;
    if (!Command("netns add " + name)) {
      reason = "'ip netns add' failed (no network namespace support here)";
      return false;
    }
    m_name = name;
    if (!Ip("link set lo up")) {
      reason = "the namespace's loop-back could not be brought up";
      return false;
    }
    return true;
  }

  const std::string& Name() const { return m_name; }

  // Runs "ip -n <name> <arguments>" quietly; true on success.
  bool Ip(const std::string& arguments) const { return Command("-n " + m_name + " " + arguments); }

  // Moves the calling thread into the namespace.
  bool Enter() const {
    int hNamespace = open(("/run/netns/" + m_name).c_str(), O_RDONLY | O_CLOEXEC);
    if (hNamespace < 0) return false;
    bool bEntered = setns(hNamespace, CLONE_NEWNET) == 0;
    close(hNamespace);
    return bEntered;
  }

  // Joins two namespaces with a virtual Ethernet pair: nameA in a, nameB in b, both up with their
  // addresses ("10.201.0.1/24"), the hardware address of nameA set and a default route on each.
  static bool Connect(const CNetworkNamespace& a, const std::string& nameA,
                      const std::string& addressA, const std::string& macA,
                      const CNetworkNamespace& b, const std::string& nameB,
                      const std::string& addressB) {
    return Command("link add " + nameA + " netns " + a.Name() + " type veth peer name " + nameB +
                   " netns " + b.Name()) &&
           a.Ip("link set " + nameA + " address " + macA) &&
           a.Ip("addr add " + addressA + " dev " + nameA) &&
           b.Ip("addr add " + addressB + " dev " + nameB) && a.Ip("link set " + nameA + " up") &&
           b.Ip("link set " + nameB + " up") && a.Ip("route add default dev " + nameA) &&
           b.Ip("route add default dev " + nameB);
  }

  static bool Command(const std::string& arguments) {
    const char* pszTool = IpTool();
    if (pszTool == nullptr) return false;
    std::string line = std::string(pszTool) + " " + arguments + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
  }

  static const char* IpTool() {
    for (const char* pszPath : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
      if (access(pszPath, X_OK) == 0) return pszPath;
    }
    return nullptr;
  }

 private:
  std::string m_name;
};

// Runs the body on a new thread and waits for it.
template <typename TBody>
void RunOnOwnThread(TBody body) {
  std::thread worker(body);
  worker.join();
}
