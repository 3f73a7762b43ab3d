// The firmware upgrade through the upload exports against the virtual device: the slot refusals,
// the image arriving byte for byte as the request's MTOM attachment, the progress reports, and
// the final status of each way an upgrade ends.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CUpgradeProgress.h"
#include "OnvifTestKit.h"

namespace {

using CommandInfo::CUpgradeProgress;
using OnvifTest::COnvifFixture;

// "This device is being upgraded" and "handle error".
const std::string kDeviceBeingUpgraded =
    "\xE8\xAF\xA5\xE8\xAE\xBE\xE5\xA4\x87\xE6\xAD\xA3\xE5\x9C\xA8\xE5\x8D\x87\xE7\xBA\xA7";
const std::string kHandleError = "\xE5\x8F\xA5\xE6\x9F\x84\xE9\x94\x99\xE8\xAF\xAF";

struct tagReport {
  uint32_t dwBytes;
  uint32_t dwStatus;
  bool operator==(const tagReport&) const = default;
};

void PrintTo(const tagReport& stReport, std::ostream* pStream) {
  *pStream << "{" << stReport.dwBytes << ", " << stReport.dwStatus << "}";
}

// The reports a callback received, and a wait for their number.
class CReports {
 public:
  static int32_t CallBack(int32_t hStream, FileUploadStatus stStatus, void* pUser) {
    auto* pReports = static_cast<CReports*>(pUser);
    std::lock_guard<std::mutex> guard(pReports->m_lock);
    pReports->m_vecHandles.push_back(hStream);
    pReports->m_vecReports.push_back({stStatus.m_dwBytesSent, stStatus.m_dwStatus});
    pReports->m_changed.notify_all();
    return 0;
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(60),
                              [&] { return m_vecReports.size() >= count; });
  }
  std::vector<tagReport> Reports() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecReports;
  }
  std::vector<int32_t> Handles() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecHandles;
  }

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<tagReport> m_vecReports;
  std::vector<int32_t> m_vecHandles;
};

// A file of pseudo-random bytes, written in pieces, removed at the end; its SHA-256 in hex.
class CImageFile {
 public:
  explicit CImageFile(std::size_t length) {
    char acPath[] = "/tmp/onvif-firmware-XXXXXX";
    const int nFile = mkstemp(acPath);
    EXPECT_GE(nFile, 0);
    m_strPath = acPath;
    EVP_MD_CTX* pDigest = EVP_MD_CTX_new();
    EVP_DigestInit_ex(pDigest, EVP_sha256(), nullptr);
    std::mt19937 random(static_cast<unsigned>(length));
    std::vector<uint8_t> vecPiece(1 << 20);
    for (std::size_t written = 0; written < length;) {
      const std::size_t piece = std::min(vecPiece.size(), length - written);
      for (std::size_t i = 0; i < piece; ++i) vecPiece[i] = static_cast<uint8_t>(random());
      EXPECT_EQ(static_cast<ssize_t>(piece), write(nFile, vecPiece.data(), piece));
      EVP_DigestUpdate(pDigest, vecPiece.data(), piece);
      written += piece;
    }
    close(nFile);
    unsigned char abyHash[32];
    unsigned int nHash = 0;
    EVP_DigestFinal_ex(pDigest, abyHash, &nHash);
    EVP_MD_CTX_free(pDigest);
    static const char kHex[] = "0123456789abcdef";
    for (unsigned i = 0; i < nHash; ++i) {
      m_strSha256 += kHex[abyHash[i] >> 4];
      m_strSha256 += kHex[abyHash[i] & 15];
    }
  }
  ~CImageFile() { std::remove(m_strPath.c_str()); }
  const std::string& Path() const { return m_strPath; }
  const std::string& Sha256() const { return m_strSha256; }

 private:
  std::string m_strPath;
  std::string m_strSha256;
};

FileUploadPara UploadOf(const std::string& strPath, uint32_t dwUse = 1) {
  FileUploadPara stPara{};
  stPara.m_dwFileUse = dwUse;
  std::strncpy(stPara.m_szLocalPath, strPath.c_str(), sizeof stPara.m_szLocalPath - 1);
  return stPara;
}

