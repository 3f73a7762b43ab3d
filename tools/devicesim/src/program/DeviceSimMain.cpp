// devicesim [--port N] [--channels N] [--user name:password]... [--type dvr|nvr|ipc]
//           [--heartbeat-ms N] [--event-ms N] [--discovery] [--probe-kind N] [--mac XX-XX-XX-XX-XX-XX]
//           [--probe-library KestoClientUnit|Mirrow] [--protocol new|classic]
//
// Runs one virtual device on 127.0.0.1 until SIGINT or SIGTERM. Prints "LISTENING <port>" once
// it listens (port 0, the default, lets the system pick one). Without --user the device has the
// user admin with the password admin. Every --event-ms (default 2000; 0: never) it sends an
// alarm input event (0x8, channel 1) to the sessions subscribed to it. --discovery answers the
// library's LAN probes as well (port 8060, every interface); --probe-kind sets the kind byte of
// those answers (0-255; real devices put their board family there, e.g. 53, which the desktop
// program's found list shows; default: the --type number) and --mac their hardware address
// (default 02-00-00-00-00-01); --probe-library names the library build whose probes it answers,
// in that build's byte order (default KestoClientUnit: most significant byte first; Mirrow: least
// significant byte first). --protocol classic makes it speak
// the classic binary protocol (its media port beside the command port); its periodic event is
// then an alarm notice of type 3 with parameter 1 to every logged-in session. Exits 0 after a
// clean stop, 1 when it could not start, 2 for a bad option.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CDiscoveryDevice.h"
#include "CDiscoveryResponder.h"
#include "CVirtualDevice.h"

