// Login and logout cycles a second against the virtual device in the same process, one after the
// other on one thread (KestoClient_UserLogin, then KestoClient_UserLogout), beside a plain TCP
// exchange of the same three messages: the bytes of one real cycle are recorded once through a
// relay (the client's login-flag request, login request and logout request with the device's
// replies), then a plain client connects, writes each request and reads its reply, and a plain
// server reads each request and writes the recorded reply. The two alternate three times; the
// medians are reported with their ratio.
//
// The process's CPU time per cycle (client and device, or plain client and plain server, all
// threads) is reported beside the rates: sdk_cpu_us_per_cycle, plain_cpu_us_per_cycle and their
// ratio cpu_sdk_per_plain.
//
// Where a cycle's CPU goes (perf record -g on a build that runs only the SDK's rounds, taskset -c 7,
// about 1,000 us per cycle against about 100 us for the plain exchange): a plain cycle makes about
// 16 system calls, the SDK's about 150 (25 futex, 12 poll, 14 write of which 10 are log lines, 13
// recvfrom, 8 sendto, 8 setsockopt, 2 clone3). Of the samples: the loop threads that each
// connection starts on both sides (thread start and end, eventfd wakes, the switches between the
// caller and the loop) and the kernel's TCP work make the most; the adapter list read for the
// login's MAC field (getifaddrs, two netlink dumps, which the login requires) 9 %; the XML bodies'
// parsing and writing on both sides about 10 %; the device's per-thread random generator set-up
// 3 %; the log lines 2 %.
//
// Figures on a machine shared with other builds (load average 12-58 on 8 cores), taskset -c 0-3,
// cycles a second, medians of 3 alternating rounds, six runs each:
//
//   before: SDK 323, 811, 451, 466, 976, 261   plain 14.3k, 6.2k, 14.4k, 13.0k, 10.9k, 29.7k
//   after:  SDK 318, 365, 409, 288, 1025, 270  plain 14.4k, 14.4k, 14.2k, 10.1k, 4.7k, 14.3k
//
// The SDK's rate swings with the machine's load: a login waits for two threads that it starts
// (its command connection's loop and the device's session loop) to get a processor; see the note.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "BenchKit.h"
#include "CVirtualDevice.h"
#include "KestoClient.h"