class OnvifUpgradeTest : public COnvifFixture {
 protected:
  void SetUp() override {
    COnvifFixture::SetUp();
    m_hUser = Login();
    ASSERT_GE(m_hUser, 0);
    CUpgradeProgress::UseGivenSteps(true);
  }
  void TearDown() override {
    CUpgradeProgress::UseGivenSteps(false);
    COnvifFixture::TearDown();
  }
  // Opens a slot for the file with the reports' callback; the handle.
  int32_t Connect(const std::string& strPath, CReports& reports) {
    const FileUploadPara stPara = UploadOf(strPath);
    int32_t hUpload = -1;
    EXPECT_EQ(0, OnvifClient_FileUploadConnect(&hUpload, m_hUser, &stPara));
    EXPECT_EQ(0, OnvifClient_FileUploadCB(hUpload, &CReports::CallBack, &reports));
    return hUpload;
  }
  int32_t m_hUser = -1;
};

TEST_F(OnvifUpgradeTest, AnOpenSlotRefusesASecondUploadAndLoginsToItsDevice) {
  CLogCapture log;
  const FileUploadPara stPara = UploadOf("/tmp/none");
  int32_t hFirst = -1;
  ASSERT_EQ(0, OnvifClient_FileUploadConnect(&hFirst, m_hUser, &stPara));
  // The same device from another session of it.
  UserLoginPara stLogin = DeviceLogin();
  int32_t hRefusedUser = -1;
  EXPECT_EQ(1, OnvifClient_UserLogin(&hRefusedUser, &stLogin));
  int32_t hSecond = 99;
  EXPECT_EQ(1, OnvifClient_FileUploadConnect(&hSecond, m_hUser, &stPara));
  EXPECT_EQ(99, hSecond);
  EXPECT_EQ(2u, log.Count({kDeviceBeingUpgraded}));
  // Only firmware is uploaded.
  const FileUploadPara stOther = UploadOf("/tmp/none", 2);
  EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hFirst));
  EXPECT_EQ(1, OnvifClient_FileUploadConnect(&hSecond, m_hUser, &stOther));
  // Closed: the next connect reuses the handle, and logins go through again.
  EXPECT_EQ(1, OnvifClient_FileUploadCB(hFirst, &CReports::CallBack, nullptr));
  EXPECT_EQ(1, OnvifClient_FileUploadControl(hFirst, 1));
  ASSERT_EQ(0, OnvifClient_FileUploadConnect(&hSecond, m_hUser, &stPara));
  EXPECT_EQ(hFirst, hSecond);
  EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hSecond));
  int32_t hLater = -1;
  EXPECT_EQ(0, OnvifClient_UserLogin(&hLater, &stLogin));

  // Handles outside the table; a command other than 1.
  log.Clear();
  const int32_t hTableSize = hFirst + 1;
  EXPECT_EQ(1, OnvifClient_FileUploadCB(hTableSize, &CReports::CallBack, nullptr));
  EXPECT_EQ(1, OnvifClient_FileUploadControl(hTableSize, 1));
  EXPECT_EQ(1, OnvifClient_FileUploadDisconnect(hTableSize));
  EXPECT_EQ(1, OnvifClient_FileUploadDisconnect(-1));
  EXPECT_EQ(4u, log.Count({kHandleError}));
  ASSERT_EQ(0, OnvifClient_FileUploadConnect(&hSecond, m_hUser, &stPara));
  m_pDevice->ClearRequests();
  EXPECT_EQ(1, OnvifClient_FileUploadControl(hSecond, 2));
  EXPECT_TRUE(m_pDevice->Operations().empty());
  // Bad arguments and no session.
  int32_t hNone = -1;
  EXPECT_EQ(4, OnvifClient_FileUploadConnect(&hNone, -1, &stPara));
  EXPECT_EQ(4, OnvifClient_FileUploadConnect(&hNone, m_hUser, nullptr));
  EXPECT_EQ(1, OnvifClient_FileUploadConnect(&hNone, 63, &stPara));
}

