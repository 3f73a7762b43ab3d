/*
 * Feeds the media tests and reads back what they produce. EncodedUnits copies units out of the
 * loop cache and FillFrame wraps one for a player; the frame only points at the bytes, so the unit
 * has to live as long as the frame is used. In the other direction files are read raw or listed by
 * ffprobe, whose text RunCommand collects and the Probe functions parse line by line.
 */
#pragma once

// Helpers of the viewer media tests: H.264 access units from the virtual device's encoded loops,
// frames wrapped as AVData, a shell command's output and a scratch folder.

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AVData.h"
#include "CLoopCache.h"
#include "LumiraCodec.h"
#include "MediaSourceSettings.h"

namespace ViewerMediaTest {

// Returns standard output only. The exit status is dropped and a pipe that cannot be opened gives
// an empty string, so a command that failed without output looks like one that printed nothing.
inline std::string RunCommand(const std::string& strCommand) {
  std::string strOutput;
  std::FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) return strOutput;
  char acBuffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(acBuffer, 1, sizeof acBuffer, pPipe)) > 0) strOutput.append(acBuffer, n);
  pclose(pPipe);
  return strOutput;
}

// Waits for the condition itself, with a bound generous enough for a loaded machine.
inline bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The condition is tested before the time, so one that already holds returns at once. It runs on
  // the calling thread, so what it reads from a worker has to be atomic or locked.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline bool HaveFfmpeg() { return !RunCommand("command -v ffmpeg && command -v ffprobe").empty(); }

class ScratchFolder {
 public:
  ScratchFolder() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char acTemplate[] = "/tmp/kesto-viewermedia-XXXXXX";
    if (mkdtemp(acTemplate) != nullptr) m_strPath = acTemplate;
  }
  ~ScratchFolder() {
    // Passing an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    if (!m_strPath.empty()) std::filesystem::remove_all(m_strPath, error);
  }
  std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

 private:
  // Empty if the folder could not be made; the destructor then removes nothing.
  std::string m_strPath;
};

struct AccessUnit {
  std::vector<uint8_t> vecBytes;
  bool bKey = false;
};

// The access units of a small encoded loop (constrained baseline, SPS and PPS before each IDR).
inline std::vector<AccessUnit> EncodedUnits(uint16_t wWidth, uint16_t wHeight, uint32_t dwFrames = 50) {
  DeviceSimMedia::MediaSourceSettings settings;
  settings.wWidth = wWidth;
  settings.wHeight = wHeight;
  settings.dwKeyFrameInterval = 25;
  settings.dwLoopFrames = dwFrames;
  settings.dwBitRateBps = 300000;
  settings.dwLook = 7;
  std::vector<AccessUnit> vecUnits;
  auto pLoop = DeviceSimMedia::CLoopCache::Instance().Get(settings.LoopKey());
  // Without a loop the result is an empty vector, so a caller that indexes units relies on the
  // loop being there.
  if (!pLoop) return vecUnits;
  for (uint32_t i = 0; i < pLoop->FrameCount(); ++i) {
    auto payload = pLoop->Payload(i);
    vecUnits.push_back({std::vector<uint8_t>(payload.begin(), payload.end()), pLoop->IsKeyFrame(i)});
  }
  return vecUnits;
}

// The same units with every 4-byte start code written as a 3-byte one.
inline std::vector<AccessUnit> WithShortStartCodes(const std::vector<AccessUnit>& vecUnits) {
  std::vector<AccessUnit> vecOut;
  for (const AccessUnit& unit : vecUnits) {
    AccessUnit shortUnit{{}, unit.bKey};
    const auto& b = unit.vecBytes;
    for (std::size_t i = 0; i < b.size(); ++i) {
      // Skips the first zero of 00 00 00 01 and lets the rest through: 00 00 00 01 67 becomes 00
      // 00 01 67. Emulation prevention rules out three zero bytes in a row inside a NAL unit, so
      // the pattern marks a start code.
      if (i + 3 < b.size() && b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 0 && b[i + 3] == 1) continue;
      shortUnit.vecBytes.push_back(b[i]);
    }
    vecOut.push_back(std::move(shortUnit));
  }
  return vecOut;
}

