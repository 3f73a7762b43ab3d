/*
 * Checks the library's C interface from outside, through the function pointers of the process-wide
 * table. The fixture loads the library before each test and stops it afterwards, because its
 * started state outlives a single test. The tests cover the exported names, the result codes for a
 * library not started, bad arguments and bad handles, the readable attributes, and a create that
 * is refused by the peer. Output parameters are preset to odd values, so an unwanted write shows.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "CCapturedOutput.h"
#include "CTessarinApi.h"

namespace {

RTSPConnectPara Para(const std::string& url) {
  RTSPConnectPara para{};
  // The structure starts zeroed and the last byte is left alone, so the URL stays terminated even
  // when it is cut to fit.
  std::strncpy(para.url, url.c_str(), sizeof para.url - 1);
  para.port = 554;
  para.mode = 1;
  return para;
}

class TessarinApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(api.Load(error)) << error;
  }
  // The result is ignored: a test that never started the library, or stopped it itself, gets 2
  // here.
  void TearDown() override { api.pfnStop(); }
  CTessarinApi& api = ::TessarinApi();
};

TEST_F(TessarinApiTest, ExportsExactlyTheFunctionsTheAdapterBinds) {
  std::string command = "nm -D --defined-only '" + CTessarinApi::LibraryPath() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::set<std::string> functions;
  char acLine[512];
  while (std::fgets(acLine, sizeof acLine, pipe) != nullptr) {
    char acAddress[64], acType[8], acName[400];
    // Each width is one less than its buffer, leaving room for the terminator. Lines without the
    // three columns are passed over.
    if (std::sscanf(acLine, "%63s %7s %399s", acAddress, acType, acName) != 3) continue;
    // Code symbols only; the sanitizer runtime's hooks begin with an underscore.
    if ((acType[0] == 'T' || acType[0] == 'W') && acName[0] != '_') functions.insert(acName);
  }
  // A nonzero status means nm failed, which would otherwise look like missing exports.
  ASSERT_EQ(0, pclose(pipe));
  const std::set<std::string> expected = {
      "Tessarin_Start",   "Tessarin_Stop",    "Tessarin_Create",
      "Tessarin_StreamCB", "Tessarin_EventCB", "Tessarin_Control",
      "Tessarin_Destroy", "Tessarin_SetProtocolInterface", "RTSP_GetAttribute"};
  EXPECT_EQ(expected, functions);
}

TEST_F(TessarinApiTest, StreamCallsNeedAStartedLibrary) {
  int32_t hStream = 77;
  RTSPConnectPara para = Para("rtsp://127.0.0.1:9/x");
  // Expects 2 from a library that is not started, so it relies on earlier tests having stopped it.
  // The calls below use otherwise doubtful arguments, which shows that this state is checked
  // before handles and pointers.
  EXPECT_EQ(2, api.pfnStop());
  EXPECT_EQ(2, api.pfnCreate(&hStream, &para));
  EXPECT_EQ(77, hStream);
  EXPECT_EQ(2, api.pfnStreamCB(0, nullptr, nullptr));
  EXPECT_EQ(2, api.pfnEventCB(0, nullptr, nullptr));
  EXPECT_EQ(2, api.pfnControl(0, 1));
  EXPECT_EQ(2, api.pfnDestroy(0));
  EXPECT_EQ(0, api.pfnSetProtocolInterface(nullptr));

  EXPECT_EQ(0, api.pfnStart());
  EXPECT_EQ(0, api.pfnStart()) << "starting again answers 0, as the adapter's restart expects";
  // Starts are not counted: after two of them one Stop is enough, and the second Stop answers 2.
  EXPECT_EQ(0, api.pfnStop());
  EXPECT_EQ(2, api.pfnStop());
}

TEST_F(TessarinApiTest, RefusesBadArgumentsAndHandles) {
  ASSERT_EQ(0, api.pfnStart());
  int32_t hStream = 77;
  RTSPConnectPara para = Para("rtsp://127.0.0.1:9/x");
  EXPECT_EQ(4, api.pfnCreate(nullptr, &para));
  EXPECT_EQ(4, api.pfnCreate(&hStream, nullptr));
  // An empty URL, another scheme, and a line break that would otherwise end up inside an RTSP
  // request line.
  const char* const kNoRtsp[] = {"", "http://127.0.0.1/x", "rtsp://127.0.0.1/a\r\nb"};
  for (const char* pszUrl : kNoRtsp) {
    RTSPConnectPara bad = Para(pszUrl);
    EXPECT_EQ(4, api.pfnCreate(&hStream, &bad)) << pszUrl;
  }
  EXPECT_EQ(77, hStream);
  // No stream has been created in this test, so each of these handles has to give 3, whether it is
  // negative, small or far too large.
  for (int32_t handle : {-1, 0, 5, Tessarin::kMaxStreams, 1 << 30}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(3, api.pfnStreamCB(handle, nullptr, nullptr));
    EXPECT_EQ(3, api.pfnEventCB(handle, nullptr, nullptr));
    EXPECT_EQ(3, api.pfnControl(handle, 1));
    EXPECT_EQ(3, api.pfnDestroy(handle));
  }
}

TEST_F(TessarinApiTest, AttributesAreReadableWithoutStart) {
  struct AttributeCase {
    uint32_t dwIndex;
    uint32_t dwValue;
  };
  const AttributeCase kCases[] = {{Tessarin::kAttributeOpenTimeoutMs, 6000},
                                  {Tessarin::kAttributeReadTimeoutMs, 6000},
                                  {Tessarin::kAttributeReconnectIntervalMs, 2000},
                                  {Tessarin::kAttributeOpenStreams, 0},
                                  {Tessarin::kAttributeVersion, 0x00010000}};
  for (const AttributeCase& c : kCases) {
    // Preset to a value that none of the cases expects, so a call that answers 0 without writing
    // is noticed, also where the expected value is 0.
    uint32_t value = 0xFFFFFFFF;
    EXPECT_EQ(0, api.pfnGetAttribute(c.dwIndex, &value)) << c.dwIndex;
    EXPECT_EQ(c.dwValue, value) << c.dwIndex;
  }
  uint32_t value = 123;
  // Indexes 0 and 6 lie just outside the five attributes above; the refused calls must leave value
  // at 123.
  EXPECT_EQ(4, api.pfnGetAttribute(0, &value));
  EXPECT_EQ(4, api.pfnGetAttribute(6, &value));
  EXPECT_EQ(123u, value);
  EXPECT_EQ(4, api.pfnGetAttribute(Tessarin::kAttributeVersion, nullptr));
}

TEST_F(TessarinApiTest, APortWhereNothingListensFailsAtOnce) {
  // Bind a port and close it again: nothing listens there afterwards.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port field is still zero, so the kernel picks a free port and getsockname reads it back.
  ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length));
  close(fd);

  ASSERT_EQ(0, api.pfnStart());
  // The address has no scheme and no port of its own. Reaching the refused connection shows that
  // this form is accepted and that para.port is used.
  RTSPConnectPara para = Para("127.0.0.1/live");
  para.port = ntohs(address.sin_port);
  int32_t hStream = 77;
  int32_t result = -1;
  std::string output;
  {
    // No assertion while the output goes to the capture.
    CCapturedOutput capture;
    result = api.pfnCreate(&hStream, &para);
    // Finish puts the descriptors back before the checks below, so their failure messages reach
    // the real output.
    output = capture.Finish();
  }
  EXPECT_EQ(14, result);
  // At once: the refusal ended the open, not the open's time-out (whatever a loaded machine's
  // pace, the reason tells the two apart where a stopwatch could not).
  EXPECT_NE(std::string::npos, output.find("failed: Connection refused, result 14.")) << output;
  EXPECT_EQ(77, hStream);
  uint32_t open = 99;
  EXPECT_EQ(0, api.pfnGetAttribute(Tessarin::kAttributeOpenStreams, &open));
  EXPECT_EQ(0u, open) << "a failed create keeps no slot";
}

}  // namespace