TEST_F(OnvifUpgradeTest, TheImageArrivesWholeWithProgressEachSecond) {
  CImageFile image(1000000);
  CReports reports;
  const int32_t hUpload = Connect(image.Path(), reports);
  // The device answers once the test has seen three seconds of progress: a 3.5 s upgrade.
  m_pDevice->HoldAnswers("UpgradeSystemFirmware");
  int nResult = -1;
  std::thread upgrade([&] { nResult = OnvifClient_FileUploadControl(hUpload, 1); });
  ASSERT_TRUE(reports.WaitFor(1));
  for (std::size_t step = 1; step <= 3; ++step) {
    CUpgradeProgress::GiveStep();
    ASSERT_TRUE(reports.WaitFor(1 + step));
  }
  m_pDevice->ReleaseAnswers();
  upgrade.join();
  EXPECT_EQ(0, nResult);
  EXPECT_EQ((std::vector<tagReport>{{1, 0}, {100000, 0}, {200000, 0}, {300000, 0}, {1, 5}}),
            reports.Reports());
  EXPECT_EQ(std::vector<int32_t>(5, hUpload), reports.Handles());

  const DeviceSim::tagOnvifFirmware stFirmware = m_pDevice->Settings().stFirmware;
  EXPECT_TRUE(stFirmware.bReceived);
  EXPECT_EQ(1000000u, stFirmware.size);
  EXPECT_EQ(image.Sha256(), stFirmware.strSha256);
  EXPECT_EQ(1u, stFirmware.attachments);
  EXPECT_NE(std::string::npos, stFirmware.strContentId.find("qwer")) << stFirmware.strContentId;
  EXPECT_EQ("application/octet-stream", stFirmware.strContentType);
  // The body names the attachment in its Firmware element, as the schema asks.
  const DeviceSim::tagOnvifRequest stRequest = m_pDevice->Requests().back();
  EXPECT_EQ("UpgradeSystemFirmware", stRequest.strOperation);
  EXPECT_EQ("cid:qwer", stRequest.Field("Firmware/Include/@id"));
  EXPECT_EQ("application/octet-stream", stRequest.Field("Firmware/Include/@type"));
  EXPECT_TRUE(stRequest.bTokenValid);
  EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hUpload));
}

// The body names the attachment by a cid: reference and the part carries the id in angle brackets,
// as MTOM and MIME name parts; devices look the part up by that form.
TEST_F(OnvifUpgradeTest, TheAttachmentIsNamedInTheStandardForm) {
  CImageFile image(4096);
  CReports reports;
  const int32_t hUpload = Connect(image.Path(), reports);
  m_pDevice->ClearRequests();
  ASSERT_EQ(0, OnvifClient_FileUploadControl(hUpload, 1));
  const std::string strRaw = m_pDevice->Requests().back().strRaw;
  // What follows the envelope's start: the body with the reference, then the image's part.
  const std::string strShown = strRaw.substr(strRaw.find("Body"), 1200);
  EXPECT_NE(std::string::npos, strRaw.find("href=\"cid:qwer\"")) << strShown;
  EXPECT_NE(std::string::npos, strRaw.find("Content-ID: <qwer>\r\n")) << strShown;
  EXPECT_EQ(image.Sha256(), m_pDevice->Settings().stFirmware.strSha256);
  EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hUpload));
}

TEST_F(OnvifUpgradeTest, EachWayAnUpgradeEndsHasItsFinalReport) {
  CImageFile image(4096);
  {
    SCOPED_TRACE("a device fault");
    CReports reports;
    const int32_t hUpload = Connect(image.Path(), reports);
    m_pDevice->FailOperation("UpgradeSystemFirmware");
    EXPECT_EQ(1, OnvifClient_FileUploadControl(hUpload, 1));
    EXPECT_EQ((std::vector<tagReport>{{1, 0}, {1, 6}}), reports.Reports());
    EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hUpload));
  }
  {
    SCOPED_TRACE("a device that asks for HTTP Digest is asked again with it");
    CReports reports;
    const int32_t hUpload = Connect(image.Path(), reports);
    m_pDevice->RequireHttpDigest(true);
    m_pDevice->ClearRequests();
    EXPECT_EQ(0, OnvifClient_FileUploadControl(hUpload, 1));
    m_pDevice->RequireHttpDigest(false);
    EXPECT_EQ((std::vector<tagReport>{{1, 0}, {1, 5}}), reports.Reports());
    EXPECT_EQ((std::vector<std::string>{"UpgradeSystemFirmware", "UpgradeSystemFirmware"}),
              m_pDevice->Operations());
    EXPECT_TRUE(m_pDevice->Requests().back().bHttpDigest);
    EXPECT_EQ(4096u, m_pDevice->Settings().stFirmware.size);
    EXPECT_EQ(image.Sha256(), m_pDevice->Settings().stFirmware.strSha256);
    EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hUpload));
  }
  {
    SCOPED_TRACE("a missing file: the device is not asked");
    CReports reports;
    const int32_t hUpload = Connect(image.Path() + ".missing", reports);
    m_pDevice->ClearRequests();
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, OnvifClient_FileUploadControl(hUpload, 1));
    const std::string strError = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, strError.find("File error\nreadFile fail\n"));
    EXPECT_EQ((std::vector<tagReport>{{0, 7}}), reports.Reports());
    EXPECT_TRUE(m_pDevice->Operations().empty());
    EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hUpload));
  }
  {
    SCOPED_TRACE("the slot's session logged out");
    CReports reports;
    const int32_t hUpload = Connect(image.Path(), reports);
    ASSERT_EQ(0, OnvifClient_UserLogout(m_hUser));
    m_pDevice->ClearRequests();
    EXPECT_EQ(1, OnvifClient_FileUploadControl(hUpload, 1));
    EXPECT_EQ((std::vector<tagReport>{{1, 6}}), reports.Reports());
    EXPECT_TRUE(m_pDevice->Operations().empty());
    EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hUpload));
  }
}

