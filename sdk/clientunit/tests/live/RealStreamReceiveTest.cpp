// What a live stream does with each received item, without a connection: the serial check and
// its loss line, and what the frame and raw callbacks get.

#include <gtest/gtest.h>

#include <vector>

#include "../api/LogCapture.h"
#include "CMediaPacketRealStreamDepict.h"
#include "CRealStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds copies of what the two callbacks received, so a test can compare bytes after the delivery
// has returned. OnRaw fills vecRaw and vecRawTypes together, so an index in one belongs to the
// same index in the other.
struct tagCalls {
  std::vector<Bytes> vecFrames;
  std::vector<Bytes> vecRaw;
  std::vector<uint32_t> vecRawTypes;
};

// The user pointer must be the tagCalls that was registered with the callback; it is cast back
// without a check.
int32_t OnFrame(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
  static_cast<tagCalls*>(pUser)->vecFrames.emplace_back(pFrame->m_pbyData,
                                                        pFrame->m_pbyData + pFrame->m_dwLength);
  return 0;
}
int32_t OnRaw(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
  auto* pCalls = static_cast<tagCalls*>(pUser);
  pCalls->vecRaw.emplace_back(pFrame->m_pbyData, pFrame->m_pbyData + pFrame->m_dwLength);
  pCalls->vecRawTypes.push_back(pFrame->m_dwFrameType);
  return 0;
}

// A frame of the stream format with the given codec byte and payload size.
Bytes Frame(uint8_t byCodec, uint32_t dwPayload, bool bHeader = true) {
  Bytes v;
  if (bHeader) {
    // These are 18 bytes with the codec byte at offset 13. Codecs 3 and 4 get four more bytes
    // below, which makes 22, so Frame(4, 30) is 52 bytes long.
    v = {0x00, 0x00, 0x01, 0xC7, 1, 0, 0, 0, 0, 0, 0, 0, 0, byCodec, 0, 0, 0, 0};
    if (byCodec == 3 || byCodec == 4) v.insert(v.end(), 4, 0);
  }
  // The payload counts up from 0x40, so a skip that is one byte off gives a different first byte
  // and fails the comparison.
  for (uint32_t i = 0; i < dwPayload; ++i) v.push_back(static_cast<uint8_t>(0x40 + i));
  return v;
}

// Hands one item directly to the stream with a null session, so the receive path runs without any
// media client.
void Deliver(ApplicationLayer::CRealStream& cStream, uint32_t dwSerial, uint32_t dwFrameType,
             const Bytes& data) {
  NWRealStream::CMediaPacketRealStreamDepict depict;
  depict.m_dwPacketSerial = dwSerial;
  depict.m_dwFrameType = dwFrameType;
  const MediaDataBlock stBlock{data.data(), static_cast<uint32_t>(data.size())};
  cStream.ReceiveMediaStream(&depict, &stBlock, nullptr);
}

