#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ClassicTestSupport.h"

namespace {

using namespace ClassicTest;
using ApplicationLayer::CMediaPacketHistoryStreamClassicDepict;
using NWFileUpload::CMediaPacketFileUploadClassicDepict;
using NWRealStream::CMediaPacketVoiceStreamClassicDepict;
using NWTransparentChannel::CMediaPacketTransparentChannelClassicDepict;

constexpr uint32_t kUntouched = 0xDEADBEEF;

// A length a received descriptor announces, checked against what holds it. On refusal the
// output keeps its value.
struct tagLengthCase {
  const char* pszName;
  std::function<int(uint32_t&)> fnRead;
  int iResult;
  uint32_t dwLength;
};
void PrintTo(const tagLengthCase& stCase, std::ostream* pOut) { *pOut << stCase.pszName; }

std::function<int(uint32_t&)> Payload(uint32_t dwParameterLength, uint32_t dwFollowing) {
  return [=](uint32_t& dwLength) {
    CMediaPacketHistoryStreamClassicDepict head;
    head.m_dwParameterLength = dwParameterLength;
    return head.GetPayloadLength(dwFollowing, dwLength);
  };
}
std::function<int(uint32_t&)> UploadBlock(uint32_t dwRecordLength) {
  return [=](uint32_t& dwLength) {
    CMediaPacketFileUploadClassicDepict block;
    block.m_dwRecordLength = dwRecordLength;
    return block.GetBlockLength(dwLength);
  };
}
std::function<int(uint32_t&)> TransparentData(uint32_t dwByteCount) {
  return [=](uint32_t& dwLength) {
    CMediaPacketTransparentChannelClassicDepict record;
    record.m_dwByteCount = dwByteCount;
    const char* pData = nullptr;
    int iResult = record.GetData(pData, dwLength);
    if (iResult == 0 && pData != record.m_acBlock) return 99;
    return iResult;
  };
}
std::function<int(uint32_t&)> VoiceAudio(uint32_t dwLengthField, uint32_t dwFollowing) {
  return [=](uint32_t& dwLength) {
    CMediaPacketVoiceStreamClassicDepict head;
    head.m_dwLength = dwLengthField;
    return head.GetAudioLength(dwFollowing, dwLength);
  };
}

class ClassicPeerLengthTest : public ::testing::TestWithParam<tagLengthCase> {};

TEST_P(ClassicPeerLengthTest, AcceptsWhatFitsAndRefusesTheRest) {
  uint32_t dwLength = kUntouched;
  EXPECT_EQ(GetParam().iResult, GetParam().fnRead(dwLength));
  EXPECT_EQ(GetParam().iResult == 0 ? GetParam().dwLength : kUntouched, dwLength);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassicPeerLengthTest,
    ::testing::Values(
        tagLengthCase{"playback_payload_exactly_there", Payload(24, 24), 0, 24},
        tagLengthCase{"playback_no_payload", Payload(0, 0), 0, 0},
        tagLengthCase{"playback_payload_one_past", Payload(25, 24), 1, 0},
        tagLengthCase{"playback_payload_largest_fits", Payload(0xFFFFFFFF, 0xFFFFFFFF), 0,
                      0xFFFFFFFF},
        tagLengthCase{"playback_payload_largest_past", Payload(0xFFFFFFFF, 0xFFFFFFFE), 1, 0},
        tagLengthCase{"upload_100_bytes", UploadBlock(116), 0, 100},
        tagLengthCase{"upload_head_only", UploadBlock(16), 0, 0},
        tagLengthCase{"upload_full_block", UploadBlock(4112), 0, 4096},
        tagLengthCase{"upload_below_head", UploadBlock(15), 1, 0},
        tagLengthCase{"upload_zero", UploadBlock(0), 1, 0},
        tagLengthCase{"upload_one_past_block", UploadBlock(4113), 1, 0},
        tagLengthCase{"upload_largest", UploadBlock(0xFFFFFFFF), 1, 0},
        tagLengthCase{"transparent_full_block", TransparentData(1024), 0, 1024},
        tagLengthCase{"transparent_empty", TransparentData(0), 0, 0},
        tagLengthCase{"transparent_one_past_block", TransparentData(1025), 1, 0},
        tagLengthCase{"transparent_largest", TransparentData(0xFFFFFFFF), 1, 0},
        tagLengthCase{"voice_160_bytes", VoiceAudio(172, 160), 0, 160},
        tagLengthCase{"voice_one_byte_missing", VoiceAudio(172, 159), 1, 0},
        tagLengthCase{"voice_head_only", VoiceAudio(12, 0), 0, 0},
        tagLengthCase{"voice_below_head", VoiceAudio(11, 100), 1, 0},
        tagLengthCase{"voice_largest_fits", VoiceAudio(0xFFFFFFFF, 0xFFFFFFF3), 0, 0xFFFFFFF3},
        tagLengthCase{"voice_largest_past", VoiceAudio(0xFFFFFFFF, 0xFFFFFFF2), 1, 0}),
    [](const ::testing::TestParamInfo<tagLengthCase>& info) {
      return std::string(info.param.pszName);
    });

// The senders refuse what their descriptor cannot carry and then change nothing.
struct tagRefusedSet {
  const char* pszName;
  tagDepictKind stKind;
  std::function<int(IMediaPacketBase&)> fnSet;
};
void PrintTo(const tagRefusedSet& stCase, std::ostream* pOut) { *pOut << stCase.pszName; }

class ClassicRefusedSetTest : public ::testing::TestWithParam<tagRefusedSet> {};

TEST_P(ClassicRefusedSetTest, ChangesNothing) {
  std::unique_ptr<IMediaPacketBase> pDepict = GetParam().stKind.fnMake();
  Scribble(*pDepict, GetParam().stKind.dwWireSize);
  const std::string before = GetParam().stKind.fnDescribe(*pDepict);
  EXPECT_EQ(1, GetParam().fnSet(*pDepict));
  EXPECT_EQ(before, GetParam().stKind.fnDescribe(*pDepict));
}

const Bytes kLargeData(5000, 0x33);

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassicRefusedSetTest,
    ::testing::Values(
        tagRefusedSet{"transparent_1025_bytes", kTransparent,
                      [](IMediaPacketBase& d) {
                        return dynamic_cast<CMediaPacketTransparentChannelClassicDepict&>(d)
                            .SetBlock(1, kLargeData.data(), 1025);
                      }},
        tagRefusedSet{"transparent_null_data", kTransparent,
                      [](IMediaPacketBase& d) {
                        return dynamic_cast<CMediaPacketTransparentChannelClassicDepict&>(d)
                            .SetBlock(1, nullptr, 3);
                      }},
        tagRefusedSet{"upload_4097_bytes", kUpload,
                      [](IMediaPacketBase& d) {
                        return dynamic_cast<CMediaPacketFileUploadClassicDepict&>(d).SetBlock(
                            1, 2, false, kLargeData.data(), 4097);
                      }},
        tagRefusedSet{"upload_null_data", kUpload,
                      [](IMediaPacketBase& d) {
                        return dynamic_cast<CMediaPacketFileUploadClassicDepict&>(d).SetBlock(
                            1, 2, true, nullptr, 5);
                      }},
        tagRefusedSet{"voice_length_past_32_bits", kVoice,
                      [](IMediaPacketBase& d) {
                        return dynamic_cast<CMediaPacketVoiceStreamClassicDepict&>(d)
                            .SetAudioLength(0xFFFFFFF4);
                      }}),
    [](const ::testing::TestParamInfo<tagRefusedSet>& info) {
      return std::string(info.param.pszName);
    });

TEST(ClassicVoiceMessageTest, HeadAndAudioMakeOneMessage) {
  CMediaPacketVoiceStreamClassicDepict head;
  ASSERT_EQ(0, head.SetAudioLength(0xFFFFFFF3));
  EXPECT_EQ(0xFFFFFFFFu, head.m_dwLength);

  ASSERT_EQ(0, head.SetAudioLength(160));
  Bytes message;
  ASSERT_EQ(0, Encode(head, message, head.kWireSize));
  const Bytes audio = Counting(160);
  message.insert(message.end(), audio.begin(), audio.end());
  EXPECT_EQ(172u, message.size());

  CMediaPacketVoiceStreamClassicDepict received;
  uint32_t dwRead = 0;
  ASSERT_EQ(0, Decode(received, message, dwRead));
  uint32_t dwAudioBytes = 0;
  ASSERT_EQ(0, received.GetAudioLength(static_cast<uint32_t>(message.size()) - dwRead,
                                       dwAudioBytes));
  EXPECT_EQ(160u, dwAudioBytes);
  EXPECT_EQ(audio, Bytes(message.begin() + dwRead, message.begin() + dwRead + dwAudioBytes));
}

}  // namespace
