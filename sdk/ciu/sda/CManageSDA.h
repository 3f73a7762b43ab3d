#pragma once

// The stream-to-AVI writer: 50 outputs, each addressed by its writer index 0..49, each turning
// MediaStreamFormat data into one AVI file. H.264 video (codec bytes 1, 3 and 4) goes into video
// chunks as it is under the fourcc "H264", H.265 (codec byte 5) under "HEVC"; video of any other
// codec is refused; audio (IMA ADPCM, G.711, otherwise G.726 at 24 kbit/s)
// is decoded into 8 kHz 16-bit mono PCM. A stream of MPEG-4 video (codec byte 0) writes no AVI:
// its output holds a type-0 decoder of the codec library until it closes.
//
// The client interface unit and the AVI conversion library each carry one writer, which differ
// only in their build settings. Every index has its own lock: calls for different indexes may
// come from different threads at once, and calls for one index are serialised. Everything an
// index keeps (codec mode, frame-header length, IMA ADPCM and G.726 decoder states, the frame
// clock) is its own.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "CAviOutput.h"
#include "CSDA.h"
#include "G726Coder.h"
#include "HiVoice.h"
#include "MediaCodec.h"

namespace SDA {

struct tagSdaBuildSettings {
  int32_t nWidth;   // written into the AVI header and given to the type-0 decoder
  int32_t nHeight;
  const char* pszBufferFailure;  // the message when an output's write buffer cannot be had
  uint64_t qwSizeLimit = CAviOutput::kSizeLimit;  // the largest file, in bytes
};

inline constexpr tagSdaBuildSettings kInterfaceUnitBuild = {704, 576,
                                                            "malloc 512*1024 byte failed!\n"};
inline constexpr tagSdaBuildSettings kConversionBuild = {2560, 1920,
                                                         "malloc 2*1024*1024 byte failed!\n"};

class CManageSDA {
 public:
  static constexpr int32_t kIndexCount = 50;

  explicit CManageSDA(const tagSdaBuildSettings& stSettings);
  // Finishes every output still open.
  ~CManageSDA();
  CManageSDA(const CManageSDA&) = delete;
  CManageSDA& operator=(const CManageSDA&) = delete;

  // Prepares the index for a new AVI file with its own copy of the name (the file is created at
  // the first frame). An output still open there is finished first. The parser takes at most
  // dwCapacity bytes at once (held to its buffer of 1,024,000). The index, or -1 for an index
  // outside 0..49 or when there is no memory.
  int32_t CreateStream(int32_t nIndex, uint32_t dwCapacity, const char* pszFileName);
  // As CreateStream at the first index from nFirst up that has no output: its index, or -1 when
  // every one has. dwParserLimit replaces the parser's 1,024,000 as what the capacity is held to.
  int32_t CreateStreamAtFreeIndex(int32_t nFirst, uint32_t dwCapacity, const char* pszFileName,
                                  uint32_t dwParserLimit = CSDA::kBufferBytes);
  // Takes the next piece and writes the frames it completes: 1, or 0 when the piece was refused
  // (no output at the index, an empty piece, the capacity) or when frames it completed could not
  // be written (no file could be created, the 2,000,000,000-byte limit, a failed write), each
  // such case with a log line.
  int32_t InputData(int32_t nIndex, const uint8_t* pbyData, int32_t nLength);
  // Finishes the output (buffer, index, header, file closed) and releases the index: the codec
  // library's destroy result for an MPEG-4 stream, else the index.
  int32_t CloseOutput(int32_t nIndex);
  bool HasOutput(int32_t nIndex);

 private:
  struct tagIndex {
    std::mutex lock;
    bool bHasOutput = false;
    std::unique_ptr<CSDA> pParser;
    std::unique_ptr<CAviOutput> pOutput;
    MediaCodecHolder stHolder{};
    KestoAudio::tagG726State stG726{};
    HiVoiceCoderState stImaDecoder{};
    std::string strFileName;
    bool bMpeg4Logged = false;
    bool bUnwritableLogged = false;  // video that cannot be written is logged once an output
    int32_t nIndex = 0;
    // The frame clock: reference, accumulated and written time, in ms.
    double dClockReference = 0;
    double dClockAccumulated = 0;
    double dClockWritten = 0;
  };

  static bool IsValid(int32_t nIndex) { return nIndex >= 0 && nIndex < kIndexCount; }
  int32_t CreateLocked(tagIndex& stIndex, int32_t nIndex, uint32_t dwCapacity,
                       const char* pszFileName, uint32_t dwParserLimit = CSDA::kBufferBytes);
  int32_t CloseLocked(tagIndex& stIndex, int32_t nIndex);
  // The file (codec mode 1) or the type-0 decoder (codec mode 0) for the packets to come.
  void OpenOutput(tagIndex& stIndex);
  // Writes one packet: false when it should have been written and was not.
  bool WritePacket(tagIndex& stIndex, const tagSdaPacket& stPacket, uint32_t& dwCallClock);

  tagSdaBuildSettings m_stSettings;
  std::mutex m_freeIndexLock;
  tagIndex m_astIndexes[kIndexCount];
};

}  // namespace SDA
