/*
 * Checks the classic connection's descriptors byte by byte, in both directions. A table of golden
 * cases pairs a way to fill a descriptor with the bytes it must give, and one parameterized test
 * encodes it, decodes the bytes into a second descriptor and compares the two. A further set of
 * tests runs over each descriptor kind to check sizes, short input, surplus input and an
 * uninitialised serialiser. The remaining tests cover the serialiser's default settings and what
 * CopyTo does and doesn't take over. Targets are overwritten with junk first, so a field left
 * untouched is noticed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "ClassicTestSupport.h"

namespace {

using namespace ClassicTest;
using ApplicationLayer::CMediaPacketHistoryStreamClassicDepict;
using ApplicationLayer::CMediaPacketHistoryStreamClassicSetPosDepict;
using NWFileDownload::CMediaPacketFileDownloadClassicDepict;
using NWFileUpload::CMediaPacketFileUploadClassicDepict;
using NWLogQuery::CMediaPacketLogQueryClassicDepict;
using NWRealStream::CMediaPacketVoiceStreamClassicDepict;
using NWTransparentChannel::CMediaPacketTransparentChannelClassicDepict;

// One descriptor as the classic stack fills it and its bytes on the classic connection.
struct tagGoldenCase {
  const char* pszName;
  tagDepictKind stKind;
  // Receives the descriptor through its base class. The wrapper made by Fill turns it back into
  // the concrete type.
  std::function<void(IMediaPacketBase&)> fnFill;
  // The complete message with any unused part of its block, so its length must equal the kind's
  // wire size.
  Bytes bytes;
};
// GoogleTest finds this function by its name and prints the case's name in place of the raw
// object, which may hold thousands of bytes.
void PrintTo(const tagGoldenCase& stCase, std::ostream* pOut) { *pOut << stCase.pszName; }

template <typename TDepict>
std::function<void(IMediaPacketBase&)> Fill(std::function<void(TDepict&)> fnFill) {
  // The cast is to a reference, so a case that pairs a kind with the fill of another class throws
  // std::bad_cast instead of writing into the wrong object.
  return [fnFill](IMediaPacketBase& depict) { fnFill(dynamic_cast<TDepict&>(depict)); };
}

class ClassicGoldenTest : public ::testing::TestWithParam<tagGoldenCase> {};

TEST_P(ClassicGoldenTest, EncodesToTheBytesAndDecodesToTheFields) {
  const tagGoldenCase& stCase = GetParam();
  // Catches a mistyped byte list before it is compared, where it would look like an encoding
  // error.
  ASSERT_EQ(stCase.stKind.dwWireSize, stCase.bytes.size());
  std::unique_ptr<IMediaPacketBase> pSent = stCase.stKind.fnMake();
  stCase.fnFill(*pSent);
  Bytes written;
  // Room to spare: the descriptor must stop at its own size.
  ASSERT_EQ(0, Encode(*pSent, written, stCase.stKind.dwWireSize + 64));
  EXPECT_EQ(stCase.bytes, written);

  std::unique_ptr<IMediaPacketBase> pReceived = stCase.stKind.fnMake();
  // Fills the receiver with junk first. A field that Decode fails to set would then differ from
  // the sender in the description below, instead of matching by a lucky default.
  Scribble(*pReceived, stCase.stKind.dwWireSize);
  uint32_t dwRead = 0;
  ASSERT_EQ(0, Decode(*pReceived, stCase.bytes, dwRead));
  EXPECT_EQ(stCase.stKind.dwWireSize, dwRead);
  // The fields are compared as text, which covers the members of each kind without a comparison
  // written for every class.
  EXPECT_EQ(stCase.stKind.fnDescribe(*pSent), stCase.stKind.fnDescribe(*pReceived));
}

// GoogleTest builds the test's name from this, so a case name must be unique in its suite and made
// of letters, digits and underscores only.
std::string CaseName(const ::testing::TestParamInfo<tagGoldenCase>& info) {
  return info.param.pszName;
}

// The download's next-block request and the playback's commands and answers: four words.
INSTANTIATE_TEST_SUITE_P(
    FourWords, ClassicGoldenTest,
    ::testing::Values(
        tagGoldenCase{"playback_start", kHistory,
                      Fill<CMediaPacketHistoryStreamClassicDepict>(
                          [](auto& d) { d.SetCommand(d.kCommandPlay); }),
                      {0x51, 0x11, 0x01, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x00}},
        tagGoldenCase{"playback_position_mode_1", kHistory,
                      Fill<CMediaPacketHistoryStreamClassicDepict>(
                          [](auto& d) { d.SetCommand(d.kCommandPosition); }),
                      {0x51, 0x11, 0x01, 0x05, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x00}},
        // A device's data answer: code 0x1001 and the length of the frame behind the head.
        tagGoldenCase{"playback_data_answer", kHistory,
                      Fill<CMediaPacketHistoryStreamClassicDepict>([](auto& d) {
                        // Words go out with the low byte first: 0x05011151 becomes 51 11 01 05,
                        // and the length 0x12345 below becomes 45 23 01 00.
                        d.m_dwMagic = 0x05011151;
                        d.m_dwCommand = 0x1001;
                        d.m_dwReserved = 0x0A0B0C0D;
                        d.m_dwParameterLength = 0x12345;
                      }),
                      {0x51, 0x11, 0x01, 0x05, 0x01, 0x10, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A,
                       0x45, 0x23, 0x01, 0x00}},
        tagGoldenCase{"download_first_request", kDownload,
                      Fill<CMediaPacketFileDownloadClassicDepict>(
                          [](auto& d) { d.SetAcknowledgement(0); }),
                      {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x00}},
        tagGoldenCase{"download_request_258", kDownload,
                      Fill<CMediaPacketFileDownloadClassicDepict>(
                          [](auto& d) { d.SetAcknowledgement(258); }),
                      {0x02, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x00}}),
    CaseName);

// Ten words make 40 bytes: four head words, then year, month, day, hour, minute and second as one
// word each. The fourth head word is 0x18, or 24, which is the size of those six. The year 2027 is
// 0x7EB and appears as EB 07 00 00.
INSTANTIATE_TEST_SUITE_P(
    SeekTenWords, ClassicGoldenTest,
    ::testing::Values(
        tagGoldenCase{"seek_2027_03_07_09_05_03", kSetPos,
                      Fill<CMediaPacketHistoryStreamClassicSetPosDepict>(
                          [](auto& d) { d.SetTarget(2027, 3, 7, 9, 5, 3); }),
                      {0x51, 0x11, 0x01, 0x05, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0xEB, 0x07, 0x00, 0x00,
                       0x03, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x09, 0x00,
                       0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}},
        tagGoldenCase{"seek_1999_12_31_23_59_59", kSetPos,
                      Fill<CMediaPacketHistoryStreamClassicSetPosDepict>(
                          [](auto& d) { d.SetTarget(1999, 12, 31, 23, 59, 59); }),
                      {0x51, 0x11, 0x01, 0x05, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0xCF, 0x07, 0x00, 0x00,
                       0x0C, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x17, 0x00,
                       0x00, 0x00, 0x3B, 0x00, 0x00, 0x00, 0x3B, 0x00, 0x00, 0x00}},
        // The 16-bit time fields widen without sign: 0xFFFF stays 65535.
        tagGoldenCase{"seek_widest_fields", kSetPos,
                      Fill<CMediaPacketHistoryStreamClassicSetPosDepict>([](auto& d) {
                        // 0x8000 must appear as 00 80 00 00. Widened with its sign it would end in
                        // FF FF.
                        d.SetTarget(0xFFFF, 0x8000, 0, 0, 0, 0xFFFF);
                      }),
                      {0x51, 0x11, 0x01, 0x05, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
                       0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}}),
    CaseName);

// A 16-byte head and a 4096-byte block make 4112 bytes, however little data the block holds. The
// last head word counts the head and the data: 100 bytes give 116, or 0x74, and a full block gives
// 4112, or 0x1010.
INSTANTIATE_TEST_SUITE_P(
    UploadBlock, ClassicGoldenTest,
    ::testing::Values(
        tagGoldenCase{"last_block_100_bytes_after_7_acknowledgements", kUpload,
                      Fill<CMediaPacketFileUploadClassicDepict>([](auto& d) {
                        // This buffer is gone before the descriptor is encoded, so the case also
                        // relies on SetBlock copying the bytes and not keeping the pointer.
                        Bytes data = Counting(100);
                        // A failed ASSERT leaves only this lambda, not the test, which would go on
                        // to compare the bytes. The acknowledgement count 7 shares its 16 bits
                        // with the last-block mark: 7 with the top bit set is 0x8007, written as
                        // 07 80.
                        ASSERT_EQ(0, d.SetBlock(0x0102, 7, true, data.data(), 100));
                      }),
                      Padded({0x78, 0x56, 0x34, 0x12, 0x02, 0x01, 0x07, 0x80, 0x01, 0x00, 0x00,
                              0x00, 0x74, 0x00, 0x00, 0x00},
                             Counting(100), 4112)},
        tagGoldenCase{"full_earlier_block", kUpload,
                      Fill<CMediaPacketFileUploadClassicDepict>([](auto& d) {
                        Bytes data = Counting(4096, 0x40);
                        ASSERT_EQ(0, d.SetBlock(0x0102, 3, false, data.data(), 4096));
                      }),
                      Padded({0x78, 0x56, 0x34, 0x12, 0x02, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x10, 0x10, 0x00, 0x00},
                             Counting(4096, 0x40), 4112)},
        // An acknowledgement count past 15 bits must not set the last-block mark.
        tagGoldenCase{"acknowledgement_count_keeps_15_bits", kUpload,
                      Fill<CMediaPacketFileUploadClassicDepict>([](auto& d) {
                        // 0x8001 loses its top bit and goes out as 01 00. With no data the record
                        // length is the head alone, 0x10.
                        ASSERT_EQ(0, d.SetBlock(0xBEEF, 0x8001, false, nullptr, 0));
                      }),
                      Padded({0x78, 0x56, 0x34, 0x12, 0xEF, 0xBE, 0x01, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x10, 0x00, 0x00, 0x00},
                             {}, 4112)},
        tagGoldenCase{"empty_last_block", kUpload,
                      Fill<CMediaPacketFileUploadClassicDepict>([](auto& d) {
                        // The largest count together with the mark fills all 16 bits: 0x7FFF and
                        // 0x8000 give FF FF. A null pointer is accepted with a length of 0.
                        ASSERT_EQ(0, d.SetBlock(0, 0x7FFF, true, nullptr, 0));
                      }),
                      Padded({0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x00,
                              0x00, 0x10, 0x00, 0x00, 0x00},
                             {}, 4112)}),
    CaseName);

// The message is 1040 bytes long, a 16-byte head and a block of 1024. Unlike the upload's record
// length, the last head word counts the data alone: 3 for three bytes, and 0x400, written as 00 04
// 00 00, for a full block.
INSTANTIATE_TEST_SUITE_P(
    TransparentRecord, ClassicGoldenTest,
    ::testing::Values(
        tagGoldenCase{"sequence_5_three_bytes", kTransparent,
                      Fill<CMediaPacketTransparentChannelClassicDepict>([](auto& d) {
                        const uint8_t abyData[] = {0xC1, 0xC2, 0xC3};
                        ASSERT_EQ(0, d.SetBlock(5, abyData, 3));
                      }),
                      Padded({0x21, 0x43, 0x78, 0x56, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x03, 0x00, 0x00, 0x00},
                             {0xC1, 0xC2, 0xC3}, 1040)},
        tagGoldenCase{"full_block", kTransparent,
                      Fill<CMediaPacketTransparentChannelClassicDepict>([](auto& d) {
                        Bytes data = Counting(1024, 7);
                        ASSERT_EQ(0, d.SetBlock(0, data.data(), 1024));
                      }),
                      Padded({0x21, 0x43, 0x78, 0x56, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x04, 0x00, 0x00},
                             Counting(1024, 7), 1040)},
        tagGoldenCase{"empty_block_last_sequence", kTransparent,
                      Fill<CMediaPacketTransparentChannelClassicDepict>([](auto& d) {
                        // The sequence number may use all 32 bits, so the highest value has to
                        // pass unchanged.
                        ASSERT_EQ(0, d.SetBlock(0xFFFFFFFF, nullptr, 0));
                      }),
                      Padded({0x21, 0x43, 0x78, 0x56, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x00},
                             {}, 1040)},
        // Data the device sends on its own carries another marker.
        tagGoldenCase{"device_data", kTransparent,
                      Fill<CMediaPacketTransparentChannelClassicDepict>([](auto& d) {
                        // The fields are set by hand because SetBlock writes the client's marker,
                        // 0x56784321. On the wire the two differ in the third and fourth byte: 78
                        // 56 from the client, 56 87 from the device.
                        d.m_dwMagic = 0x87564321;
                        d.m_dwSequenceNumber = 9;
                        d.m_dwReserved = 0;
                        d.m_dwByteCount = 2;
                        d.m_acBlock[0] = 'o';
                        d.m_acBlock[1] = 'k';
                      }),
                      Padded({0x21, 0x43, 0x56, 0x87, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x02, 0x00, 0x00, 0x00},
                             {'o', 'k'}, 1040)}),
    CaseName);

// The last word is the audio length plus the 12 bytes of this head: 160 gives 172, or 0xAC, and no
// audio gives 12. With 65536 the sum is 0x1000C, which shows that the length isn't cut to 16 bits.
INSTANTIATE_TEST_SUITE_P(
    VoiceHead, ClassicGoldenTest,
    ::testing::Values(
        tagGoldenCase{"audio_160_bytes", kVoice,
                      Fill<CMediaPacketVoiceStreamClassicDepict>(
                          [](auto& d) { ASSERT_EQ(0, d.SetAudioLength(160)); }),
                      {0x00, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0xAC, 0x00, 0x00, 0x00}},
        tagGoldenCase{"no_audio", kVoice,
                      Fill<CMediaPacketVoiceStreamClassicDepict>(
                          [](auto& d) { ASSERT_EQ(0, d.SetAudioLength(0)); }),
                      {0x00, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00}},
        tagGoldenCase{"audio_65536_bytes", kVoice,
                      Fill<CMediaPacketVoiceStreamClassicDepict>(
                          [](auto& d) { ASSERT_EQ(0, d.SetAudioLength(0x10000)); }),
                      {0x00, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x01, 0x00}}),
    CaseName);

// The first word carries the number passed to SetRequest and the second the code that tells a log
// query from a file query. All four bytes of 0x01020304 differ, so a wrong byte order can't go
// unnoticed.
INSTANTIATE_TEST_SUITE_P(
    NextResultsRequest, ClassicGoldenTest,
    ::testing::Values(
        tagGoldenCase{"log_query_first", kLogQuery,
                      Fill<CMediaPacketLogQueryClassicDepict>([](auto& d) {
                        d.SetRequest(0, d.kRequestCodeLogQuery);
                      }),
                      {0x00, 0x00, 0x00, 0x00, 0x28, 0x12, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00}},
        tagGoldenCase{"file_query_first", kLogQuery,
                      Fill<CMediaPacketLogQueryClassicDepict>([](auto& d) {
                        d.SetRequest(0, d.kRequestCodeFileQuery);
                      }),
                      {0x00, 0x00, 0x00, 0x00, 0x50, 0x21, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00}},
        tagGoldenCase{"log_query_page_0x01020304", kLogQuery,
                      Fill<CMediaPacketLogQueryClassicDepict>([](auto& d) {
                        d.SetRequest(0x01020304, d.kRequestCodeLogQuery);
                      }),
                      {0x04, 0x03, 0x02, 0x01, 0x28, 0x12, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00}}),
    CaseName);

// Every class against its serialised length, its size answer and a message that ends early or
// runs on: a short message or a small buffer fails the descriptor, longer data is left for what
// follows it.
class ClassicKindTest : public ::testing::TestWithParam<tagDepictKind> {};

TEST_P(ClassicKindTest, SizeAnswerAndLengthOfTheBytes) {
  std::unique_ptr<IMediaPacketBase> pDepict = GetParam().fnMake();
  // A start value that no kind should answer with, so a GetSize that returns 0 without writing the
  // size would fail below.
  uint32_t dwSize = 0xDEAD;
  EXPECT_EQ(0, pDepict->GetSize(dwSize));
  // The size answer is kept apart from the wire size because they can differ: the transparent
  // record answers 1044 but takes 1040 bytes on the classic connection.
  EXPECT_EQ(GetParam().dwSizeAnswer, dwSize);
  uint32_t dwTypeID = 0xDEAD;
  pDepict->GetTypeID(dwTypeID);
  EXPECT_EQ(0u, dwTypeID);
  Bytes written;
  // The buffer is exactly as large as the message, so a descriptor that needed one byte more would
  // fail.
  ASSERT_EQ(0, Encode(*pDepict, written, GetParam().dwWireSize));
  EXPECT_EQ(GetParam().dwWireSize, written.size());
}

TEST_P(ClassicKindTest, TruncatedMessageAndSmallBufferFail) {
  CLogCapture log;  // every byte that does not fit is logged
  const uint32_t dwWireSize = GetParam().dwWireSize;
  // For a message of 16 bytes these are 15, 13 and 1: the data ends inside the last word twice and
  // inside the first word once.
  for (uint32_t dwShort : {dwWireSize - 1, dwWireSize - 3, 1u}) {
    std::unique_ptr<IMediaPacketBase> pDepict = GetParam().fnMake();
    uint32_t dwRead = 0;
    EXPECT_EQ(1, Decode(*pDepict, Bytes(dwShort, 0x11), dwRead)) << dwShort;
    // A failure may come after some fields were handled, so the position isn't fixed, but it must
    // not pass the end of the data.
    EXPECT_LE(dwRead, dwShort);
    Bytes written;
    EXPECT_EQ(1, Encode(*pDepict, written, dwShort)) << dwShort;
    EXPECT_LE(written.size(), dwShort);
  }
}

TEST_P(ClassicKindTest, LongerDataIsLeftForWhatFollows) {
  std::unique_ptr<IMediaPacketBase> pDepict = GetParam().fnMake();
  uint32_t dwRead = 0;
  // The 500 surplus bytes are no error. Reporting only the wire size as read is what lets the
  // caller find the data behind the head.
  EXPECT_EQ(0, Decode(*pDepict, Bytes(GetParam().dwWireSize + 500, 0x22), dwRead));
  EXPECT_EQ(GetParam().dwWireSize, dwRead);
}

TEST_P(ClassicKindTest, ASerialiserInNeitherModeFails) {
  std::unique_ptr<IMediaPacketBase> pDepict = GetParam().fnMake();
  // Initialize is never called, so the serialiser is set neither to encode nor to decode. The
  // failure must reach the result and the log.
  CSerializeBinary binary;
  CLogCapture log;
  EXPECT_EQ(1, pDepict->SerializeEntry(binary));
  EXPECT_GT(log.Count("SerializeObject::CSerializeBinary::operator &"), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachClass, ClassicKindTest, ::testing::ValuesIn(AllKinds()),
                         [](const ::testing::TestParamInfo<tagDepictKind>& info) {
                           return std::string(info.param.pszName);
                         });

TEST(ClassicTransparentChannelTest, DefaultSettingsWriteTheSizeAnswer) {
  CMediaPacketTransparentChannelClassicDepict depict;
  const uint8_t abyData[] = {1, 2, 3};
  ASSERT_EQ(0, depict.SetBlock(5, abyData, 3));
  Bytes buffer(1100, 0xEE);
  CSerializeBinary binary;  // big-endian, count prefix on
  // The 1100 bytes leave room beyond the expected 1044, so the position shows what was written and
  // not where the buffer ended.
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeEncode, buffer.data(), 1100));
  ASSERT_EQ(0, depict.SerializeEntry(binary));
  uint32_t dwSize = 0;
  depict.GetSize(dwSize);
  // The 1040 bytes of the classic form plus a 4-byte count in front of the block, which the
  // default settings add.
  EXPECT_EQ(1044u, binary.GetPosition());
  EXPECT_EQ(dwSize, binary.GetPosition());
  // Words now have their high byte first, so the sequence number 5 is 0 0 0 5. After the 16 head
  // bytes comes the prefix 0x400, the block's full 1024 and not the 3 bytes in use. With the three
  // data bytes that makes the 23 compared here.
  EXPECT_EQ((Bytes{0x56, 0x78, 0x43, 0x21, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 3, 0x00, 0x00, 0x04,
                   0x00, 1, 2, 3}),
            Bytes(buffer.begin(), buffer.begin() + 23));
}

// Copies: the plain classes take every field; the upload block's head only; the transparent
// record its words and the bytes its count names, never more than its block.
TEST(ClassicCopyTest, PlainClassesCopyEveryField) {
  CMediaPacketHistoryStreamClassicSetPosDepict source;
  source.SetTarget(2027, 3, 7, 9, 5, 3);
  CMediaPacketHistoryStreamClassicSetPosDepict target;
  // Makes the target differ from the source beforehand, so the equal descriptions afterwards can
  // only come from the copy.
  Scribble(target, target.kWireSize);
  EXPECT_EQ(0, source.CopyTo(&target));
  EXPECT_EQ(Describe(source), Describe(target));

  CMediaPacketVoiceStreamClassicDepict voice;
  ASSERT_EQ(0, voice.SetAudioLength(160));
  CMediaPacketVoiceStreamClassicDepict voiceTarget;
  Scribble(voiceTarget, voiceTarget.kWireSize);
  EXPECT_EQ(0, voice.CopyTo(&voiceTarget));
  EXPECT_EQ(Describe(voice), Describe(voiceTarget));
}

TEST(ClassicCopyTest, AnotherClassTakesNothingButTheTypeID) {
  CMediaPacketFileDownloadClassicDepict download;
  download.SetAcknowledgement(4);
  CMediaPacketHistoryStreamClassicDepict history;
  Scribble(history, history.kWireSize);
  const std::string before = Describe(history);
  // The result is 0 although no field was taken over. A caller can't tell from it whether the
  // target was of the matching class.
  EXPECT_EQ(0, download.CopyTo(&history));
  EXPECT_EQ(before, Describe(history));
}

TEST(ClassicCopyTest, UploadCopiesTheHeadAndNotTheBlock) {
  CMediaPacketFileUploadClassicDepict source;
  Bytes data = Counting(100);
  ASSERT_EQ(0, source.SetBlock(0x0102, 7, true, data.data(), 100));
  CMediaPacketFileUploadClassicDepict target;
  Scribble(target, target.kWireSize);
  EXPECT_EQ(0, source.CopyTo(&target));
  EXPECT_EQ(source.m_dwMagic, target.m_dwMagic);
  EXPECT_EQ(source.m_wUploadID, target.m_wUploadID);
  EXPECT_EQ(source.m_wBlockNumber, target.m_wBlockNumber);
  EXPECT_EQ(source.m_dwLastBlock, target.m_dwLastBlock);
  EXPECT_EQ(source.m_dwRecordLength, target.m_dwRecordLength);
  // The junk written by Scribble is still there in all 4096 bytes, while the head above matches
  // the source. Whoever needs the data must take it from the source.
  EXPECT_EQ(Bytes(4096, 0xA5), Bytes(target.m_acBlock, target.m_acBlock + 4096));
}

TEST(ClassicCopyTest, TransparentCopiesTheCountedBytesOnly) {
  CMediaPacketTransparentChannelClassicDepict source;
  const uint8_t abyData[] = {0xC1, 0xC2, 0xC3};
  ASSERT_EQ(0, source.SetBlock(5, abyData, 3));
  CMediaPacketTransparentChannelClassicDepict target;
  Scribble(target, target.kWireSize);
  EXPECT_EQ(0, source.CopyTo(&target));
  EXPECT_EQ(5u, target.m_dwSequenceNumber);
  EXPECT_EQ(3u, target.m_dwByteCount);
  EXPECT_EQ(0x56784321u, target.m_dwMagic);
  EXPECT_EQ(0u, target.m_dwReserved);
  Bytes expected = {0xC1, 0xC2, 0xC3};
  // Only the first three bytes are replaced. The other 1021 keep the junk value, so the copy went
  // by the count and not by the block's size.
  expected.resize(1024, 0xA5);
  EXPECT_EQ(expected, Bytes(target.m_acBlock, target.m_acBlock + 1024));
}

TEST(ClassicCopyTest, TransparentCountFromAPeerNeverSizesTheCopyBeyondTheBlock) {
  // The count bytes 88 13 are 0x1388, or 5000, far more than the 1024 bytes the block can hold.
  Bytes wire = Padded({0x21, 0x43, 0x78, 0x56, 1, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x13, 0, 0},
                      Counting(1024), 1040);  // byte count 5000
  CMediaPacketTransparentChannelClassicDepict source;
  uint32_t dwRead = 0;
  ASSERT_EQ(0, Decode(source, wire, dwRead));
  // Decode passes the count on as it came, so the limit has to be applied where the count is used.
  ASSERT_EQ(5000u, source.m_dwByteCount);
  // Bytes behind the target show a copy that runs past its block even without a sanitizer.
  struct tagGuarded {
    CMediaPacketTransparentChannelClassicDepict target;
    // A copy of 5000 bytes would run 3976 past the block. The guard is larger than that, so the
    // overrun would stay inside this object and be seen.
    uint8_t abyGuard[8192];
  };
  auto pGuarded = std::make_unique<tagGuarded>();
  std::memset(pGuarded->abyGuard, 0x5A, sizeof(pGuarded->abyGuard));
  EXPECT_EQ(0, source.CopyTo(&pGuarded->target));
  // The count itself is copied unchanged, although only 1024 bytes came with it. Code that reads
  // the target's block must therefore limit the count as well.
  EXPECT_EQ(5000u, pGuarded->target.m_dwByteCount);
  EXPECT_EQ(Counting(1024), Bytes(pGuarded->target.m_acBlock, pGuarded->target.m_acBlock + 1024));
  EXPECT_EQ(Bytes(8192, 0x5A), Bytes(pGuarded->abyGuard, pGuarded->abyGuard + 8192));
}

}  // namespace