inline void WriteFile(const std::string& strPath, const std::vector<uint8_t>& vecBytes) {
  std::ofstream file(strPath, std::ios::binary);
  file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<std::streamsize>(vecBytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::string& strPath) {
  // A file that cannot be opened reads as an empty vector.
  std::ifstream file(strPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A video frame record pointing at the bytes (not owning them).
inline void FillFrame(LumiraView::AVData& frame, const std::vector<uint8_t>& vecBytes, bool bKey,
                      uint32_t dwSequence, uint64_t qwTimestampUs, int32_t codecId = LumiraView::kCodecH264B) {
  frame.setData(vecBytes.data(), static_cast<uint32_t>(vecBytes.size()));
  frame.mediaType = LumiraView::kMediaVideo;
  frame.codecId = codecId;
  frame.frameKind = bKey ? LumiraView::kFrameKey : LumiraView::kFramePredicted;
  // The sequence number travels in sourceWord; the tests get it back from getLastFrameSequence().
  frame.sourceWord = dwSequence;
  frame.timestamp = qwTimestampUs;
  frame.frameRate = 25;
}

}  // namespace ViewerMediaTest

namespace ViewerMediaTest {

// One packet as ffprobe lists it.
struct ProbedPacket {
  int iStream = -1;
  int64_t llDts = 0;
  bool bKey = false;
  int iSize = 0;
};

inline std::vector<ProbedPacket> ProbePackets(const std::string& strPath) {
  std::vector<ProbedPacket> vecPackets;
  std::string strOutput = RunCommand("ffprobe -v error -show_entries packet=stream_index,dts,flags,size -of csv=p=0 '" +
                                     strPath + "' 2>/dev/null");
  std::size_t start = 0;
  while (start < strOutput.size()) {
    std::size_t end = strOutput.find('\n', start);
    if (end == std::string::npos) end = strOutput.size();
    std::string strLine = strOutput.substr(start, end - start);
    start = end + 1;
    // stream_index,dts,size,flags
    ProbedPacket packet;
    char acFlags[16] = {};
    long long llDts = 0;
    if (std::sscanf(strLine.c_str(), "%d,%lld,%d,%15s", &packet.iStream, &llDts, &packet.iSize, acFlags) == 4) {
      packet.llDts = llDts;
      packet.bKey = acFlags[0] == 'K';
      vecPackets.push_back(packet);
    }
  }
  return vecPackets;
}

// "codec_name,codec_type" of each stream by index (ffprobe lists a transport stream's streams
// under its program as well).
inline std::vector<std::string> ProbeStreams(const std::string& strPath) {
  std::vector<std::string> vecStreams;
  std::string strOutput = RunCommand("ffprobe -v error -show_entries stream=index,codec_name,codec_type -of csv=p=0 '" +
                                     strPath + "' 2>/dev/null");
  std::size_t start = 0;
  while (start < strOutput.size()) {
    std::size_t end = strOutput.find('\n', start);
    if (end == std::string::npos) end = strOutput.size();
    std::string strLine = strOutput.substr(start, end - start);
    start = end + 1;
    std::size_t comma = strLine.find(',');
    if (comma == std::string::npos) continue;
    std::size_t index = std::stoul(strLine.substr(0, comma));
    // 0,h264,video puts h264,video at index 0. A stream listed twice writes the same slot again,
    // and an index that does not appear below a higher one stays an empty string.
    if (index >= vecStreams.size()) vecStreams.resize(index + 1);
    vecStreams[index] = strLine.substr(comma + 1);
  }
  return vecStreams;
}

}  // namespace ViewerMediaTest