namespace {

constexpr int kRounds = 3;
constexpr auto kMeasure = std::chrono::seconds(3);

using BenchKit::ConnectLoopback;
using BenchKit::ListenLoopback;
using BenchKit::Median;

bool WriteAll(int hSocket, const std::vector<uint8_t>& vecBytes) {
  std::size_t done = 0;
  while (done < vecBytes.size()) {
    const ssize_t n = send(hSocket, vecBytes.data() + done, vecBytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadExactly(int hSocket, std::size_t size, std::vector<uint8_t>& buffer) {
  buffer.resize(std::max(buffer.size(), size));
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = recv(hSocket, buffer.data() + done, size - done, 0);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// One direction's bytes between two turns of the other side.
struct tagTurn {
  bool bFromClient;
  std::vector<uint8_t> vecBytes;
};

// Relays one client connection to the device and records the turns, until either side closes.
std::vector<tagTurn> RecordCycle(uint16_t wDevicePort, int hListen, uint16_t wRelayPort) {
  std::vector<tagTurn> vecTurns;
  std::thread relay([&] {
    const int hClient = accept(hListen, nullptr, nullptr);
    const int hDevice = ConnectLoopback(wDevicePort);
    pollfd descriptors[2] = {{hClient, POLLIN, 0}, {hDevice, POLLIN, 0}};
    std::vector<uint8_t> buffer(1 << 16);
    bool bOpen = true;
    while (bOpen && poll(descriptors, 2, 5000) > 0) {
      for (int side = 0; side < 2 && bOpen; ++side) {
        if ((descriptors[side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t n = recv(descriptors[side].fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
          bOpen = false;
          break;
        }
        const bool bFromClient = side == 0;
        if (vecTurns.empty() || vecTurns.back().bFromClient != bFromClient)
          vecTurns.push_back({bFromClient, {}});
        vecTurns.back().vecBytes.insert(vecTurns.back().vecBytes.end(), buffer.begin(),
                                        buffer.begin() + n);
        send(descriptors[1 - side].fd, buffer.data(), static_cast<std::size_t>(n), MSG_NOSIGNAL);
      }
    }
    close(hClient);
    close(hDevice);
  });
  UserLoginPara stLogin = BenchKit::DeviceLogin(wRelayPort);
  int32_t hUser = -1;
  if (KestoClient_UserLogin(&hUser, &stLogin) == 0) KestoClient_UserLogout(hUser);
  relay.join();
  return vecTurns;
}

// Mean wall time of a login and of a logout in the SDK's cycles, microseconds.
double g_dLoginUs = 0;
double g_dLogoutUs = 0;

// The process's CPU time (every thread: the client's, the device's or the plain server's), seconds.
double ProcessCpuSeconds() {
  timespec stNow{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &stNow);
  return static_cast<double>(stNow.tv_sec) + static_cast<double>(stNow.tv_nsec) * 1e-9;
}

// One round's rate and the process's CPU microseconds per cycle in it.
struct tagRound {
  double dCyclesPerSecond = 0;
  double dCpuUsPerCycle = 0;
};

// Cycles a second of the SDK's login and logout.
tagRound SdkCycles(uint16_t wDevicePort) {
  const UserLoginPara stLogin = BenchKit::DeviceLogin(wDevicePort);
  uint64_t qwCycles = 0;
  const double dCpuStart = ProcessCpuSeconds();
  double dLoginUs = 0;
  double dLogoutUs = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < kMeasure) {
    int32_t hUser = -1;
    const auto before = std::chrono::steady_clock::now();
    if (KestoClient_UserLogin(&hUser, &stLogin) != 0) continue;
    const auto between = std::chrono::steady_clock::now();
    KestoClient_UserLogout(hUser);
    const auto after = std::chrono::steady_clock::now();
    dLoginUs += std::chrono::duration<double, std::micro>(between - before).count();
    dLogoutUs += std::chrono::duration<double, std::micro>(after - between).count();
    ++qwCycles;
  }
  tagRound stRound;
  if (qwCycles > 0) {
    g_dLoginUs = dLoginUs / static_cast<double>(qwCycles);
    g_dLogoutUs = dLogoutUs / static_cast<double>(qwCycles);
    stRound.dCpuUsPerCycle =
        (ProcessCpuSeconds() - dCpuStart) * 1e6 / static_cast<double>(qwCycles);
  }
  stRound.dCyclesPerSecond =
      static_cast<double>(qwCycles) /
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return stRound;
}

// Cycles a second of the plain exchange of the recorded turns.
tagRound PlainCycles(const std::vector<tagTurn>& vecTurns) {
  uint16_t wPort = 0;
  const int hListen = ListenLoopback(wPort);
  std::atomic<bool> bStop{false};
  std::thread server([&] {
    std::vector<uint8_t> buffer;
    while (!bStop.load()) {
      const int hSocket = accept(hListen, nullptr, nullptr);
      if (hSocket < 0) break;
      const int one = 1;
      setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      for (const tagTurn& turn : vecTurns) {
        const bool ok = turn.bFromClient ? ReadExactly(hSocket, turn.vecBytes.size(), buffer)
                                         : WriteAll(hSocket, turn.vecBytes);
        if (!ok) break;
      }
      // Until the client closes.
      char byte = 0;
      while (recv(hSocket, &byte, 1, 0) > 0) {
      }
      close(hSocket);
    }
  });
  std::vector<uint8_t> buffer;
  uint64_t qwCycles = 0;
  const double dCpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < kMeasure) {
    const int hSocket = ConnectLoopback(wPort);
    if (hSocket < 0) continue;
    const int one = 1;
    setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    bool ok = true;
    for (const tagTurn& turn : vecTurns) {
      ok = ok && (turn.bFromClient ? WriteAll(hSocket, turn.vecBytes)
                                   : ReadExactly(hSocket, turn.vecBytes.size(), buffer));
    }
    close(hSocket);
    if (ok) ++qwCycles;
  }
  tagRound stRound;
  stRound.dCyclesPerSecond =
      static_cast<double>(qwCycles) /
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (qwCycles > 0)
    stRound.dCpuUsPerCycle =
        (ProcessCpuSeconds() - dCpuStart) * 1e6 / static_cast<double>(qwCycles);
  bStop.store(true);
  shutdown(hListen, SHUT_RDWR);
  const int hWake = ConnectLoopback(wPort);
  if (hWake >= 0) close(hWake);
  server.join();
  close(hListen);
  return stRound;
}

void BM_LoginLogout(benchmark::State& state) {
  KestoClient_Stop();
  if (KestoClient_Start() != 0) {
    state.SkipWithError("KestoClient_Start failed");
    return;
  }
  DeviceSim::tagDeviceSettings stSettings;
  DeviceSim::CVirtualDevice device(stSettings);
  if (device.Start() != 0) {
    state.SkipWithError("device did not start");
    KestoClient_Stop();
    return;
  }
  uint16_t wRelayPort = 0;
  const int hRelay = ListenLoopback(wRelayPort);
  const std::vector<tagTurn> vecTurns = RecordCycle(device.GetPort(), hRelay, wRelayPort);
  close(hRelay);
  std::size_t requests = 0;
  for (const tagTurn& turn : vecTurns) requests += turn.bFromClient ? 1 : 0;
  std::vector<double> vecSdk;
  std::vector<double> vecPlain;
  std::vector<double> vecSdkCpu;
  std::vector<double> vecPlainCpu;
  for (auto _ : state) {
    const auto wallStart = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
      const tagRound stPlain = PlainCycles(vecTurns);
      vecPlain.push_back(stPlain.dCyclesPerSecond);
      vecPlainCpu.push_back(stPlain.dCpuUsPerCycle);
      const tagRound stSdk = SdkCycles(device.GetPort());
      vecSdk.push_back(stSdk.dCyclesPerSecond);
      vecSdkCpu.push_back(stSdk.dCpuUsPerCycle);
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
  }
  const double dSdk = Median(vecSdk);
  const double dPlain = Median(vecPlain);
  state.counters["sdk_cycles_per_s"] = dSdk;
  state.counters["plain_cycles_per_s"] = dPlain;
  state.counters["plain_per_sdk"] = dSdk > 0 ? dPlain / dSdk : 0;
  const double dSdkCpu = Median(vecSdkCpu);
  const double dPlainCpu = Median(vecPlainCpu);
  state.counters["sdk_cpu_us_per_cycle"] = dSdkCpu;
  state.counters["plain_cpu_us_per_cycle"] = dPlainCpu;
  state.counters["cpu_sdk_per_plain"] = dPlainCpu > 0 ? dSdkCpu / dPlainCpu : 0;
  state.counters["client_turns"] = static_cast<double>(requests);
  state.counters["sdk_login_us"] = g_dLoginUs;
  state.counters["sdk_logout_us"] = g_dLogoutUs;
  device.Stop();
  KestoClient_Stop();
}

}  // namespace

BENCHMARK(BM_LoginLogout)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
