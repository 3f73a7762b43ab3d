// kestoinfo [address:port user password]
//
// Starts libKestoClientUnit.so and prints its version answer and time-out attributes; then logs
// in to a device through KestoClient_UserLogin (the protocol found by the probe), reads its Time
// and Network blocks with KestoClient_GetConfig and prints them, watches the main live stream of
// channel 0 for two seconds and prints what arrived, subscribes to events and prints
// the first event the device sends, logs out and stops the library. Without arguments the device
// is a virtual device started inside this program on 127.0.0.1 (which sends one event after the
// subscription); with address:port user password it is that device, and the program waits up to
// 10 s for an event. Exits 0 when every step answered as expected, 1 otherwise.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CVirtualDevice.h"
#include "ClientConfigTypes.h"
#include "KestoClient.h"
#include "SdkLog.h"

namespace {

struct tagAttributeName {
  uint32_t dwIndex;
  const char* pszName;
};

constexpr tagAttributeName kAttributes[] = {
    {KESTO_ATTRIBUTE_CONNECT_TIMEOUT, "connect time-out"},
    {KESTO_ATTRIBUTE_REPLY_TIMEOUT, "reply time-out"},
    {KESTO_ATTRIBUTE_MEDIA_TIMEOUT, "media time-out"},
    {KESTO_ATTRIBUTE_PROBE_TIMEOUT, "probe time-out"},
};

constexpr uint32_t kTimeBlock = 111;
constexpr uint32_t kNetworkBlock = 101;
constexpr uint32_t kEventMask = 0xFFFFFFFF;
// The event the embedded device sends: an alarm input (bit 3) on channel 1.
constexpr uint32_t kDemoEvent = 0x8;
constexpr int kEventWaitSeconds = 10;

const char* ProtocolName(int32_t nVersion) {
  switch (nVersion) {
    case 1:
      return "classic protocol";
    case 2:
      return "private protocol";
    default:
      return "unknown";
  }
}

// Splits "address:port" at its last colon; false when there is no valid port.
bool SplitAddress(const std::string& text, std::string& address, uint32_t& dwPort) {
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  char* pszEnd = nullptr;
  unsigned long port = std::strtoul(text.c_str() + colon + 1, &pszEnd, 10);
  if (pszEnd == text.c_str() + colon + 1 || *pszEnd != '\0' || port == 0 || port > 65535)
    return false;
  address = text.substr(0, colon);
  dwPort = static_cast<uint32_t>(port);
  return true;
}

// The first event the device sends, handed over from the library's thread.
struct tagEventWait {
  std::mutex lock;
  std::condition_variable cvEvent;
  bool bReceived = false;
  int32_t hUser = -1;
  uint32_t dwEvent = 0, dwParam1 = 0, dwParam2 = 0, dwParam3 = 0;

  static int32_t OnEvent(int32_t hUser, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2,
                         uint32_t dwParam3, void* pUser) {
    auto* pWait = static_cast<tagEventWait*>(pUser);
    std::lock_guard<std::mutex> guard(pWait->lock);
    if (!pWait->bReceived) {
      pWait->bReceived = true;
      pWait->hUser = hUser;
      pWait->dwEvent = dwEvent;
      pWait->dwParam1 = dwParam1;
      pWait->dwParam2 = dwParam2;
      pWait->dwParam3 = dwParam3;
    }
    pWait->cvEvent.notify_all();
    return 0;
  }
};

// The virtual device's own lines stay out of the program's output.
void QuietSink(const char*, std::size_t, void*) {}

bool PrintTime(int32_t hUser) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = kTimeBlock;
  pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  pBuffer->m_dwConfigLen = sizeof(TimeStruct);
  int32_t nResult = KestoClient_GetConfig(hUser, pBuffer.get());
  if (nResult != 0) {
    std::printf("time block: result %d\n", nResult);
    return false;
  }
  TimeStruct stTime{};
  std::memcpy(&stTime, pBuffer->m_acConfig, sizeof stTime);
  std::printf("time block: %04d-%02d-%02d %02d:%02d:%02d\n", stTime.Year, stTime.Month, stTime.Day,
              stTime.Hour, stTime.Minute, stTime.Second);
  return true;
}

