// Logo uploads through the export: chunks of at most 4096 bytes, one per request of the device,
// the device's verdict, and a wait that ends when the device goes silent or away.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "TransferTestKit.h"

namespace {

using DeviceSim::CTransferStore;
using TransferTestKit::PatternBytes;

// Uploads pictures with one blocking call and compares what the device's store received. The
// parameterised cases pair a picture length with the chunk sizes it must arrive in, around the
// 4096 limit and at zero. The fault test goes through a bad verdict, a refusal, silence and a
// closed connection in one run, replacing the store's faults before each call. As the export
// returns only when the upload is over, the results are read without polling.
struct tagLogoCase {
  const char* pszName;
  uint32_t dwLength;
  std::vector<std::size_t> vecChunks;
};

class LogoUploadTest : public TransferTestKit::CTransferTest,
                       public ::testing::WithParamInterface<tagLogoCase> {
 protected:
  // The structure only points at the picture, so the vector passed in must live until the upload
  // returns.
  LogoUploadPara Logo(const std::vector<uint8_t>& vecPicture) {
    LogoUploadPara stLogo{};
    stLogo.m_dwPictureValue = 2;
    // Fills in 100 to 104, so that the check of element 4 against 104 also shows that the values
    // kept their places.
    for (uint32_t i = 0; i < 5; ++i) stLogo.m_adwParameter[i] = 100 + i;
    stLogo.m_pbyPicture = vecPicture.data();
    stLogo.m_dwPictureLength = static_cast<uint32_t>(vecPicture.size());
    return stLogo;
  }
};

TEST_P(LogoUploadTest, PictureGoesInChunksOfTheDevicesRequests) {
  const tagLogoCase& c = GetParam();
  const std::vector<uint8_t> vecPicture = PatternBytes(c.dwLength, 5);
  LogoUploadPara stLogo = Logo(vecPicture);
  EXPECT_EQ(0, KestoClient_UploadLogo(m_hUser, 3, &stLogo));
  std::vector<uint8_t> vecCopy;
  ASSERT_TRUE(Store().GetLogo(3, vecCopy));
  EXPECT_EQ(vecPicture, vecCopy);
  CTransferStore::tagSession stSession;
  // The last session in the list is the one this upload has just opened.
  ASSERT_TRUE(Store().GetSession(Store().Sessions(CTransferStore::eKindLogo).back(), stSession));
  std::vector<std::size_t> vecChunks;
  // Each item is one chunk as the device got it: 10,000 bytes give 4096, 4096 and 1808, and an
  // empty picture gives no item.
  for (const auto& stItem : stSession.vecItems) vecChunks.push_back(stItem.vecData.size());
  EXPECT_EQ(c.vecChunks, vecChunks);
  EXPECT_EQ(c.dwLength, stSession.dwLogoLength);
  EXPECT_EQ(2u, stSession.dwLogoPictureValue);
  EXPECT_EQ(104u, stSession.adwLogoParameter[4]);
  // The call releases its session itself; there is no separate disconnect.
  EXPECT_TRUE(stSession.bReleased);
}

INSTANTIATE_TEST_SUITE_P(Transfers, LogoUploadTest,
                         ::testing::Values(tagLogoCase{"Exactly4096", 4096, {4096}},
                                           tagLogoCase{"Just4097", 4097, {4096, 1}},
                                           tagLogoCase{"Empty", 0, {}},
                                           tagLogoCase{"TenThousand", 10000, {4096, 4096, 1808}}),
                         [](const auto& info) { return std::string(info.param.pszName); });

class LogoUploadFaultTest : public TransferTestKit::CTransferTest {};

TEST_F(LogoUploadFaultTest, DeviceVerdictRefusalSilenceAndLossEndTheUpload) {
  const std::vector<uint8_t> vecPicture = PatternBytes(5000);
  LogoUploadPara stLogo{};
  stLogo.m_pbyPicture = vecPicture.data();
  stLogo.m_dwPictureLength = static_cast<uint32_t>(vecPicture.size());

  CTransferStore::tagFaults stFaults;
  // The device's result 7 is not passed on: the caller gets a plain 1.
  stFaults.dwLogoResult = 7;
  Store().SetFaults(stFaults);
  EXPECT_EQ(1, KestoClient_UploadLogo(m_hUser, 0, &stLogo));

  // Clears the earlier result, so that each step meets one fault alone.
  stFaults = {};
  stFaults.dwRefuseKind = CTransferStore::eKindLogo;
  stFaults.dwRefuseCode = 2;
  Store().SetFaults(stFaults);
  // Counted beforehand because the first upload already left a session; a refused one must not add
  // another.
  const std::size_t sessionsBefore = Store().Sessions(CTransferStore::eKindLogo).size();
  EXPECT_EQ(20, KestoClient_UploadLogo(m_hUser, 0, &stLogo));
  EXPECT_EQ(sessionsBefore, Store().Sessions(CTransferStore::eKindLogo).size());

  // A device that never answers: the wait ends after the media time-out instead of never.
  stFaults = {};
  stFaults.bLogoSilent = true;
  Store().SetFaults(stFaults);
  // Shortens the time-out to 1000 ms, so that the silent device costs the test about a second.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_MEDIA_TIMEOUT, 1000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(1, KestoClient_UploadLogo(m_hUser, 0, &stLogo));
  // Only a hang guard.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

  // A device that closes the connection ends the wait at once, as a failure: within the hang
  // guard, half the media time-out.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_MEDIA_TIMEOUT, 120000));
  stFaults = {};
  stFaults.bLogoCloseOnStart = true;
  Store().SetFaults(stFaults);
  const auto closeStart = std::chrono::steady_clock::now();
  EXPECT_EQ(1, KestoClient_UploadLogo(m_hUser, 0, &stLogo));
  EXPECT_LT(std::chrono::steady_clock::now() - closeStart, std::chrono::seconds(60));
}

}  // namespace
