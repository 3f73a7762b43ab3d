// The adapter's log: lines are cut at 1023 characters, and addresses lose their user part before
// they are logged.

#include <gtest/gtest.h>

#include <string>

#include "AdapterLog.h"
#include "CLogCapture.h"
#include "LogSafeAddress.h"

namespace {

TEST(BrevanAdapterLogTest, LongLineIsCutTo1023Characters) {
  CLogCapture capture;
  const std::string strLong(3000, 'x');
  EXPECT_EQ(0, AdapterLog("%s", strLong.c_str()));
  EXPECT_EQ(0, AdapterLog("short %d\n", 7));
  const auto lines = capture.Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(std::string(1023, 'x'), lines[0]);
  EXPECT_EQ("short 7\n", lines[1]);
}

TEST(BrevanAdapterLogTest, AddressLosesItsUserPart) {
  struct AddressCase {
    const char* pszAddress;
    const char* pszLogged;
  };
  const AddressCase kCases[] = {
      {"192.168.1.20", "192.168.1.20"},
      {"rtsp://10.0.0.5:554/Streaming/101", "rtsp://10.0.0.5:554/Streaming/101"},
      {"rtsp://admin:secret@10.0.0.5:554/live", "rtsp://10.0.0.5:554/live"},
      {"rtsp://admin@10.0.0.5/live", "rtsp://10.0.0.5/live"},
      {"admin:secret@10.0.0.5/live", "10.0.0.5/live"},
      // Typed passwords are not escaped: '@', '/' and '?' inside them must not leave a piece.
      {"rtsp://admin:p@ss/w?rd@10.0.0.5/live", "rtsp://10.0.0.5/live"},
      {"", ""},
  };
  for (const AddressCase& stCase : kCases) {
    EXPECT_EQ(stCase.pszLogged, Adapter_System::LogSafeAddress(stCase.pszAddress, 256))
        << stCase.pszAddress;
  }
  // A field without its terminator is read up to its size only.
  const char acField[8] = {'a', ':', 'b', '@', 'h', 'o', 's', 't'};
  EXPECT_EQ("host", Adapter_System::LogSafeAddress(acField, sizeof acField));
}

}  // namespace