bool PrintNetwork(int32_t hUser) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = kNetworkBlock;
  pBuffer->m_dwAssistCommand = KESTO_CFG_WHOLE_BLOCK;
  pBuffer->m_dwConfigLen = sizeof(NetCfgStruct);
  int32_t nResult = KestoClient_GetConfig(hUser, pBuffer.get());
  if (nResult != 0) {
    std::printf("network block: result %d\n", nResult);
    return false;
  }
  auto pNetwork = std::make_unique<NetCfgStruct>();
  std::memcpy(pNetwork.get(), pBuffer->m_acConfig, sizeof(NetCfgStruct));
  std::printf("network block:\n");
  if (pNetwork->NetEth.Valid != 0) {
    std::printf("  address %.16s mask %.16s gateway %.16s mac %.18s\n", pNetwork->NetEth.IPAddress,
                pNetwork->NetEth.SubnetMask, pNetwork->NetEth.Gateway,
                pNetwork->NetEth.MacAddress);
  }
  if (pNetwork->DHCPCfg.Valid != 0) std::printf("  dhcp %d\n", pNetwork->DHCPCfg.DhcpEnable);
  if (pNetwork->DNSCfg.Valid != 0) {
    std::printf("  dns %.16s %.16s\n", pNetwork->DNSCfg.PrimaryDNS,
                pNetwork->DNSCfg.SecondaryDNS);
  }
  if (pNetwork->HttpCfg.Valid != 0) std::printf("  http port %u\n", pNetwork->HttpCfg.HttpPort);
  if (pNetwork->ListenPortCfg.Valid != 0) {
    std::printf("  command port %u media port %u rtp port %u\n",
                pNetwork->ListenPortCfg.LocalCmdPort, pNetwork->ListenPortCfg.LocalMediaPort,
                pNetwork->ListenPortCfg.LocalRTPPort);
  }
  return true;
}

// Counts what a live stream delivers, on the stream's media thread.
struct tagLiveCount {
  std::atomic<uint32_t> dwFrames{0};
  std::atomic<uint32_t> dwKeyFrames{0};
  std::atomic<uint64_t> qwBytes{0};

  static int32_t OnFrame(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
    auto* pSelf = static_cast<tagLiveCount*>(pUser);
    pSelf->dwFrames.fetch_add(1);
    if (pFrame->m_dwFrameType == 1) pSelf->dwKeyFrames.fetch_add(1);
    pSelf->qwBytes.fetch_add(pFrame->m_dwLength);
    return 0;
  }
};

// Watches channel 0's main stream for two seconds and prints what arrived.
bool WatchLiveStream(int32_t hUser) {
  constexpr int kWatchSeconds = 2;
  StreamConnectPara stPara{0, 1, 1, {0, 0, 0}};
  int32_t hStream = -1;
  int32_t nResult = KestoClient_RealStreamConnect(&hStream, static_cast<uint32_t>(hUser), &stPara);
  std::printf("live stream of channel 0 (main): result %d, stream handle %d\n", nResult, hStream);
  if (nResult != 0) return false;
  tagLiveCount stCount;
  bool bOk = KestoClient_StreamMediaCB(static_cast<uint32_t>(hStream), &tagLiveCount::OnFrame,
                                       &stCount) == 0 &&
             KestoClient_StreamMediaControl(static_cast<uint32_t>(hStream), 1) == 0;
  if (bOk) std::this_thread::sleep_for(std::chrono::seconds(kWatchSeconds));
  std::printf("live stream: %u frames (%u key frames), %llu bytes in %d s\n",
              stCount.dwFrames.load(), stCount.dwKeyFrames.load(),
              static_cast<unsigned long long>(stCount.qwBytes.load()), kWatchSeconds);
  nResult = KestoClient_RealStreamDisconnect(static_cast<uint32_t>(hStream));
  std::printf("live stream disconnect: result %d\n", nResult);
  return bOk && nResult == 0 && stCount.dwFrames.load() > 0;
}
}  // namespace