namespace {

volatile sig_atomic_t g_bStop = 0;

void OnSignal(int) { g_bStop = 1; }

bool ParseNumber(const char* pszText, uint32_t dwMax, uint32_t& dwValue) {
  char* pszEnd = nullptr;
  unsigned long ulValue = std::strtoul(pszText, &pszEnd, 10);
  if (pszEnd == pszText || *pszEnd != '\0' || ulValue > dwMax) return false;
  dwValue = static_cast<uint32_t>(ulValue);
  return true;
}

int Usage(const char* pszProgram) {
  std::fprintf(stderr,
               "usage: %s [--port N] [--channels N] [--user name:password]... "
               "[--type dvr|nvr|ipc] [--heartbeat-ms N] [--event-ms N] [--discovery] "
               "[--probe-kind N] [--mac XX-XX-XX-XX-XX-XX] "
               "[--probe-library KestoClientUnit|Mirrow] [--protocol new|classic]\n",
               pszProgram);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  DeviceSim::tagDeviceSettings stSettings;
  uint32_t dwPort = 0;
  uint32_t dwEventMs = 2000;
  bool bDiscovery = false;
  bool bUsersGiven = false;
  int32_t nProbeKind = -1;  // the --type number
  uint8_t abyMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
  SerializeObject::CSerializeBinary::eByteOrder eProbeOrder =
      SerializeObject::CSerializeBinary::eBigEndian;
  for (int i = 1; i < argc; ++i) {
    const std::string strOption = argv[i];
    const bool bHasValue = i + 1 < argc;
    if (strOption == "--discovery") {
      bDiscovery = true;
    } else if (strOption == "--port" && bHasValue) {
      if (!ParseNumber(argv[++i], 65535, dwPort)) return Usage(argv[0]);
    } else if (strOption == "--channels" && bHasValue) {
      if (!ParseNumber(argv[++i], 256, stSettings.dwChannels) || stSettings.dwChannels == 0)
        return Usage(argv[0]);
    } else if (strOption == "--model" && bHasValue) {
      // --model N: a camera of that model (word 1 of the device information) with --channels
      // video inputs.
      if (!ParseNumber(argv[++i], 0xFFFF, stSettings.dwModel)) return Usage(argv[0]);
    } else if (strOption == "--heartbeat-ms" && bHasValue) {
      if (!ParseNumber(argv[++i], 600000, stSettings.dwHeartBeatIntervalMs) ||
          stSettings.dwHeartBeatIntervalMs == 0)
        return Usage(argv[0]);
    } else if (strOption == "--event-ms" && bHasValue) {
      if (!ParseNumber(argv[++i], 600000, dwEventMs)) return Usage(argv[0]);
    } else if (strOption == "--probe-kind" && bHasValue) {
      uint32_t dwKind = 0;
      if (!ParseNumber(argv[++i], 255, dwKind)) return Usage(argv[0]);
      nProbeKind = static_cast<int32_t>(dwKind);
    } else if (strOption == "--mac" && bHasValue) {
      unsigned int auPiece[6] = {};
      char cEnd = 0;
      if (std::sscanf(argv[++i], "%2x-%2x-%2x-%2x-%2x-%2x%c", &auPiece[0], &auPiece[1], &auPiece[2], &auPiece[3],
                      &auPiece[4], &auPiece[5], &cEnd) != 6)
        return Usage(argv[0]);
      for (int n = 0; n < 6; ++n) abyMac[n] = static_cast<uint8_t>(auPiece[n]);
    } else if (strOption == "--probe-library" && bHasValue) {
      const std::string strLibrary = argv[++i];
      if (strLibrary == "KestoClientUnit") {
        eProbeOrder = SerializeObject::CSerializeBinary::eBigEndian;
      } else if (strLibrary == "Mirrow") {
        eProbeOrder = SerializeObject::CSerializeBinary::eLittleEndian;
      } else {
        return Usage(argv[0]);
      }
    } else if (strOption == "--protocol" && bHasValue) {
      if (!DeviceSim::ParseDeviceProtocol(argv[++i], stSettings.eProtocol)) return Usage(argv[0]);
    } else if (strOption == "--type" && bHasValue) {
      if (!DeviceSim::ParseDeviceType(argv[++i], stSettings.eType)) return Usage(argv[0]);
    } else if (strOption == "--user" && bHasValue) {
      const std::string strUser = argv[++i];
      const std::size_t colon = strUser.find(':');
      if (colon == std::string::npos || colon == 0 || colon >= 32 ||
          strUser.size() - colon - 1 >= 32)
        return Usage(argv[0]);
      if (!bUsersGiven) stSettings.vecUsers.clear();
      bUsersGiven = true;
      stSettings.vecUsers.push_back({strUser.substr(0, colon), strUser.substr(colon + 1)});
    } else {
      return Usage(argv[0]);
    }
  }

  struct sigaction stAction {};
  stAction.sa_handler = OnSignal;
  sigaction(SIGINT, &stAction, nullptr);
  sigaction(SIGTERM, &stAction, nullptr);
  signal(SIGPIPE, SIG_IGN);

  DeviceSim::CVirtualDevice device(stSettings);
  if (device.Start(static_cast<uint16_t>(dwPort)) != 0) {
    std::fprintf(stderr, "devicesim: cannot listen on 127.0.0.1:%u\n", dwPort);
    return 1;
  }

  DeviceSim::tagDiscoveryDeviceSettings stDiscovery;
  stDiscovery.eByteOrder = eProbeOrder;
  stDiscovery.stRecord.m_byDeviceType =
      static_cast<uint8_t>(nProbeKind >= 0 ? nProbeKind : static_cast<int32_t>(stSettings.eType));
  std::memcpy(stDiscovery.stRecord.m_abyMacAddress, abyMac, sizeof abyMac);
  std::snprintf(stDiscovery.stRecord.m_szIpAddress, sizeof stDiscovery.stRecord.m_szIpAddress,
                "127.0.0.1");
  stDiscovery.stRecord.m_awValue[0] = device.GetPort();
  stDiscovery.strUser = stSettings.vecUsers.empty() ? "" : stSettings.vecUsers[0].strName;
  stDiscovery.strPassword =
      stSettings.vecUsers.empty() ? "" : stSettings.vecUsers[0].strPassword;
  DeviceSim::CDiscoveryDevice discoveryDevice(stDiscovery);
  DeviceSim::CDiscoveryResponder responder(discoveryDevice);
  if (bDiscovery && responder.StartOnDiscoveryPort() != 0) {
    std::fprintf(stderr, "devicesim: cannot answer probes on port 8060\n");
    device.Stop();
    return 1;
  }

  std::printf("LISTENING %u\n", static_cast<unsigned>(device.GetPort()));
  std::fflush(stdout);
  // A signal ends the sleep at once.
  while (g_bStop == 0) {
    if (dwEventMs == 0) {
      pause();
      continue;
    }
    usleep(dwEventMs * 1000u);
    if (g_bStop != 0) continue;
    if (device.Classic() != nullptr) {
      device.Classic()->SendAlarm(DeviceSim::CClassicDevice::kAllSessions, 3, 1);
    } else {
      device.SendEvent(DeviceSim::CVirtualDevice::kAllSessions, 0x8, 1);
    }
  }
  responder.Stop();
  device.Stop();
  return 0;
}
