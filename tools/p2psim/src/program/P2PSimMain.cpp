// p2psim: the P2P device simulator as a program. Prints "LISTENING <port>" and runs until SIGINT
// or SIGTERM. Its recordings are a catalogue of today (local date): on every channel a normal, a
// manual, a motion and an alarm recording, the last from 23:50 to 00:10 of the next day; playback
// runs in real time for a recording's whole length.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include "P2PSim.h"

namespace {

volatile std::sig_atomic_t g_bStop = 0;
void OnSignal(int) { g_bStop = 1; }

void Usage() {
  std::printf(
      "usage: p2psim [--port N] [--channels N] [--user name:password] [--device-id ID]\n"
      "              [--fragmented] [--audio none|alaw|aac] [--talk-codec aac|alaw|mulaw]\n"
      "              [--lan-search-port N]\n"
      "  --device-id adds the device to the directory that VEXO_DEVICE_DIRECTORY names.\n"
      "  --lan-search-port answers LAN searches on that UDP port of 127.0.0.1 (0: any).\n");
}

// The local date and time of today at the hour and minute, minutes added (normalised).
VexoRecordTime Today(int iHour, int iMinute) {
  const std::time_t now = std::time(nullptr);
  std::tm stLocal{};
  localtime_r(&now, &stLocal);
  stLocal.tm_hour = iHour;
  stLocal.tm_min = iMinute;
  stLocal.tm_sec = 0;
  stLocal.tm_isdst = -1;
  const std::time_t when = std::mktime(&stLocal);
  localtime_r(&when, &stLocal);
  return VexoRecordTime{0, stLocal.tm_year + 1900, stLocal.tm_mon + 1, stLocal.tm_mday,
                        stLocal.tm_hour, stLocal.tm_min, stLocal.tm_sec};
}

std::vector<P2PSim::tagRecording> TodaysCatalogue(uint8_t byChannels) {
  struct Slot {
    int iHour, iMinute, iMinutes;
    uint8_t byType;
  };
  // Normal, manual, motion, alarm.
  const Slot aSlots[] = {{8, 0, 10, 4}, {10, 0, 5, 8}, {12, 30, 2, 2}, {23, 50, 20, 1}};
  std::vector<P2PSim::tagRecording> vecRecordings;
  for (uint8_t byChannel = 1; byChannel <= byChannels; ++byChannel) {
    for (const Slot& slot : aSlots) {
      const VexoRecordTime stStart = Today(slot.iHour, slot.iMinute);
      const VexoRecordTime stEnd = Today(slot.iHour, slot.iMinute + slot.iMinutes);
      char acName[96];
      std::snprintf(acName, sizeof acName, "/record/ch%02u/%04d%02d%02d-%02d%02d00.h264", byChannel,
                    stStart.year, stStart.month, stStart.day, stStart.hour, stStart.minute);
      vecRecordings.push_back(P2PSim::CP2PSimState::MakeRecording(
          acName, byChannel, 4096u * static_cast<uint32_t>(slot.iMinutes), slot.byType, stStart, stEnd));
    }
  }
  return vecRecordings;
}

}  // namespace

int main(int argc, char** argv) {
  P2PSim::tagP2PSimSettings settings;
  settings.stVideo = DeviceSimMedia::MediaSourceSettings::MainStream(0);
  settings.dwPlaybackFrames = 0;
  settings.bRealTimePlayback = true;
  uint16_t wPort = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string strArg = argv[i];
    const char* pszValue = i + 1 < argc ? argv[i + 1] : nullptr;
    if (strArg == "--help" || strArg == "-h") {
      Usage();
      return 0;
    } else if (strArg == "--fragmented") {
      settings.eFraming = P2PSim::eVideoFraming::Fragmented;
    } else if (pszValue == nullptr) {
      Usage();
      return 2;
    } else if (strArg == "--port") {
      wPort = static_cast<uint16_t>(std::atoi(pszValue));
      ++i;
    } else if (strArg == "--channels") {
      settings.byChannels = static_cast<uint8_t>(std::atoi(pszValue));
      ++i;
    } else if (strArg == "--user") {
      const std::string strUser = pszValue;
      const auto colon = strUser.find(':');
      if (colon == std::string::npos) {
        Usage();
        return 2;
      }
      settings.strUserName = strUser.substr(0, colon);
      settings.strPassword = strUser.substr(colon + 1);
      ++i;
    } else if (strArg == "--lan-search-port") {
      settings.iLanSearchPort = std::atoi(pszValue);
      ++i;
    } else if (strArg == "--device-id") {
      settings.strDeviceId = pszValue;
      ++i;
    } else if (strArg == "--audio") {
      const std::string strValue = pszValue;
      settings.eLiveAudio = strValue == "aac"    ? P2PSim::eAudio::Aac
                            : strValue == "none" ? P2PSim::eAudio::None
                                                 : P2PSim::eAudio::G711ALaw;
      ++i;
    } else if (strArg == "--talk-codec") {
      const std::string strValue = pszValue;
      settings.wTalkCodec = strValue == "aac" ? 31270 : strValue == "mulaw" ? 31269 : 31257;
      ++i;
    } else {
      Usage();
      return 2;
    }
  }
  P2PSim::CP2PSimDevice device(settings);
  device.State().SetRecordings(TodaysCatalogue(settings.byChannels));
  if (!device.Start(wPort)) {
    std::fprintf(stderr, "p2psim: cannot listen on port %u\n", wPort);
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("LISTENING %u\n", device.Port());
  if (device.LanSearchPort() != 0) std::printf("LAN SEARCH %u\n", device.LanSearchPort());
  std::fflush(stdout);
  while (!g_bStop) ::usleep(100000);
  device.Stop();
  return 0;
}