int main(int argc, char** argv) {
  if ((argc != 1 && argc != 4) ||
      (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))) {
    std::printf("usage: %s [address:port user password]\n", argv[0]);
    return argc == 2 ? 0 : 1;
  }
  std::string address = "127.0.0.1";
  uint32_t dwPort = 0;
  std::string strUser = "admin";
  std::string strPassword = "admin";
  std::unique_ptr<DeviceSim::CVirtualDevice> pDevice;
  if (argc == 4) {
    if (!SplitAddress(argv[1], address, dwPort)) {
      std::fprintf(stderr, "kestoinfo: '%s' is not address:port\n", argv[1]);
      return 1;
    }
    strUser = argv[2];
    strPassword = argv[3];
  } else {
    SdkLogging::SetOutputSink(&QuietSink, nullptr);
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.vecUsers = {{strUser, strPassword}};
    pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    if (pDevice->Start() != 0) {
      std::fprintf(stderr, "kestoinfo: the virtual device cannot listen on 127.0.0.1\n");
      return 1;
    }
    dwPort = pDevice->GetPort();
    std::printf("virtual device on 127.0.0.1:%u\n", dwPort);
  }

  bool bOk = true;
  int32_t nResult = KestoClient_Start();
  std::printf("KestoClient_Start: %d\n", nResult);
  if (nResult != 0) return 1;

  int32_t nVersion = 0;
  nResult = KestoClient_GetSDKVersionByHandle(0, &nVersion);
  std::printf("version for user handle 0: %d (%s), result %d\n", nVersion,
              ProtocolName(nVersion), nResult);
  bOk = bOk && nResult == 0;
  for (const tagAttributeName& stAttribute : kAttributes) {
    uint32_t dwValue = 0;
    nResult = KestoClient_GetAttribute(stAttribute.dwIndex, &dwValue);
    std::printf("attribute %u %s: %u ms, result %d\n", stAttribute.dwIndex, stAttribute.pszName,
                dwValue, nResult);
    bOk = bOk && nResult == 0;
  }

  UserLoginPara stLogin{};
  std::snprintf(stLogin.ServerIP, sizeof stLogin.ServerIP, "%s", address.c_str());
  stLogin.CommandPort = dwPort;
  std::snprintf(stLogin.UName, sizeof stLogin.UName, "%s", strUser.c_str());
  std::snprintf(stLogin.UPass, sizeof stLogin.UPass, "%s", strPassword.c_str());
  stLogin.ProtocolType = 0;
  int32_t hUser = -1;
  nResult = KestoClient_UserLogin(&hUser, &stLogin);
  std::printf("login to %s:%u as %s: result %d, user handle %d\n", address.c_str(), dwPort,
              strUser.c_str(), nResult, hUser);
  if (nResult == 0) {
    bOk = PrintTime(hUser) && bOk;
    bOk = PrintNetwork(hUser) && bOk;
    bOk = WatchLiveStream(hUser) && bOk;

    tagEventWait stWait;
    nResult = KestoClient_SubscribeEvent(hUser, kEventMask, &tagEventWait::OnEvent, &stWait);
    std::printf("event subscription: result %d\n", nResult);
    bOk = bOk && nResult == 0;
    if (nResult == 0) {
      if (pDevice) pDevice->SendEvent(DeviceSim::CVirtualDevice::kAllSessions, kDemoEvent, 1);
      std::unique_lock<std::mutex> lock(stWait.lock);
      if (stWait.cvEvent.wait_for(lock, std::chrono::seconds(kEventWaitSeconds),
                                  [&] { return stWait.bReceived; })) {
        std::printf("event: user handle %d, event 0x%x, parameters %u %u %u\n", stWait.hUser,
                    stWait.dwEvent, stWait.dwParam1, stWait.dwParam2, stWait.dwParam3);
      } else {
        std::printf("event: none within %d s\n", kEventWaitSeconds);
        bOk = bOk && !pDevice;
      }
    }
    nResult = KestoClient_UserLogout(hUser);
    std::printf("logout: result %d\n", nResult);
    bOk = bOk && nResult == 0;
  } else {
    bOk = false;
  }

  nResult = KestoClient_Stop();
  std::printf("KestoClient_Stop: %d\n", nResult);
  bOk = bOk && nResult == 0;
  if (pDevice) pDevice->Stop();
  return bOk ? 0 : 1;
}