// With the library's own clock: the first step comes about a second into the request.
TEST_F(OnvifUpgradeTest, ProgressRunsOnTheClock) {
  CUpgradeProgress::UseGivenSteps(false);
  CImageFile image(50000);
  CReports reports;
  const int32_t hUpload = Connect(image.Path(), reports);
  m_pDevice->HoldAnswers("UpgradeSystemFirmware");
  int nResult = -1;
  std::thread upgrade([&] { nResult = OnvifClient_FileUploadControl(hUpload, 1); });
  ASSERT_TRUE(reports.WaitFor(2));
  m_pDevice->ReleaseAnswers();
  upgrade.join();
  EXPECT_EQ(0, nResult);
  const std::vector<tagReport> vecReports = reports.Reports();
  ASSERT_GE(vecReports.size(), 3u);
  EXPECT_EQ((tagReport{1, 0}), vecReports[0]);
  EXPECT_EQ((tagReport{5000, 0}), vecReports[1]);
  // Steps, each a tenth more, until the final report; none after it.
  for (std::size_t i = 2; i + 1 < vecReports.size(); ++i) {
    EXPECT_EQ((tagReport{static_cast<uint32_t>(5000 * i), 0}), vecReports[i]);
  }
  EXPECT_EQ((tagReport{1, 5}), vecReports.back());
  EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hUpload));
}

long PeakKib() {
  rusage stUsage{};
  getrusage(RUSAGE_SELF, &stUsage);
  return stUsage.ru_maxrss;
}

// The allocations of at least half an image, counted by the sanitizer's allocation hook (in the
// sanitizer build; elsewhere the hook is absent and only the peak is reported).
std::atomic<int> g_nLargeAllocations{0};
std::atomic<std::size_t> g_allocatedBytes{0};
constexpr std::size_t kLargeImage = 64u << 20;
void CountLarge(const volatile void*, std::size_t size) {
  if (size >= kLargeImage / 2) ++g_nLargeAllocations;
  g_allocatedBytes += size;
}
void IgnoreFree(const volatile void*) {}

}  // namespace

extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*)(const volatile void*, std::size_t), void (*)(const volatile void*));

namespace {

// A suite of its own, so that the peak it reports is this upgrade's.
class OnvifLargeUpgradeTest : public OnvifUpgradeTest {};

TEST_F(OnvifLargeUpgradeTest, A64MiBImageArrivesByteForByteAndIsHeldOnce) {
  CImageFile image(kLargeImage);
  CReports reports;
  const int32_t hUpload = Connect(image.Path(), reports);
  const bool bCounted = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                        __sanitizer_install_malloc_and_free_hooks(&CountLarge, &IgnoreFree) != 0;
  const long nBefore = PeakKib();
  EXPECT_EQ(0, OnvifClient_FileUploadControl(hUpload, 1));
  const long nGrowth = PeakKib() - nBefore;
  if (bCounted) __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
#if defined(KESTO_ADDRESS_SANITIZER)
  EXPECT_TRUE(bCounted) << "the sanitizer build counts the image's allocations";
#endif
  RecordProperty("peak_growth_kib", static_cast<int>(nGrowth));
  std::printf("64 MiB upgrade: peak memory grew by %ld KiB (%ld KiB in all)\n", nGrowth, PeakKib());
  const DeviceSim::tagOnvifFirmware stFirmware = m_pDevice->Settings().stFirmware;
  EXPECT_EQ(kLargeImage, stFirmware.size);
  EXPECT_EQ(image.Sha256(), stFirmware.strSha256);
  EXPECT_EQ((tagReport{1, 5}), reports.Reports().back());
  // The image is held once, by the library (the device streams it into its hash): one allocation
  // of its size, and no copy of it on the way out, not even in pieces.
  if (bCounted) {
    EXPECT_EQ(1, g_nLargeAllocations.load());
    EXPECT_LT(g_allocatedBytes.load(), kLargeImage + kLargeImage / 2);
    std::printf("64 MiB upgrade: %zu bytes allocated in all\n", g_allocatedBytes.load());
  }
  EXPECT_EQ(0, OnvifClient_FileUploadDisconnect(hUpload));
}

}  // namespace
