// The media connection's headers and descriptors against bytes written out by hand.

#include <gtest/gtest.h>

#include "../api/LogCapture.h"
#include "CMediaPacketFlag.h"
#include "CMediaPacketFlagReply.h"
#include "CMediaPacketHeader.h"
#include "CMediaPacketProxy.h"
#include "CMediaPacketSegmentHeader.h"
#include "CMediaPacketStreamTime.h"
#include "CSerializeBinary.h"
#include "MediaTestKit.h"

using namespace MediaTestKit;
using NWCommunicationEngine::CMediaPacketHeader;
using NWCommunicationEngine::IMediaPacketBase;
using SerializeObject::CSerializeBinary;

namespace {

// Writes the objects one behind the other into a single buffer, as they follow each other on the
// wire. The default room of 256 bytes must hold them all.
Bytes Encode(std::initializer_list<IMediaPacketBase*> objects, uint32_t dwRoom = 256) {
  Bytes v(dwRoom);
  CSerializeBinary binary;
  binary.Initialize(CSerializeBinary::eModeEncode, v.data(), dwRoom);
  for (IMediaPacketBase* p : objects) p->SerializeEntry(binary);
  // Cutting the buffer to the written position makes the length part of every comparison with
  // expected bytes.
  v.resize(binary.GetPosition());
  return v;
}

// The result goes into the caller's object because ASSERT_EQ needs a function that returns void. A
// failed assertion leaves only this helper, not the test that called it.
void Decode(const Bytes& v, IMediaPacketBase& object) {
  CSerializeBinary binary;
  // Initialize serves encoding too and takes a writable buffer, so the const input is copied
  // first.
  Bytes copy = v;
  ASSERT_EQ(binary.Initialize(CSerializeBinary::eModeDecode, copy.data(),
                              static_cast<uint32_t>(copy.size())),
            0);
  object.SerializeEntry(binary);
  // Zero failures means the input held enough bytes for every field the object read.
  EXPECT_EQ(binary.Failed(), 0u);
}

}  // namespace

TEST(MediaPacketTest, IdentifierMessageIsTheThirtySixBytesDevicesExpect) {
  CMediaPacketHeader header;
  // The header does not know what follows it, so the caller sets the descriptor length: 4 here,
  // which with the 32 header bytes gives 36.
  header.SetDepictLength(NWCommunicationEngine::CMediaPacketFlag::kSize);
  NWCommunicationEngine::CMediaPacketFlag flag;
  flag.SetMediaSession(7);
  const Bytes expected = {0x05, 0x01, 0x11, 0x50, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x04,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0,    0,    0,    0,
                          0,    0,    0,    0,    0,    0,    0,    0,    0x00, 0x00, 0x00, 0x07};
  EXPECT_EQ(Encode({&header, &flag}), expected);
}

TEST(MediaPacketTest, HeaderFieldsDecodeWhateverTheCountWordHolds) {
  // The header itself writes 3 in this word. The other values show that a device may put anything
  // there without shifting or rejecting the fields around it.
  for (uint32_t dwCount : {3u, 0u, 7u, 0xFFFFFFFFu}) {
    CMediaPacketHeader header;
    Decode(Header(0x1002, 0, 1234, 5, 0x05011150, dwCount), header);
    uint32_t dwValue = 0;
    header.GetVersion(dwValue);
    EXPECT_EQ(dwValue, 0x1002u) << dwCount;
    header.GetDataLength(dwValue);
    EXPECT_EQ(dwValue, 1234u) << dwCount;
    header.GetSegmentCount(dwValue);
    EXPECT_EQ(dwValue, 5u) << dwCount;
    EXPECT_EQ(header.CheckMagic(), 0);
    EXPECT_EQ(header.CheckVersion(), 0);
  }
}

