/*
 * Packs frames into 188-byte MPEG transport stream packets. streamFor() gives the PID for a codec,
 * opening or replacing the stream when needed, and muxFrame() then writes one frame under that
 * PID, with the PAT and PMT in front of key frames. Changes to programs or streams just set dirty
 * flags, and the tables are rebuilt at the next key frame. Every PID has a TsPacketState whose
 * continuity counter runs on across frames, so packets have to be output in the order they are
 * made.
 */
#include "TSMuxer.h"

#include <algorithm>
#include <cstring>

#include "Crc32Mpeg2.h"
#include "LumiraCodec.h"

namespace LumiraView {
namespace {

// Nine fixed bytes plus two time stamps of five bytes each.
constexpr std::size_t kPesHeaderBytes = 19;
constexpr uint32_t kMaxPesPacketLength = 65'520;

void putTimestamp(uint8_t* p, uint8_t byPrefix, uint64_t value) {
  // Spreads 33 bits over five bytes as groups of 3, 15 and 15, each closed by a marker bit of 1.
  // With prefix 3, the value 90000 becomes 31 00 05 BF 21 in hex.
  p[0] = static_cast<uint8_t>((byPrefix << 4) | ((value >> 29) & 0x0E) | 1);
  p[1] = static_cast<uint8_t>(value >> 22);
  p[2] = static_cast<uint8_t>(((value >> 14) & 0xFE) | 1);
  p[3] = static_cast<uint8_t>(value >> 7);
  p[4] = static_cast<uint8_t>(((value << 1) & 0xFE) | 1);
}

void appendCrc(std::vector<uint8_t>& vecSection) {
  // The checksum covers the section from its table id on, so it must be appended last; it is
  // stored high byte first.
  uint32_t crc = crc32Mpeg2(vecSection.data(), vecSection.size());
  for (int shift = 24; shift >= 0; shift -= 8) vecSection.push_back(static_cast<uint8_t>(crc >> shift));
}

}  // namespace

TSMuxer::TSMuxer(uint16_t transportStreamId) : m_transportStreamId(transportStreamId) {
  m_patState.pid = kPatPid;
  m_patState.bTransportPriority = true;
  m_pmtState.bTransportPriority = true;
}

void TSMuxer::setProgram(uint16_t programNumber, const std::string& strServiceText) {
  m_vecPrograms.emplace_back(programNumber, kPmtPid);
  m_programNumber = programNumber;
  m_strProgramInfo = strServiceText;
  m_pmtState.pid = kPmtPid;
  m_bPatDirty = true;
  m_bPmtDirty = true;
}

TsPacketState* TSMuxer::stateFor(uint16_t pid) {
  // The pointer refers to a list element, so it stays valid while other streams are added, until
  // openStream() removes this one.
  for (TsPacketState& state : m_listStreams) {
    if (state.pid == pid) return &state;
  }
  return nullptr;
}

uint16_t TSMuxer::openStream(StreamSlot& slot, int32_t codecId, uint8_t byIdBase, uint16_t pidBase) {
  int n = 0;
  // A codec change gives the stream a new PID and id, so old and new data are not mixed: video
  // starts with PID 0x1011 and id 0xE0, and the next codec gets 0x1012 and 0xE1.
  if (!slot.bOpen) {
    slot.count = 1;
  } else if (slot.codecId == codecId) {
    return slot.pid;
  } else {
    // The codec changed: the old stream leaves the PMT.
    std::erase_if(m_vecPmtEntries, [&](const PmtEntry& entry) { return entry.pid == slot.pid; });
    m_listStreams.remove_if([&](const TsPacketState& state) { return state.pid == slot.pid; });
    n = slot.count;
    ++slot.count;
  }
  slot.bOpen = true;
  slot.codecId = codecId;
  slot.pid = static_cast<uint16_t>(pidBase + slot.count);
  char acName[8];
  codecName(codecId, acName);
  m_vecPmtEntries.push_back({static_cast<uint8_t>(byIdBase | (n & 0xFF)), streamTypeOf(codecId), slot.pid, acName});
  TsPacketState state;
  state.pid = slot.pid;
  state.bTransportPriority = true;
  m_listStreams.push_back(state);
  // Video takes over the PCR even if audio was opened first, and an audio stream opened later
  // leaves it there.
  if (byIdBase == 0xE0) {
    m_pcrPid = slot.pid;
  } else if (!m_video.bOpen) {
    // Without video the audio packets carry the PCR, so the PMT names the audio PID.
    m_pcrPid = slot.pid;
  }
  m_bPmtDirty = true;
  return slot.pid;
}

uint16_t TSMuxer::streamFor(int32_t codecId) {
  // Video and audio have one slot each, so a second codec of the same kind replaces the first.
  // Codecs of other kinds get no stream.
  uint8_t byBase = streamIdBase(codecId);
  if (byBase == 0xE0) return openStream(m_video, codecId, 0xE0, 0x1010);
  if (byBase == 0xC0) return openStream(m_audio, codecId, 0xC0, 0x1020);
  return kNoStreamPid;
}

void TSMuxer::buildPat() {
  // The version has five bits and wraps from 31 to 0. It changes with every rebuild, which is how
  // a receiver notices a new table.
  m_byPatVersion = (m_byPatVersion + 1) % 32;
  std::vector<uint8_t>& s = m_vecPatSection;
  s.clear();
  // Counts what follows the length field: five header bytes, four per program and four of
  // checksum. One program gives 13, a section of 16 bytes in all.
  uint16_t sectionLength = static_cast<uint16_t>(4 * m_vecPrograms.size() + 9);
  s.push_back(0x00);
  s.push_back(static_cast<uint8_t>(0xB0 | ((sectionLength >> 8) & 0x0F)));
  s.push_back(static_cast<uint8_t>(sectionLength));
  s.push_back(static_cast<uint8_t>(m_transportStreamId >> 8));
  s.push_back(static_cast<uint8_t>(m_transportStreamId));
  s.push_back(static_cast<uint8_t>(0xC0 | (m_byPatVersion << 1) | 1));
  s.push_back(0);
  s.push_back(0);
  for (const auto& [program, pid] : m_vecPrograms) {
    s.push_back(static_cast<uint8_t>(program >> 8));
    s.push_back(static_cast<uint8_t>(program));
    s.push_back(static_cast<uint8_t>((pid >> 8) & 0x1F));
    s.push_back(static_cast<uint8_t>(pid));
  }
  appendCrc(s);
  m_bPatDirty = false;
}

void TSMuxer::buildPmt() {
  m_byPmtVersion = (m_byPmtVersion + 1) % 32;
  std::vector<uint8_t>& s = m_vecPmtSection;
  s.clear();
  std::size_t entriesBytes = 0;
  // Summed up first because the length precedes the entries in the section. An entry takes five
  // bytes plus its text.
  for (const PmtEntry& entry : m_vecPmtEntries) entriesBytes += 5 + entry.strInfo.size();
  // Nine fixed bytes, the program text, the entries and four of checksum: with no program text and
  // one entry with a text of four bytes this is 9 + 0 + 9 + 4 = 22.
  uint16_t sectionLength = static_cast<uint16_t>(9 + m_strProgramInfo.size() + entriesBytes + 4);
  s.push_back(0x02);
  s.push_back(static_cast<uint8_t>(0x90 | ((sectionLength >> 8) & 0x0F)));
  s.push_back(static_cast<uint8_t>(sectionLength));
  s.push_back(static_cast<uint8_t>(m_programNumber >> 8));
  s.push_back(static_cast<uint8_t>(m_programNumber));
  s.push_back(static_cast<uint8_t>(0x40 | (m_byPmtVersion << 1) | 1));
  s.push_back(0);
  s.push_back(0);
  s.push_back(static_cast<uint8_t>(0x20 | ((m_pcrPid >> 8) & 0x1F)));
  s.push_back(static_cast<uint8_t>(m_pcrPid));
  uint16_t infoLength = static_cast<uint16_t>(m_strProgramInfo.size());
  s.push_back(static_cast<uint8_t>(0x10 | ((infoLength >> 8) & 0x0F)));
  s.push_back(static_cast<uint8_t>(infoLength));
  s.insert(s.end(), m_strProgramInfo.begin(), m_strProgramInfo.end());
  for (const PmtEntry& entry : m_vecPmtEntries) {
    s.push_back(entry.streamType);
    s.push_back(static_cast<uint8_t>((entry.pid >> 8) & 0x1F));
    s.push_back(static_cast<uint8_t>(entry.pid));
    uint16_t esLength = static_cast<uint16_t>(entry.strInfo.size());
    s.push_back(static_cast<uint8_t>((esLength >> 8) & 0x0F));
    s.push_back(static_cast<uint8_t>(esLength));
    s.insert(s.end(), entry.strInfo.begin(), entry.strInfo.end());
  }
  appendCrc(s);
  m_bPmtDirty = false;
}

std::size_t TSMuxer::packetiseSection(TsPacketState& state, const std::vector<uint8_t>& vecSection, uint8_t* pOut) {
  std::size_t packets = 0;
  std::size_t offset = 0;
  // Only the first packet of a section is marked as its start, which also makes writePacket() put
  // the pointer_field there.
  state.bPayloadUnitStart = true;
  do {
    offset += writePacket(state, vecSection.data() + offset, vecSection.size() - offset, false, true,
                          pOut + packets * kTsPacketBytes);
    // The counter has four bits and goes up by one per packet of this PID; a gap would look like
    // packet loss to a receiver.
    state.continuityCounter = (state.continuityCounter + 1) & 0x0F;
    state.bPayloadUnitStart = false;
    ++packets;
  } while (offset < vecSection.size());
  return packets;
}

// Writes one packet of exactly 188 bytes and returns how many payload bytes it took, so the caller
// can go on from there. Frame data that is too short is filled up inside the adaptation field,
// because bytes after the payload would be read as part of the frame; sections are padded behind
// their end instead. The caller advances the continuity counter.
std::size_t TSMuxer::writePacket(TsPacketState& state, const uint8_t* pPayload, std::size_t remaining,
                                 bool bAdaptationRequested, bool bPsi, uint8_t* pOut) {
  bool bAdaptation = false;
  bool bLengthOnly = false;
  std::size_t fieldBytes = 0;
  std::size_t stuffing = 0;
  if (!bPsi) {
    if (bAdaptationRequested) {
      bAdaptation = true;
      // Length byte and flags byte, then six bytes for a PCR, and one length byte plus the data
      // for private bytes.
      fieldBytes = 2 + (state.bPcr ? 6 : 0) + (state.bPrivate ? 1 + state.privateLength : 0);
    }
    // One byte is missing to fill the 184 after the header. The smallest field with flags needs
    // two, so this case uses a lone length byte of 0.
    if (remaining == 183 && !bAdaptationRequested) {
      bAdaptation = true;
      bLengthOnly = true;
      fieldBytes = 1;
    } else if (184 > fieldBytes + remaining) {
      if (!bAdaptation) {
        bAdaptation = true;
        fieldBytes = 2;
      }
      // With 100 bytes left and no field requested, the field takes 2 and the stuffing 82, and 2 +
      // 82 + 100 = 184. The length byte then says 83, as it does not count itself.
      stuffing = 184 - fieldBytes - remaining;
    }
  }
  uint8_t* p = pOut;
  *p++ = 0x47;
  *p++ = static_cast<uint8_t>((state.bPayloadUnitStart ? 0x40 : 0) | (state.bTransportPriority ? 0x20 : 0) |
                              ((state.pid >> 8) & 0x1F));
  *p++ = static_cast<uint8_t>(state.pid);
  *p++ = static_cast<uint8_t>(((bAdaptation ? 3 : 1) << 4) | (state.continuityCounter & 0x0F));
  if (bAdaptation) {
    if (bLengthOnly) {
      *p++ = 0;
    } else {
      *p++ = static_cast<uint8_t>(fieldBytes - 1 + stuffing);
      *p++ = static_cast<uint8_t>((state.bDiscontinuity ? 0x80 : 0) | (state.bRandomAccess ? 0x40 : 0) |
                                  (state.bElementaryPriority ? 0x20 : 0) | (state.bPcr ? 0x10 : 0) |
                                  (state.bPrivate ? 0x02 : 0));
      if (state.bPcr) {
        // The PCR has a 33-bit base and a 9-bit extension with six reserved bits in between, which
        // 0x7E sets.
        uint64_t base = state.pcrBase & 0x1FFFFFFFFull;
        *p++ = static_cast<uint8_t>(base >> 25);
        *p++ = static_cast<uint8_t>(base >> 17);
        *p++ = static_cast<uint8_t>(base >> 9);
        *p++ = static_cast<uint8_t>(base >> 1);
        *p++ = static_cast<uint8_t>(((base & 1) << 7) | 0x7E | ((state.pcrExtension >> 8) & 1));
        *p++ = static_cast<uint8_t>(state.pcrExtension);
      }
      if (state.bPrivate) {
        *p++ = state.privateLength;
        std::memcpy(p, state.abyPrivate, state.privateLength);
        p += state.privateLength;
      }
      std::memset(p, 0xFF, stuffing);
      p += stuffing;
    }
    // These flags hold for one packet. Left set, they would be repeated if a later packet of the
    // frame needs a field for stuffing.
    state.bDiscontinuity = false;
    state.bRandomAccess = false;
    state.bPcr = false;
    state.bPrivate = false;
  }
  if (bPsi && state.bPayloadUnitStart) *p++ = 0;  // pointer_field
  std::size_t room = static_cast<std::size_t>(pOut + kTsPacketBytes - p);
  std::size_t taken = std::min(room, remaining);
  std::memcpy(p, pPayload, taken);
  p += taken;
  // Fills the space after the end of a section. For frame data the stuffing above has already made
  // the packet full, so nothing is left here.
  std::memset(p, 0xFF, static_cast<std::size_t>(pOut + kTsPacketBytes - p));
  return taken;
}

std::size_t TSMuxer::packetsNeeded(std::size_t frameBytes) {
  // PAT and PMT (each one packet) and the PES: the first packet carries at least 47 bytes of it,
  // every further one up to 184.
  std::size_t pesBytes = frameBytes + kPesHeaderBytes;
  std::size_t firstPayload = 184 - (2 + 6 + 1 + 128);
  // Rounds up to whole packets: a frame of 1000 bytes makes 1019 with its header, 47 go into the
  // first packet and 972 into six more, so the result is 7 + 2 = 9.
  std::size_t packets = 1 + (pesBytes > firstPayload ? (pesBytes - firstPayload + 183) / 184 : 0);
  return packets + 2;
}

// Returns the number of packets written to pOut. It is 0, with nothing written, for a PID without
// a stream, a null buffer or too little room for the worst case, even if the frame might have
// fitted.
std::size_t TSMuxer::muxFrame(uint16_t pid, uint8_t* pOut, std::size_t maxPackets, const AVData& frame) {
  TsPacketState* pState = stateFor(pid);
  if (pState == nullptr || pOut == nullptr) return 0;
  std::size_t length = frame.data() == nullptr ? 0 : frame.length();
  // A frame that would overrun the packet buffer is refused instead.
  if (packetsNeeded(length) > maxPackets) return 0;
  std::size_t packets = 0;
  bool bKey = frame.frameKind == kFrameKey;
  // Repeating both tables before each key frame lets a reader start at any of them. They come
  // first because the tables tell which PIDs carry the frame.
  if (bKey) {
    if (m_bPatDirty) buildPat();
    packets += packetiseSection(m_patState, m_vecPatSection, pOut + packets * kTsPacketBytes);
    if (m_bPmtDirty) buildPmt();
    packets += packetiseSection(m_pmtState, m_vecPmtSection, pOut + packets * kTsPacketBytes);
  }
  uint8_t streamId = 0;
  for (const PmtEntry& entry : m_vecPmtEntries) {
    if (entry.pid == pid) streamId = entry.streamId;
  }
  uint8_t abyScratch[kTsPacketBytes];
  uint8_t* h = abyScratch;
  // Three flag bytes and ten of time stamps follow the length field, so 1000 frame bytes give
  // 1013. A length above the limit is written as 0, meaning unspecified.
  uint32_t pesLength = static_cast<uint32_t>(length) + 13;
  if (pesLength > kMaxPesPacketLength) pesLength = 0;
  h[0] = 0;
  h[1] = 0;
  h[2] = 1;
  h[3] = streamId;
  h[4] = static_cast<uint8_t>(pesLength >> 8);
  h[5] = static_cast<uint8_t>(pesLength);
  // The two values differ in the priority bit, which is set for key frames.
  h[6] = bKey ? 0x8B : 0x83;
  h[7] = 0xC0;
  h[8] = 10;
  // Presentation and decoding time are the same value, cut to the 33 bits the field can hold.
  putTimestamp(h + 9, 0x3, frame.timestamp & 0x1FFFFFFFFull);
  putTimestamp(h + 14, 0x1, frame.timestamp & 0x1FFFFFFFFull);
  // The scratch buffer joins the header with up to 169 frame bytes, since writePacket() needs its
  // payload in one piece. The first packet takes at most 176 of these 188 bytes because of its
  // PCR, so the buffer never runs short for a longer frame.
  std::size_t headOfFrame = std::min<std::size_t>(length, kTsPacketBytes - kPesHeaderBytes);
  if (headOfFrame > 0) std::memcpy(abyScratch + kPesHeaderBytes, frame.data(), headOfFrame);

  TsPacketState& state = *pState;
  state.bDiscontinuity = frame.discontinuity != 0;
  state.bTransportPriority = bKey;
  state.bElementaryPriority = bKey;
  state.bRandomAccess = bKey;
  state.pcrBase = frame.timestamp;
  state.pcrExtension = 0;
  state.bPcr = true;
  state.bPayloadUnitStart = true;
  // The cap of 128 matches the room packetsNeeded() sets aside; more private bytes would make its
  // estimate too low.
  state.privateLength = static_cast<uint8_t>(std::min<uint8_t>(frame.privateLength(), 128));
  state.bPrivate = state.privateLength > 0 && frame.privateData() != nullptr;
  if (state.bPrivate) std::memcpy(state.abyPrivate, frame.privateData(), state.privateLength);

  std::size_t taken = writePacket(state, abyScratch, kPesHeaderBytes + headOfFrame, true, false,
                                  pOut + packets * kTsPacketBytes);
  state.continuityCounter = (state.continuityCounter + 1) & 0x0F;
  ++packets;
  state.bPayloadUnitStart = false;
  // The first packet has room for at least 47 bytes, so the 19 header bytes are always taken whole
  // and this cannot go below zero. The rest is read straight from the frame, and an empty frame
  // ends with this one packet.
  std::size_t offset = taken - kPesHeaderBytes;
  while (offset < length) {
    offset += writePacket(state, frame.data() + offset, length - offset, false, false,
                          pOut + packets * kTsPacketBytes);
    state.continuityCounter = (state.continuityCounter + 1) & 0x0F;
    ++packets;
  }
  return packets;
}

void writeFrameInfoRecord(const AVData& frame, uint8_t* pOut) {
  // The caller provides 28 bytes. Fields are stored low byte first, so a width of 1920 (0x780)
  // puts 0x80 at 17 and 0x07 at 18; bytes 8, 9 and 22 to 27 stay zero.
  std::memset(pOut, 0, 28);
  for (int i = 0; i < 8; ++i) pOut[i] = static_cast<uint8_t>(frame.timestamp >> (8 * i));
  for (int i = 0; i < 4; ++i) pOut[10 + i] = static_cast<uint8_t>(frame.sourceWord >> (8 * i));
  pOut[14] = static_cast<uint8_t>(frame.frameInfoFlag);
  pOut[15] = static_cast<uint8_t>(frame.height);
  pOut[16] = static_cast<uint8_t>(frame.height >> 8);
  pOut[17] = static_cast<uint8_t>(frame.width);
  pOut[18] = static_cast<uint8_t>(frame.width >> 8);
  pOut[19] = static_cast<uint8_t>(frame.frameRate);
  pOut[20] = static_cast<uint8_t>(frame.formatRate);
  pOut[21] = static_cast<uint8_t>(frame.formatRate >> 8);
}

}  // namespace LumiraView
