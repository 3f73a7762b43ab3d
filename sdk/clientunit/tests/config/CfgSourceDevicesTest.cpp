/*
 * Checks the source device block, get 139 and set 140, where each of 16 devices holds a nested
 * login with a valid flag of its own. Replies are decoded and compared with a complete record
 * image, so a stray byte anywhere fails the test. The set test also feeds the XML it produced back
 * through the get, which shows what survives a round trip.
 */
#include <gtest/gtest.h>

#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"

namespace {

using CfgTest::Bytes;
using CfgTest::I32;
using CfgTest::RecordImage;
using CfgTest::Text;
using CfgTest::U32;

// The block's flag takes 4 bytes and the 16 devices follow: 4 + 16 * 368 = 5892.
constexpr uint32_t kRecordSize = 5892;
constexpr uint32_t kDevice = 4;
constexpr uint32_t kDeviceSize = 368;
// Relative to the start of a device, so the first login begins at byte 12.
constexpr uint32_t kLogin = 8;

// Puts the given text in as device 0 and adds empty elements for devices 1 to 15, so that no entry
// of the array is missing.
std::string BlockWithFirstDevice(const std::string& strDevice) {
  std::string text = "<SourceDevInfoCfg>\n    <SourceDevInfo>\n" + CfgTest::Indented(strDevice, 2);
  for (int i = 1; i < 16; ++i) text += "        <SourceDevInfo_" + std::to_string(i) + " />\n";
  return text + "    </SourceDevInfo>\n</SourceDevInfoCfg>";
}

// The login is decoded whatever the device's own attributes gave, and on its own terms: without
// "UPass" it stays invalid and its later attribute unread, while the device's values stand.
TEST(CfgSourceDevicesTest, LoginWithoutPasswordIsInvalidWhileTheDeviceKeepsItsValues) {
  CfgTest::DecodedGet got = CfgTest::GetFromReply(
      139, 0xFFFFFFFF, kRecordSize,
      BlockWithFirstDevice("<SourceDevInfo_0 Enable=\"1\" VideoInNumber=\"8\">\n"
                           "    <UserLoginInfo ServerIP=\"10.1.1.9\" CommandPort=\"5050\" "
                           "UName=\"admin\" ProtocolType=\"3\" />\n"
                           "</SourceDevInfo_0>"));
  EXPECT_EQ(0, got.iTranslationResult);
  // The login flag of 0 only spells out what the zeroed image already holds. The protocol type 3
  // has no field here, because reading stops at the missing password.
  EXPECT_EQ(RecordImage(kRecordSize, {U32(0, 1), U32(kDevice, 1), I32(kDevice + 4, 1),
                                      U32(kDevice + 352, 8), U32(kDevice + kLogin, 0),
                                      Text(kDevice + kLogin + 4, "10.1.1.9"),
                                      U32(kDevice + kLogin + 260, 5050),
                                      Text(kDevice + kLogin + 264, "admin")}),
            got.record);
}

// A device whose flag is 0 goes out as an empty entry, without its login child; the record's
// reserved bytes never travel.
TEST(CfgSourceDevicesTest, SetSendsAnInvalidDeviceEmptyAndNoReservedBytes) {
  std::vector<CfgTest::Field> fields = {U32(0, 1)};
  // Every device gets a valid, filled login, but only device 0 has its own flag set below. The
  // addresses of the others can therefore be held back only by the device flag.
  for (uint32_t i = 0; i < 16; ++i) {
    uint32_t dwBase = kDevice + kDeviceSize * i;
    fields.push_back(U32(dwBase + kLogin, 1));
    fields.push_back(Text(dwBase + kLogin + 4, "10.0.0." + std::to_string(i)));
    fields.push_back(Text(dwBase + 356, "RESERVED"));
    fields.push_back(Text(dwBase + kLogin + 332, "MORE"));
  }
  fields.push_back(U32(kDevice, 1));
  fields.push_back(I32(kDevice + 4, 1));
  CfgTest::SentSet sent = CfgTest::SetOfRecord(140, 0xFFFFFFFF, RecordImage(kRecordSize, fields));
  EXPECT_EQ(0, sent.iTranslationResult);
  EXPECT_NE(std::string::npos,
            sent.strElement.find("<SourceDevInfo_0 Enable=\"1\" VideoInNumber=\"0\">\n"
                                 "            <UserLoginInfo ServerIP=\"10.0.0.0\" "
                                 "CommandPort=\"0\" UName=\"\" UPass=\"\" ProtocolType=\"0\" />"));
  EXPECT_NE(std::string::npos, sent.strElement.find("        <SourceDevInfo_1 />\n"));
  EXPECT_EQ(std::string::npos, sent.strElement.find("10.0.0.1\""));
  EXPECT_EQ(std::string::npos, sent.strElement.find("RESERVED"));
  EXPECT_EQ(std::string::npos, sent.strElement.find("MORE"));

  // What comes back holds zeros where the record had its reserved bytes.
  CfgTest::DecodedGet got = CfgTest::GetFromReply(139, 0xFFFFFFFF, kRecordSize, sent.strElement);
  EXPECT_EQ(RecordImage(kRecordSize, {U32(0, 1), U32(kDevice, 1), I32(kDevice + 4, 1),
                                      U32(kDevice + kLogin, 1),
                                      Text(kDevice + kLogin + 4, "10.0.0.0")}),
            got.record);
}

}  // namespace
