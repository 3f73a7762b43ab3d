/*
 * Pins down the bytes of the binary serializer and its behaviour when the input or the buffer does
 * not fit. A record lists its fields once through operator &, and the mode given to Initialize
 * decides whether that list is written or read, so one table of bytes checks both directions. Byte
 * order and count prefix are settings that survive Initialize, which binds the serializer to a
 * buffer of the caller's and starts again at position 0. The failure tests watch the position, the
 * fields, Failed() and the log together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CSerializeBinary.h"

namespace {

using SerializeObject::CSerializeBinary;
using Bytes = std::vector<uint8_t>;

// A record with one field of every kind; `m_iKinds` picks which fields it lists.
class CRecord : public SerializeObject::ISerializeBinaryObject {
 public:
  // Each kind is a single bit, so a case can combine several fields in one record.
  enum { eWord = 1, eDWord = 2, eText6 = 4, eWords3 = 8, eVariable = 16, eByte = 32 };
  explicit CRecord(int iKinds) : m_iKinds(iKinds) {}
  // The record owns its variable text and frees it as an array. Text put there must come from
  // new[], or the pointer must be cleared before the record goes away.
  ~CRecord() override { delete[] m_pszVariable; }
  // The order of these lines is the order on the wire. It does not follow the bit values: the byte
  // has the highest bit but travels first.
  int Serialize(CSerializeBinary& binary) override {
    if (m_iKinds & eByte) binary & m_byValue;
    if (m_iKinds & eWord) binary & m_wValue;
    if (m_iKinds & eDWord) binary & m_dwValue;
    if (m_iKinds & eText6) binary & m_acText;
    if (m_iKinds & eWords3) binary & m_adwWords;
    if (m_iKinds & eVariable) binary & m_pszVariable;
    return 0;
  }
  int m_iKinds;
  uint8_t m_byValue = 0;
  uint16_t m_wValue = 0;
  uint32_t m_dwValue = 0;
  char m_acText[6] = {};
  uint32_t m_adwWords[3] = {};
  char* m_pszVariable = nullptr;
};

// The debug console's datagram: two words, a 1024-byte text and one more word.
class CConsoleRecord : public SerializeObject::ISerializeBinaryObject {
 public:
  int Serialize(CSerializeBinary& binary) override {
    // The chain runs from left to right, so the closing word follows the text although it is
    // declared before it.
    binary & m_dwType & m_dwLength & m_acText & m_dwEnd;
    return 0;
  }
  uint32_t m_dwType = 0, m_dwLength = 0, m_dwEnd = 0;
  char m_acText[1024] = {};
};

// Byte orders 0 and 1 both put the high byte first, and 2 puts the low byte first. A count prefix
// of 1 writes the element count before a fixed array, and 0 leaves it out. The fill function is a
// plain pointer, so its lambdas cannot capture anything.
struct GoldenCase {
  const char* pszName;
  int iKinds;
  int iByteOrder;
  int iCountPrefix;
  void (*pfnFill)(CRecord&);
  Bytes bytes;
};
// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const GoldenCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class BinaryGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(BinaryGoldenTest, EncodesToTheBytesAndDecodesBack) {
  const GoldenCase& param = GetParam();
  CRecord sent(param.iKinds);
  param.pfnFill(sent);
  // The buffer is larger than any case needs, so the length has to come from the serializer's
  // position.
  Bytes buffer(64, 0xEE);
  CSerializeBinary binary;
  binary.SetByteOrder(param.iByteOrder);
  binary.SetCountPrefix(param.iCountPrefix);
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeEncode, buffer.data(), 64));
  sent.SerializeEntry(binary);
  ASSERT_EQ(0u, binary.Failed());
  // The length is asserted first, since the comparison below takes its range from the same
  // position.
  ASSERT_EQ(param.bytes.size(), binary.GetPosition());
  EXPECT_EQ(param.bytes, Bytes(buffer.begin(), buffer.begin() + binary.GetPosition()));

  CRecord received(param.iKinds);
  Bytes wire = param.bytes;
  // The same serializer is used again without setting its options anew. The input is exactly as
  // long as the expected bytes, so a field that took too much would run out of data.
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeDecode, wire.data(),
                                 static_cast<uint32_t>(wire.size())));
  received.SerializeEntry(binary);
  ASSERT_EQ(0u, binary.Failed());
  EXPECT_EQ(param.bytes.size(), binary.GetPosition());
  // Fields that the case does not list keep their defaults in both records, so all the fixed
  // fields can be compared every time.
  EXPECT_EQ(sent.m_byValue, received.m_byValue);
  EXPECT_EQ(sent.m_wValue, received.m_wValue);
  EXPECT_EQ(sent.m_dwValue, received.m_dwValue);
  EXPECT_EQ(0, std::memcmp(sent.m_acText, received.m_acText, 6));
  EXPECT_EQ(0, std::memcmp(sent.m_adwWords, received.m_adwWords, 12));
  if (param.iKinds & CRecord::eVariable) {
    EXPECT_STREQ(sent.m_pszVariable, received.m_pszVariable);
  }
}

// Allocates with new[] to match the record's destructor, with one byte more for the terminator.
char* NewText(const char* pszText) {
  char* p = new char[std::strlen(pszText) + 1];
  std::strcpy(p, pszText);
  return p;
}

// The count is one of elements, not bytes: three words give 3 although they fill 12 bytes, and it
// follows the chosen byte order. A fixed text travels whole, even past a zero inside it. A
// variable text counts its terminator, so "abc" is sent with length 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryGoldenTest,
    ::testing::Values(
        GoldenCase{"word_big_endian", CRecord::eWord, 0, 1, [](CRecord& r) { r.m_wValue = 0x1001; },
                   {0x10, 0x01}},
        GoldenCase{"word_little_endian", CRecord::eWord, 2, 1,
                   [](CRecord& r) { r.m_wValue = 0x1001; }, {0x01, 0x10}},
        GoldenCase{"dword_big_endian", CRecord::eDWord, 0, 1,
                   [](CRecord& r) { r.m_dwValue = 0x05011154; }, {0x05, 0x01, 0x11, 0x54}},
        GoldenCase{"dword_network_order_setting", CRecord::eDWord, 1, 1,
                   [](CRecord& r) { r.m_dwValue = 0x05011154; }, {0x05, 0x01, 0x11, 0x54}},
        GoldenCase{"dword_little_endian", CRecord::eDWord, 2, 1,
                   [](CRecord& r) { r.m_dwValue = 0x05011154; }, {0x54, 0x11, 0x01, 0x05}},
        GoldenCase{"text6_with_count", CRecord::eText6, 0, 1,
                   [](CRecord& r) { std::memcpy(r.m_acText, "ab\0xyz", 6); },
                   {0, 0, 0, 6, 'a', 'b', 0, 'x', 'y', 'z'}},
        GoldenCase{"text6_without_count", CRecord::eText6, 0, 0,
                   [](CRecord& r) { std::memcpy(r.m_acText, "abcdef", 6); },
                   {'a', 'b', 'c', 'd', 'e', 'f'}},
        GoldenCase{"words3_with_count", CRecord::eWords3, 0, 1,
                   [](CRecord& r) {
                     r.m_adwWords[0] = 1;
                     // Four different bytes make a swapped order visible, which 0xFFFFFFFF could
                     // not do.
                     r.m_adwWords[1] = 0x01020304;
                     r.m_adwWords[2] = 0xFFFFFFFF;
                   },
                   {0, 0, 0, 3, 0, 0, 0, 1, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}},
        GoldenCase{"words3_little_endian_count_too", CRecord::eWords3, 2, 1,
                   [](CRecord& r) { r.m_adwWords[0] = 0x0A0B0C0D; },
                   {3, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0}},
        GoldenCase{"variable_text", CRecord::eVariable, 0, 1,
                   [](CRecord& r) { r.m_pszVariable = NewText("abc"); },
                   {0, 0, 0, 4, 'a', 'b', 'c', 0}},
        GoldenCase{"byte_word_dword_in_order", CRecord::eByte | CRecord::eWord | CRecord::eDWord,
                   0, 1,
                   [](CRecord& r) {
                     // The three fields take 1 + 2 + 4 = 7 bytes, so there is no padding between
                     // them.
                     r.m_byValue = 0x7F;
                     r.m_wValue = 0xA1B2;
                     r.m_dwValue = 0xC3D4E5F6;
                   },
                   {0x7F, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}}));

TEST(BinarySerializerTest, ConsoleDatagramIs1040Bytes) {
  CConsoleRecord record;
  record.m_dwType = 2;
  record.m_dwLength = 5;
  std::memcpy(record.m_acText, "hello", 5);
  record.m_dwEnd = 9;
  // The size is 4 + 4 for the first two words, 4 for the text's count, 1024 for the text and 4 for
  // the last word: 1040. The buffer has no room to spare.
  Bytes buffer(1040);
  CSerializeBinary binary;
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeEncode, buffer.data(), 1040));
  record.SerializeEntry(binary);
  EXPECT_EQ(0u, binary.Failed());
  EXPECT_EQ(1040u, binary.GetPosition());
  // The third group, 0 0 4 0, is the count 0x400 = 1024, the size of the whole field and not the 5
  // characters in use.
  EXPECT_EQ(Bytes({0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 4, 0, 'h'}), Bytes(buffer.begin(), buffer.begin() + 13));
  EXPECT_EQ(Bytes({0, 0, 0, 9}), Bytes(buffer.end() - 4, buffer.end()));
}

TEST(BinarySerializerTest, InitializeRefusesBadArgumentsAndKeepsTheState) {
  uint8_t abyBuffer[8] = {};
  uint8_t abyOther[8] = {};
  CSerializeBinary binary;
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeEncode, abyBuffer, 8));
  uint8_t by = 1;
  // One byte is written first, so that a kept position of 1 differs from the 0 of a fresh start.
  binary & by;
  // Modes 0 and 3 lie on either side of the valid ones. Each call here has a single bad argument,
  // so each check is tested by itself.
  EXPECT_EQ(1, binary.Initialize(0, abyOther, 8));
  EXPECT_EQ(1, binary.Initialize(3, abyOther, 8));
  EXPECT_EQ(1, binary.Initialize(CSerializeBinary::eModeDecode, nullptr, 8));
  EXPECT_EQ(1, binary.Initialize(CSerializeBinary::eModeDecode, abyOther, 0));
  EXPECT_EQ(CSerializeBinary::eModeEncode, binary.GetMode());
  EXPECT_EQ(1u, binary.GetPosition());
  EXPECT_EQ(abyBuffer, binary.GetBuffer());
}

TEST(BinarySerializerTest, StepThatDoesNotFitMovesNothing) {
  Bytes buffer(10, 0xEE);
  CSerializeBinary binary;
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeEncode, buffer.data(), 10));
  uint8_t abyFill[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(0, binary.Write(8, abyFill));
  CLogCapture log;
  uint32_t dwValue = 0x11223344;
  // Two bytes are left and the word needs four. It is not split: both bytes keep their filler and
  // the position stays at 8.
  binary & dwValue;
  EXPECT_EQ(8u, binary.GetPosition());
  EXPECT_EQ(Bytes({0xEE, 0xEE}), Bytes(buffer.begin() + 8, buffer.end()));
  EXPECT_EQ(1u, log.Count("SerializeObject::CSerializeBinary::Write"));

  // A fixed text with 3 bytes left: those 3 are written, each missing byte logged.
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeEncode, buffer.data(), 10));
  // With the prefix on, a count of four bytes would come first and would not fit into the three
  // bytes left.
  binary.SetCountPrefix(0);
  ASSERT_EQ(0, binary.Write(7, abyFill));
  log.Clear();
  char acText[16];
  std::memset(acText, 'k', sizeof(acText));
  binary & acText;
  EXPECT_EQ(10u, binary.GetPosition());
  EXPECT_EQ(Bytes({'k', 'k', 'k'}), Bytes(buffer.begin() + 7, buffer.end()));
  // An array is written element by element, unlike the word above, so it can end part way: 16
  // characters less the 3 that fit leaves 13 lines.
  EXPECT_EQ(13u, log.Count("SerializeObject::CSerializeBinary::Write"));
}

TEST(BinarySerializerTest, UninitialisedSerialiserChangesNoField) {
  CSerializeBinary binary;
  // Four fields are listed, and each must report the missing Initialize by itself, which gives the
  // four log lines expected below.
  CRecord record(CRecord::eWord | CRecord::eDWord | CRecord::eText6 | CRecord::eByte);
  record.m_dwValue = 5;
  CLogCapture log;
  record.SerializeEntry(binary);
  EXPECT_EQ(5u, record.m_dwValue);
  EXPECT_EQ(4u, log.Count("SerializeObject::CSerializeBinary::operator &"));
  // A direct read reports the same condition through its return value of 1.
  EXPECT_EQ(1, binary.Read(1, &record.m_byValue));
}

TEST(BinarySerializerTest, ArrayCountFromThePeerSizesNothing) {
  // The prefix says 9 (or the largest count); exactly six bytes follow it and are read.
  for (uint32_t dwCount : {9u, 0xFFFFFFFFu, 0u}) {
    // The count is laid out high byte first, the order the serializer uses when none is set.
    Bytes wire = {static_cast<uint8_t>(dwCount >> 24), static_cast<uint8_t>(dwCount >> 16),
                  static_cast<uint8_t>(dwCount >> 8), static_cast<uint8_t>(dwCount),
                  'a', 'b', 'c', 'd', 'e', 'f', 0, 0, 0, 7};
    // Fields in wire order: the text then the word.
    class CTextThenWord : public SerializeObject::ISerializeBinaryObject {
     public:
      int Serialize(CSerializeBinary& binary) override {
        // The word after the text shows how much was really read. Had a count of 9 been obeyed,
        // three bytes of the word would have been used up and the value would not be 7.
        binary & m_acText & m_dwValue;
        return 0;
      }
      char m_acText[6] = {};
      uint32_t m_dwValue = 0;
    } object;
    CSerializeBinary binary;
    ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeDecode, wire.data(),
                                   static_cast<uint32_t>(wire.size())));
    object.SerializeEntry(binary);
    EXPECT_EQ(0u, binary.Failed());
    EXPECT_EQ(0, std::memcmp("abcdef", object.m_acText, 6));
    EXPECT_EQ(7u, object.m_dwValue);
  }
}

// dwLength is what the wire claims, and bytesAfter is how many bytes really follow it.
struct VariableLengthCase {
  const char* pszName;
  uint32_t dwLength;
  std::size_t bytesAfter;
};
void PrintTo(const VariableLengthCase& param, std::ostream* pStream) {
  *pStream << param.pszName;
}

class BinaryVariableTextTest : public ::testing::TestWithParam<VariableLengthCase> {};

TEST_P(BinaryVariableTextTest, LengthBeyondTheBufferIsRefused) {
  const VariableLengthCase& param = GetParam();
  Bytes wire = {static_cast<uint8_t>(param.dwLength >> 24),
                static_cast<uint8_t>(param.dwLength >> 16),
                static_cast<uint8_t>(param.dwLength >> 8), static_cast<uint8_t>(param.dwLength)};
  // The resize keeps the four length bytes and adds the text. In the row with length 11 the wire
  // has 14 bytes, of which 10 are left after the length: one too few.
  wire.resize(4 + param.bytesAfter, 'x');
  CRecord record(CRecord::eVariable);
  char acKept[] = "kept";
  // The field points at a local array, so a replaced or freed text would show as a changed
  // pointer.
  record.m_pszVariable = acKept;
  CSerializeBinary binary;
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeDecode, wire.data(),
                                 static_cast<uint32_t>(wire.size())));
  CLogCapture log;
  record.SerializeEntry(binary);
  EXPECT_EQ(acKept, record.m_pszVariable);
  // The length word is given back as well: the position returns to where the field began, not to
  // 4.
  EXPECT_EQ(0u, binary.GetPosition());
  EXPECT_EQ(1u, binary.Failed());
  EXPECT_EQ(1u, log.Count("SerializeObject::CSerializeBinary::Read"));
  // The destructor would otherwise call delete[] on the local array.
  record.m_pszVariable = nullptr;
}

// The large lengths guard the arithmetic of the check. 0xFFFFFFFF is -1 when read as signed, and
// adding it to position 4 in 32 bits wraps to 3, which would look as if it fitted.
INSTANTIATE_TEST_SUITE_P(Cases, BinaryVariableTextTest,
                         ::testing::Values(VariableLengthCase{"length_1000_with_10_left", 1000, 10},
                                           VariableLengthCase{"one_more_than_left", 11, 10},
                                           VariableLengthCase{"negative_length", 0xFFFFFFFF, 10},
                                           VariableLengthCase{"largest_positive", 0x7FFFFFFF, 3}));

TEST(BinarySerializerTest, VariableTextOfExactlyTheBytesLeftIsTaken) {
  // The length 3 equals the bytes left, the largest value accepted. The wire holds no terminator,
  // so the serializer has to add one for the text to compare equal.
  Bytes wire = {0, 0, 0, 3, 'x', 'y', 'z'};
  CRecord record(CRecord::eVariable);
  CSerializeBinary binary;
  binary.SetCountPrefix(0);  // the length is read whatever the prefix setting
  ASSERT_EQ(0, binary.Initialize(CSerializeBinary::eModeDecode, wire.data(), 7));
  record.SerializeEntry(binary);
  // The decoded text is a new array that passes to the record, whose destructor frees it.
  ASSERT_NE(nullptr, record.m_pszVariable);
  EXPECT_STREQ("xyz", record.m_pszVariable);
  EXPECT_EQ(7u, binary.GetPosition());
}

}  // namespace