TEST(MediaPacketTest, MagicAndVersionChecksLogWhatTheyGot) {
  struct tagCase {
    uint32_t dwMagic;
    uint32_t dwVersion;
    int iMagic;
    int iVersion;
    const char* pszLine;
  };
  // The log prints in decimal: 0x05011150 is 83956048 and 0x1001 is 4097. Versions 0x1001 and
  // 0x1002 are both accepted. The two checks are independent, so a wrong magic still leaves the
  // version check at 0.
  const tagCase astCases[] = {
      {0x05011150, 0x1001, 0, 0, nullptr},
      {0x05011150, 0x1002, 0, 0, nullptr},
      {0x05011154, 0x1001, 1, 0, "Magic = 83956048 Remote Magic = 83956052"},
      {0x05011150, 0x1003, 0, 1, "Version = 4097 Version2 = 4098 Remote Version = 4099"},
  };
  for (const tagCase& stCase : astCases) {
    CLogCapture log;
    CMediaPacketHeader header;
    Decode(Header(stCase.dwVersion, 0, 0, 0, stCase.dwMagic), header);
    EXPECT_EQ(header.CheckMagic(), stCase.iMagic);
    EXPECT_EQ(header.CheckVersion(), stCase.iVersion);
    if (stCase.pszLine != nullptr) {
      EXPECT_EQ(log.Count({stCase.pszLine}), 1u) << stCase.pszLine;
    } else {
      // Accepted values must leave no line at all, not merely no mismatch line.
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

TEST(MediaPacketTest, BodyLengthThatWouldWrapSaturates) {
  CMediaPacketHeader header;
  // The sum 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits, and a reader would take a huge body
  // for 16 bytes. GetBodyLength gives 0xFFFFFFFF instead and still returns 0, so a caller has to
  // check the length itself.
  header.SetDepictLength(0xFFFFFFF0u);
  header.SetDataLength(0x20);
  uint32_t dwLength = 77;
  EXPECT_EQ(header.GetBodyLength(dwLength), 0);
  EXPECT_EQ(dwLength, 0xFFFFFFFFu);
  // This sum is exactly 0xFFFFFFFF without wrapping, the largest true length, and looks the same
  // as a saturated one.
  header.SetDataLength(0x0F);
  EXPECT_EQ(header.GetBodyLength(dwLength), 0);
  EXPECT_EQ(dwLength, 0xFFFFFFFFu);
}

TEST(MediaPacketTest, SegmentHeaderIsTwentyEightBytes) {
  NWCommunicationEngine::CMediaPacketSegmentHeader segment;
  segment.SetItemTypeID(9);
  segment.SetDepictLength(44);
  // Four different bytes show a wrong byte order in the encoded word.
  segment.SetDataLength(0x01020304);
  EXPECT_EQ(Encode({&segment}), Segment(9, 44, 0x01020304));
  uint32_t dwLength = 0;
  EXPECT_EQ(segment.GetSegmentLength(dwLength), 0);
  // The segment length covers the descriptor and the data but not the 28 bytes of the segment
  // header.
  EXPECT_EQ(dwLength, 44u + 0x01020304u);
}

TEST(MediaPacketTest, FrameTimeTravelsWithTheDayOfWeekLast) {
  NWRealStream::CMediaPacketStreamTime time;
  Bytes wire;
  // The third half word, 15, is the day and the last, 2, is the day of the week. All eight values
  // differ, so two swapped fields fail the checks below.
  for (uint16_t w : {2026, 12, 15, 8, 30, 45, 123, 2}) PutBE16(wire, w);
  Decode(wire, time);
  const KestoSystemTime st = time.ToSystemTime();
  EXPECT_EQ(st.m_wYear, 2026);
  EXPECT_EQ(st.m_wMonth, 12);
  EXPECT_EQ(st.m_wDayOfWeek, 2);
  EXPECT_EQ(st.m_wDay, 15);
  EXPECT_EQ(st.m_wHour, 8);
  EXPECT_EQ(st.m_wMinute, 30);
  EXPECT_EQ(st.m_wSecond, 45);
  EXPECT_EQ(st.m_wMilliseconds, 123);
  EXPECT_EQ(Encode({&time}), wire);
}

TEST(MediaPacketTest, ProxyMakesEveryDescriptorWithItsWireSize) {
  struct tagCase {
    uint32_t dwTypeID;
    uint32_t dwSize;
  };
  // These are all the type IDs the proxy knows; the loop further down tries the gaps 0, 1, 7, 8
  // and 12.
  const tagCase astCases[] = {{2, 48}, {3, 44}, {4, 8}, {5, 8}, {6, 8}, {9, 44}, {10, 44}, {11, 8}};
  NWCommunicationEngine::CMediaPacketProxy proxy;
  proxy.RegisterFactories();
  for (const tagCase& stCase : astCases) {
    IMediaPacketBase* pDepict = nullptr;
    ASSERT_EQ(proxy.Create(stCase.dwTypeID, pDepict), 0) << stCase.dwTypeID;
    uint32_t dwSize = 0;
    uint32_t dwTypeID = 0;
    pDepict->GetSize(dwSize);
    pDepict->GetTypeID(dwTypeID);
    EXPECT_EQ(dwSize, stCase.dwSize) << stCase.dwTypeID;
    EXPECT_EQ(dwTypeID, stCase.dwTypeID);
    // A fresh descriptor is all zeros on the wire, apart from the count words.
    Bytes v = Encode({pDepict});
    // The size from GetSize must match what the serialiser really writes, since the declared size
    // is what tells a reader where the data begins.
    EXPECT_EQ(v.size(), stCase.dwSize) << stCase.dwTypeID;
    // A descriptor goes back to the proxy under the type ID it was created with.
    EXPECT_EQ(proxy.Destroy(stCase.dwTypeID, pDepict), 0);
  }
  for (uint32_t dwUnknown : {0u, 1u, 7u, 8u, 12u}) {
    // The pointer starts as a non-null value that is not dereferenced, so the check below proves
    // that a failed Create clears it.
    IMediaPacketBase* pDepict = reinterpret_cast<IMediaPacketBase*>(0x1);
    EXPECT_EQ(proxy.Create(dwUnknown, pDepict), 1) << dwUnknown;
    EXPECT_EQ(pDepict, nullptr);
  }
  proxy.UnRegisterFactories();
  IMediaPacketBase* pDepict = nullptr;
  // Type 2 worked above, so this failure comes from the factories being unregistered.
  EXPECT_EQ(proxy.Create(2, pDepict), 1);
}

TEST(MediaPacketTest, LiveDescriptorDecodesEveryField) {
  NWRealStream::CMediaPacketRealStreamDepict depict;
  // The serial and the reserved word have four different bytes each, which exposes a wrong byte
  // order or offset.
  Decode(LiveDepict(0x11223344, 1, 5, 2026, 2, 0xAABBCCDD), depict);
  EXPECT_EQ(depict.m_dwDescriptorA, 5u);
  EXPECT_EQ(depict.m_dwPacketSerial, 0x11223344u);
  EXPECT_EQ(depict.m_dwDescriptorB, 0xB0B0B0B0u);
  EXPECT_EQ(depict.m_dwFrameType, 1u);
  EXPECT_EQ(depict.m_adwReserved[0], 0xAABBCCDDu);
  EXPECT_EQ(depict.m_cFrameTime.m_wMilliseconds, 123);
  NWRealStream::CMediaPacketRealStreamDepict copy;
  depict.CopyTo(&copy);
  // Encoding the copy compares all fields on the wire at once, including those not checked one by
  // one above.
  EXPECT_EQ(Encode({&copy}), LiveDepict(0x11223344, 1, 5, 2026, 2, 0xAABBCCDD));
}

// History and voice descriptors share their fields, so one can be copied into the other. The
// target keeps its own type ID, 3 for voice; taking over the source's would make it claim to be
// another kind of descriptor.
TEST(MediaPacketTest, TimedDescriptorsCopyTheirFieldsNotTheirTypeID) {
  NWRealStream::CMediaPacketHistoryStreamDepict history;
  history.m_dwDescriptorA = 3;
  history.m_dwDescriptorC = 1;
  history.m_adwReserved[0] = 0x80;
  history.m_cFrameTime.m_wYear = 2025;
  NWRealStream::CMediaPacketVoiceStreamDepict voice;
  history.CopyTo(&voice);
  EXPECT_EQ(voice.m_dwDescriptorA, 3u);
  EXPECT_EQ(voice.m_dwDescriptorC, 1u);
  EXPECT_EQ(voice.m_adwReserved[0], 0x80u);
  EXPECT_EQ(voice.m_cFrameTime.m_wYear, 2025);
  uint32_t dwTypeID = 0;
  voice.GetTypeID(dwTypeID);
  EXPECT_EQ(dwTypeID, 3u);
}

// The receive path reads the media header, the segment header and the live descriptor in place;
// each read must give every field the serialiser gives, count word and all. Bytes that differ
// at every position show a field read from the wrong offset or with the wrong width.
TEST(MediaPacketTest, InPlaceReadsGiveWhatTheSerialiserReads) {
  for (uint8_t bySeed : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xF3}}) {
    Bytes bytes(48);
    // With the odd step 37 no value repeats within 48 bytes; seed 0x01 gives 1, 38, 75 and so on.
    // The seeds 0x80 and 0xF3 set the top bit of the first byte, which would show a sign extended
    // by mistake.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<uint8_t>(bySeed + 37 * i);
    // Both objects are encoded again and the bytes compared, so every field that is written takes
    // part without being named here.
    const auto check = [&](IMediaPacketBase& bySerialiser, IMediaPacketBase& inPlace,
                           uint32_t dwSize, const char* pszName) {
      Decode(Bytes(bytes.begin(), bytes.begin() + dwSize), bySerialiser);
      EXPECT_EQ(Encode({&inPlace}), Encode({&bySerialiser})) << pszName << " seed " << +bySeed;
    };
    CMediaPacketHeader header, headerInPlace;
    // Decode gets a pointer and no length, so the caller must make sure that kSize bytes are
    // there. The 48 bytes above suit the longest of the three, the live descriptor.
    headerInPlace.Decode(bytes.data());
    check(header, headerInPlace, CMediaPacketHeader::kSize, "header");
    NWCommunicationEngine::CMediaPacketSegmentHeader segment, segmentInPlace;
    segmentInPlace.Decode(bytes.data());
    check(segment, segmentInPlace, NWCommunicationEngine::CMediaPacketSegmentHeader::kSize,
          "segment");
    NWRealStream::CMediaPacketRealStreamDepict live, liveInPlace;
    liveInPlace.Decode(bytes.data());
    check(live, liveInPlace, NWRealStream::CMediaPacketRealStreamDepict::kSize, "live");
    // The frame time starts at byte 12 of the live descriptor and its day of the week is the
    // eighth half word, 14 bytes further on, hence 26.
    EXPECT_EQ(liveInPlace.m_cFrameTime.ToSystemTime().m_wDayOfWeek,
              NWCommunicationEngine::LoadMediaHalfWord(bytes.data() + 26));
  }
}
