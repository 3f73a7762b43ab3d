#pragma once

// One media frame inside the viewer: its description and its bytes. A record either owns its
// buffer (capacity above 0) or points at bytes someone else owns (capacity 0); only an owned buffer
// is freed by it. Records carry no lock: a stage that hands a frame to another thread clones it.

#include <cstdint>

namespace LumiraView {

enum ePayloadKind : int32_t { kPayloadElementary = 1, kPayloadTransportPackets = 2 };
enum eMediaType : int32_t { kMediaVideo = 1, kMediaAudio = 2 };
enum eFrameKind : int32_t { kFrameKey = 1, kFramePredicted = 2 };

class AVData {
 public:
  static constexpr int kSourceIdChars = 32;

  AVData();
  ~AVData();
  AVData(const AVData&) = delete;
  AVData& operator=(const AVData&) = delete;

  // Frees the owned buffer; data, length and capacity become 0.
  void release();
  // An owned buffer of n bytes (length 0). False when a buffer is owned already or memory is out.
  bool allocate(uint32_t n);
  // Copies n bytes into the owned buffer. False for null bytes, no owned buffer or n > capacity.
  bool copyData(const uint8_t* pBytes, uint32_t n);
  // Attaches bytes owned elsewhere. An owned buffer is released first, so it is never lost.
  bool setData(const uint8_t* pBytes, uint32_t n);
  // Copies the description of `other` and points at its bytes without owning them.
  void assign(const AVData& other);
  // Copies the description of `other` and a private copy of its bytes.
  bool clone(const AVData& other);
  // False without change for null or a text above 32 characters.
  bool setSourceId(const char* pszText);
  void setPrivate(const uint8_t* pData, uint8_t byLength) {
    m_pPrivateData = pData;
    m_byPrivateLength = byLength;
  }

  const char* sourceId() const { return m_szSourceId; }
  const uint8_t* data() const { return m_pData; }
  uint8_t* ownedData() { return m_dwCapacity > 0 ? m_pData : nullptr; }
  uint32_t length() const { return m_dwLength; }
  uint32_t capacity() const { return m_dwCapacity; }
  const uint8_t* privateData() const { return m_pPrivateData; }
  uint8_t privateLength() const { return m_byPrivateLength; }

  // Descriptive fields, read and written directly (the record has no invariants between them).
  int32_t payloadKind = 0;
  int32_t mediaType = 0;
  int32_t codecId = 255;
  uint32_t sourceChannel = 0;
  uint32_t sourceWord = 0;  // video: the device's frame counter (the sequence number)
  int32_t frameKind = 0;
  uint64_t timestamp = 0;   // microseconds (90 kHz ticks once converted for a transport stream)
  uint32_t formatRate = 0;
  uint32_t frameInfoFlag = 1;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t auxA = 1;
  int32_t frameRate = 0;
  uint8_t discontinuity = 0;
  uint32_t auxB = 0;
  uint32_t auxC = 0;
  uint32_t auxD = 0;

 private:
  void copyDescription(const AVData& other);

  char m_szSourceId[kSourceIdChars + 1] = {};
  uint8_t* m_pData = nullptr;
  uint32_t m_dwLength = 0;
  uint32_t m_dwCapacity = 0;
  uint8_t m_byPrivateLength = 0;
  const uint8_t* m_pPrivateData = nullptr;
};

// The smaller frame record of the live decoding path: the camera session fills one per received
// frame and the pane's DecodingPlayer turns it into an AVData. Same ownership rule as AVData, with
// an owned flag: only a buffer from allocate() is freed by the record.
class MediaSample {
 public:
  static constexpr int kSourceIdChars = 32;

  MediaSample() = default;
  ~MediaSample() { release(); }
  MediaSample(const MediaSample&) = delete;
  MediaSample& operator=(const MediaSample&) = delete;

  // Frees the buffer when owned; data, length and capacity become 0.
  void release();
  // An owned buffer of n bytes (length 0). False when a buffer is attached already (owned or not),
  // for n 0, or when memory is out.
  bool allocate(uint32_t n);
  // 1 when n bytes were copied into the owned buffer; 0 for null bytes, no owned buffer or n
  // above its capacity.
  int32_t copyData(const uint8_t* pBytes, uint32_t n);
  // Attaches bytes owned elsewhere; an owned buffer is released first. False for null bytes.
  bool setData(const uint8_t* pBytes, uint32_t n);
  // False without change for null or a text above 32 characters.
  bool setSourceId(const char* pszText);

  const char* sourceId() const { return m_szSourceId; }
  const uint8_t* data() const { return m_pData; }
  uint32_t length() const { return m_dwLength; }
  uint32_t capacity() const { return m_dwCapacity; }
  bool owned() const { return m_bOwned; }

  int32_t payloadKind = 0;
  int32_t mediaType = 0;
  int32_t codecId = 0;
  uint32_t sourceChannel = 0;
  uint32_t sourceWord = 0;
  int32_t frameKind = 0;
  uint64_t timestamp = 0;
  int32_t frameRate = 0;
  uint32_t formatRate = 0;
  uint32_t frameInfoFlag = 1;  // carried to AVData::frameInfoFlag
  int32_t width = 0;
  int32_t height = 0;
  uint32_t auxA = 1;         // carried to AVData::auxA
  uint32_t liveSession = 0;  // 1 from the live camera session; carried to AVData::auxB

 private:
  char m_szSourceId[kSourceIdChars + 1] = {};
  uint8_t* m_pData = nullptr;
  uint32_t m_dwLength = 0;
  uint32_t m_dwCapacity = 0;
  bool m_bOwned = false;
};

// The AVData of a sample: its description and its bytes attached without ownership, so `frame`
// is valid while `sample` keeps its bytes.
void describeSample(const MediaSample& sample, AVData& frame);

}  // namespace LumiraView
