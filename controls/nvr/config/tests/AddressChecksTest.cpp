#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AddressChecks.h"

namespace {

using NvrConfig::IsValidEmailAddress;
using NvrConfig::ParseMacAddress;

TEST(AddressChecksTest, EmailAddresses) {
  struct tagCase {
    const char* pszText;
    bool bValid;
  };
  const tagCase kCases[] = {
      {"", true},
      {"@", false},
      {"a@b.c", true},
      {"john.smith@mail.example.com", true},
      {"a_b-c@x1.y2", true},
      {"john.@mail.com", false},        // local part ends in '.'
      {".john@mail.com", false},        // ... or begins with it
      {"-john@mail.com", false},
      {"jo hn@mail.com", false},
      {"@mail.com", false},             // at sign first
      {"john@com", false},              // no dot in the domain
      {"john@mail..com", false},        // two dots in a row
      {"john@mail.com.", false},        // ends in a dot
      {"john@.mail.com", false},        // begins with a dot
      {"john@ma_il.com", false},
      {"john@mail@x.com", false},       // a second at sign
      {"john@a.", false},               // three characters after the at sign, but a trailing dot
      {"john@ab", false},               // too short
      {"john", false},
  };
  for (const tagCase& stCase : kCases) EXPECT_EQ(IsValidEmailAddress(stCase.pszText), stCase.bValid) << stCase.pszText;
  EXPECT_FALSE(IsValidEmailAddress(nullptr));
}

TEST(AddressChecksTest, MacAddresses) {
  char szLower[] = "0a:1b-2c:3d:4e:ff";
  uint8_t abyMac[6] = {};
  ASSERT_TRUE(ParseMacAddress(szLower, abyMac));
  EXPECT_STREQ(szLower, "0A:1B-2C:3D:4E:FF");
  const uint8_t kExpected[6] = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0xFF};
  EXPECT_EQ(std::memcmp(abyMac, kExpected, 6), 0);

  for (const char* pszBad : {"00:11:22 33:44:55", "00:11:22:33:44:5", "00:11:22:33:44:555", "00.11.22.33.44.55",
                             "", "00:11:22:3G:44:55"}) {
    std::string strText = pszBad;
    uint8_t abyOut[6] = {};
    EXPECT_FALSE(ParseMacAddress(strText.data(), abyOut)) << pszBad;
  }
  // The bytes before a bad digit are already written.
  char szBadLast[] = "01:02:03:04:05:0x";
  uint8_t abyPartial[6] = {};
  EXPECT_FALSE(ParseMacAddress(szBadLast, abyPartial));
  EXPECT_EQ(abyPartial[4], 5);
  EXPECT_FALSE(ParseMacAddress(nullptr, abyPartial));
}

}  // namespace
