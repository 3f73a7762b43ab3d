#pragma once

// Turns one frame at a time into 188-byte MPEG-2 transport packets: one program with at most one
// video and one audio elementary stream, PAT and PMT before every key frame, one PES packet per
// frame with PTS = DTS in 90 kHz ticks, and PCR in the first packet of every frame.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "AVData.h"

namespace LumiraView {

constexpr std::size_t kTsPacketBytes = 188;
constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kPmtPid = 0x1000;
constexpr uint16_t kNoStreamPid = 0xFFFF;

// The continuity and adaptation state of one PID.
struct TsPacketState {
  uint16_t pid = 0;
  bool bPayloadUnitStart = false;
  bool bTransportPriority = false;
  uint8_t continuityCounter = 0;
  bool bDiscontinuity = false;
  bool bRandomAccess = false;
  bool bElementaryPriority = false;
  bool bPcr = false;
  bool bPrivate = false;
  uint64_t pcrBase = 0;
  uint16_t pcrExtension = 0;
  uint8_t abyPrivate[128] = {};
  uint8_t privateLength = 0;
};

class TSMuxer {
 public:
  explicit TSMuxer(uint16_t transportStreamId);

  // One program on the PMT PID, its program information the raw bytes of the service text.
  void setProgram(uint16_t programNumber, const std::string& strServiceText);
  // The elementary PID for frames of the codec (a stream is opened or replaced as needed);
  // 0xFFFF for codecs that are not muxed.
  uint16_t streamFor(int32_t codecId);
  // Writes the frame's packets into pOut (room for maxPackets); the number written, or 0 when
  // the PID is unknown or the frame would need more packets than there is room for.
  std::size_t muxFrame(uint16_t pid, uint8_t* pOut, std::size_t maxPackets, const AVData& frame);
  // Packets a frame of this many bytes needs at most (PSI included).
  static std::size_t packetsNeeded(std::size_t frameBytes);

  uint8_t patVersion() const { return m_byPatVersion; }
  uint8_t pmtVersion() const { return m_byPmtVersion; }

 private:
  struct PmtEntry {
    uint8_t streamId;
    uint8_t streamType;
    uint16_t pid;
    std::string strInfo;
  };
  struct StreamSlot {
    int count = 0;
    uint16_t pid = 0;
    int32_t codecId = -1;
    bool bOpen = false;
  };

  uint16_t openStream(StreamSlot& slot, int32_t codecId, uint8_t byIdBase, uint16_t pidBase);
  TsPacketState* stateFor(uint16_t pid);
  void buildPat();
  void buildPmt();
  std::size_t packetiseSection(TsPacketState& state, const std::vector<uint8_t>& vecSection, uint8_t* pOut);
  // One packet from at most `remaining` bytes; the number of payload bytes taken.
  static std::size_t writePacket(TsPacketState& state, const uint8_t* pPayload, std::size_t remaining,
                                 bool bAdaptationRequested, bool bPsi, uint8_t* pOut);

  uint16_t m_transportStreamId;
  uint16_t m_programNumber = 0;
  std::vector<std::pair<uint16_t, uint16_t>> m_vecPrograms;
  uint8_t m_byPatVersion = 0;
  bool m_bPatDirty = true;
  std::vector<uint8_t> m_vecPatSection;
  std::string m_strProgramInfo;
  uint16_t m_pcrPid = 0x1FFF;
  std::vector<PmtEntry> m_vecPmtEntries;
  uint8_t m_byPmtVersion = 0;
  bool m_bPmtDirty = true;
  std::vector<uint8_t> m_vecPmtSection;
  TsPacketState m_patState;
  TsPacketState m_pmtState;
  std::list<TsPacketState> m_listStreams;
  StreamSlot m_video;
  StreamSlot m_audio;
};

// The 28-byte record attached to every video key frame as transport private data.
void writeFrameInfoRecord(const AVData& frame, uint8_t* pOut);

}  // namespace LumiraView