TEST(RealStreamReceiveTest, RawCallbackSkipsTheHeaderTheCodecByteNames) {
  struct tagCase {
    const char* pszName;
    uint32_t dwFrameType;
    Bytes data;
    bool bRaw;
    uint32_t dwSkip;
  };
  // The skip is the header length the codec byte selects: Frame(1, 30) has 48 bytes and the raw
  // callback gets the last 30. A 22-byte frame with a 22-byte skip leaves nothing, so no raw call
  // is made. Seven bytes cannot reach offset 13, so that item goes out whole.
  const tagCase astCases[] = {
      {"codec 1 behind 18 bytes", 1, Frame(1, 30), true, 18},
      {"codec 3 behind 22 bytes", 2, Frame(3, 30), true, 22},
      {"codec 4 behind 22 bytes", 1, Frame(4, 30), true, 22},
      {"codec 2 delivers nothing", 1, Frame(2, 30), false, 0},
      {"G.711 codec delivers nothing", 1, Frame(102, 30), false, 0},
      {"no private header: whole", 64, Frame(0, 30, false), true, 0},
      {"audio frame type", 8, Frame(1, 30), false, 0},
      {"frame type 3", 3, Frame(4, 30), false, 0},
      {"header only", 1, Frame(4, 0), false, 0},
      {"too short for the codec byte", 1, Bytes{0x00, 0x00, 0x01, 0xC7, 1, 2, 3}, true, 0},
  };
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    // A new stream for every case makes serial 1 its first packet and keeps the counts at one
    // call.
    ApplicationLayer::CRealStream cStream;
    tagCalls stCalls;
    cStream.SetFrameCallBack(&OnFrame, &stCalls);
    cStream.SetRawCallBack(&OnRaw, &stCalls);
    Deliver(cStream, 1, stCase.dwFrameType, stCase.data);
    // The frame callback gets the whole item in every case, also where the raw callback gets
    // nothing.
    ASSERT_EQ(1u, stCalls.vecFrames.size());
    EXPECT_EQ(stCase.data, stCalls.vecFrames[0]);
    ASSERT_EQ(stCase.bRaw ? 1u : 0u, stCalls.vecRaw.size());
    if (stCase.bRaw) {
      EXPECT_EQ(Bytes(stCase.data.begin() + stCase.dwSkip, stCase.data.end()), stCalls.vecRaw[0]);
      EXPECT_EQ(stCase.dwFrameType, stCalls.vecRawTypes[0]);
    }
  }
}

TEST(RealStreamReceiveTest, RawCallbackAloneGetsNothing) {
  ApplicationLayer::CRealStream cStream;
  tagCalls stCalls;
  cStream.SetRawCallBack(&OnRaw, &stCalls);
  Deliver(cStream, 1, 1, Frame(4, 30));
  EXPECT_TRUE(stCalls.vecRaw.empty());
  // The received bytes are still counted, header included: 30 of payload and 22 of header make 52.
  EXPECT_EQ(30u + 22u, cStream.GetByteCount());
}

TEST(RealStreamReceiveTest, GapsAreLoggedOnlyWhenAskedAndNeverStopTheFrame) {
  struct tagCase {
    const char* pszName;
    std::vector<uint32_t> vecSerials;
    bool bReport;
    const char* pszLine;  // the one loss line expected, or none
  };
  // The serial expected next is the last one plus one, except that 0 is left out when the number
  // wraps. After 0xFFFFFFFF the stream expects 1, so 1 is in order and 0 is logged as a loss.
  const tagCase astCases[] = {
      {"5 then 7", {5, 7}, true, "expect:6 real:7 packet lose."},
      {"5 then 7 unreported", {5, 7}, false, nullptr},
      {"first packet is no loss", {9}, true, nullptr},
      {"1 after 0xFFFFFFFF", {0xFFFFFFFFu, 1}, true, nullptr},
      {"0 after 0xFFFFFFFF", {0xFFFFFFFFu, 0}, true, "expect:1 real:0 packet lose."},
      {"in order", {1, 2, 3, 4}, true, nullptr},
  };
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    ApplicationLayer::CRealStream cStream;
    cStream.SetPacketLossReport(stCase.bReport);
    tagCalls stCalls;
    cStream.SetFrameCallBack(&OnFrame, &stCalls);
    CLogCapture log;
    for (uint32_t dwSerial : stCase.vecSerials) Deliver(cStream, dwSerial, 2, Frame(4, 5));
    // A gap only costs a log line; the frame behind it is delivered like the others.
    EXPECT_EQ(stCase.vecSerials.size(), stCalls.vecFrames.size());
    if (stCase.pszLine != nullptr) {
      EXPECT_EQ(1u, log.Count({stCase.pszLine}));
    } else {
      // The shorter text matches a loss line with any numbers in it.
      EXPECT_EQ(0u, log.Count({"packet lose"}));
    }
  }
}

TEST(RealStreamReceiveTest, DeathNoticeOfAStreamThatIsNotConnectedChangesNothing) {
  ApplicationLayer::CRealStream cStream;
  // The answer 0 is the one on which the keep-alive list drops its entry.
  EXPECT_EQ(0, cStream.DeathNotice());
  EXPECT_EQ(ApplicationLayer::CRealStream::eStateIdle, cStream.GetState());
}

}  // namespace
