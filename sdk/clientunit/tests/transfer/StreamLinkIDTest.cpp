// The link id and control exports that every stream kind shares, on the handles of transfers:
// the link id reaches the device's record of each transfer kind, and handles that name a kind
// without these operations, a client that is gone or a slot that holds nothing get their codes.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CGlobalObject.h"
#include "CMediaResourceManager.h"
#include "TransferTestKit.h"
#include "tagMediaResource.h"

namespace {

using DeviceSim::CTransferStore;
using TransferTestKit::CScratchFolder;
using TransferTestKit::PatternBytes;

// One kind of transfer opened and closed through its own exports.
struct tagTransferKind {
  const char* pszName;
  uint32_t dwStoreKind;
  std::function<int32_t(int32_t hUser, CTransferStore& store, const CScratchFolder& folder,
                        int32_t& hStream)>
      fnOpen;
  std::function<int32_t(int32_t hStream)> fnClose;
};

void PrintTo(const tagTransferKind& kind, std::ostream* pOut) { *pOut << kind.pszName; }

const tagTransferKind kTransferKinds[] = {
    {"Voice", CTransferStore::eKindVoice,
     [](int32_t hUser, CTransferStore&, const CScratchFolder&, int32_t& hStream) {
       VoiceStreamConnectPara stPara{0, 1, 1, {}};
       return KestoClient_VoiceStreamConnect(&hStream, static_cast<uint32_t>(hUser), &stPara);
     },
     [](int32_t hStream) {
       return KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hStream));
     }},
    {"TransparentChannel", CTransferStore::eKindTransparent,
     [](int32_t hUser, CTransferStore&, const CScratchFolder&, int32_t& hStream) {
       TransparentChannelPara stPara{1, 2};
       return KestoClient_TransparentChannelConnect(&hStream, static_cast<uint32_t>(hUser),
                                                    &stPara);
     },
     [](int32_t hStream) {
       return KestoClient_TransparentChannelDisconnect(static_cast<uint32_t>(hStream));
     }},
    {"FileDownload", CTransferStore::eKindDownload,
     [](int32_t hUser, CTransferStore& store, const CScratchFolder& folder, int32_t& hStream) {
       store.AddFile("clip.bin", PatternBytes(10000));
       FileDownloadPara stPara{};
       stPara.m_dwFileType = 1;
       std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "clip.bin");
       std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s",
                     folder.Path("clip.bin").c_str());
       return KestoClient_FileDownloadConnect(&hStream, hUser, &stPara);
     },
     [](int32_t hStream) { return KestoClient_FileDownloadDisconnect(hStream); }},
    {"FileUpload", CTransferStore::eKindUpload,
     [](int32_t hUser, CTransferStore&, const CScratchFolder& folder, int32_t& hStream) {
       const std::string strLocal = folder.Path("config.bin");
       const std::vector<uint8_t> vecBytes = PatternBytes(5000);
       std::ofstream(strLocal, std::ios::binary)
           .write(reinterpret_cast<const char*>(vecBytes.data()),
                  static_cast<std::streamsize>(vecBytes.size()));
       FileUploadPara stPara{};
       stPara.m_dwFileUse = 2;
       std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "config.bin");
       std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s", strLocal.c_str());
       return KestoClient_FileUploadConnect(&hStream, hUser, &stPara);
     },
     [](int32_t hStream) { return KestoClient_FileUploadDisconnect(hStream); }},
};

class StreamLinkIDTest : public TransferTestKit::CTransferTest,
                         public ::testing::WithParamInterface<tagTransferKind> {};

TEST_P(StreamLinkIDTest, LinkIDReachesTheDevicesTransfer) {
  const tagTransferKind& kind = GetParam();
  int32_t hStream = -1;
  ASSERT_EQ(0, kind.fnOpen(m_hUser, Store(), m_cFolder, hStream));
  const uint32_t h = static_cast<uint32_t>(hStream);
  ASSERT_EQ(1u, Store().Sessions(kind.dwStoreKind).size());
  const uint32_t dwFlag = Store().Sessions(kind.dwStoreKind).back();
  auto linkID = [&] {
    CTransferStore::tagSession stSession;
    EXPECT_TRUE(Store().GetSession(dwFlag, stSession));
    return stSession.dwLinkID;
  };
  EXPECT_EQ(0, KestoClient_SetStreamMediaLinkID(h, 0x1234));
  EXPECT_EQ(0x1234u, linkID());
  // The device keeps naming the transfer by its session: a second link id reaches the same one.
  EXPECT_EQ(0, KestoClient_SetStreamMediaLinkID(h, -2));
  EXPECT_EQ(0xFFFFFFFEu, linkID());
  // Only voice sessions start through the shared control; no kind has command 3 here.
  EXPECT_EQ(kind.dwStoreKind == CTransferStore::eKindVoice ? 0 : 4,
            KestoClient_StreamMediaControl(h, 1));
  EXPECT_EQ(4, KestoClient_StreamMediaControl(h, 3));
  EXPECT_EQ(0, kind.fnClose(hStream));
  EXPECT_EQ(4, KestoClient_SetStreamMediaLinkID(h, 7));
  EXPECT_EQ(0xFFFFFFFEu, linkID());
}

INSTANTIATE_TEST_SUITE_P(Transfers, StreamLinkIDTest, ::testing::ValuesIn(kTransferKinds),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A stream handle entry made by hand, so that each export meets a client that is gone, a slot
// that holds nothing or a kind without these operations; freed at the end of the case.
struct tagEntryCase {
  const char* pszName;
  uint32_t dwKind;
  bool bOwnClient;  // false: the entry names a user handle without a client
  uint32_t dwSlot;
  int32_t nLinkIDResult;
  int32_t nStartResult;
};

void PrintTo(const tagEntryCase& entry, std::ostream* pOut) { *pOut << entry.pszName; }

constexpr uint32_t kNoClientUser = 400;

const tagEntryCase kEntryCases[] = {
    // Client gone.
    {"LiveWithoutClient", ApplicationLayer::eMediaResourceRealStream, false, 0, 1, 1},
    {"VoiceWithoutClient", ApplicationLayer::eMediaResourceVoiceStream, false, 0, 1, 1},
    {"PlaybackWithoutClient", ApplicationLayer::eMediaResourceHistoryStream, false, 0, 1, 4},
    {"UploadWithoutClient", ApplicationLayer::eMediaResourceFileUpload, false, 0, 1, 4},
    {"DownloadWithoutClient", ApplicationLayer::eMediaResourceFileDownload, false, 0, 1, 4},
    {"ChannelWithoutClient", ApplicationLayer::eMediaResourceTransparentChannel, false, 0, 1, 4},
    // The client's slot holds no session.
    {"LiveEmptySlot", ApplicationLayer::eMediaResourceRealStream, true, 3, 1, 1},
    {"VoiceEmptySlot", ApplicationLayer::eMediaResourceVoiceStream, true, 0, 1, 1},
    {"PlaybackEmptySlot", ApplicationLayer::eMediaResourceHistoryStream, true, 7, 3, 3},
    {"PlaybackBeyondTable", ApplicationLayer::eMediaResourceHistoryStream, true, 40, 3, 3},
    {"UploadEmptySlot", ApplicationLayer::eMediaResourceFileUpload, true, 2, 3, 4},
    {"DownloadEmptySlot", ApplicationLayer::eMediaResourceFileDownload, true, 2, 3, 4},
    {"ChannelEmptySlot", ApplicationLayer::eMediaResourceTransparentChannel, true, 2, 3, 4},
    // Kinds without a link id or a start.
    {"RecordQuery", ApplicationLayer::eMediaResourceHistoryQuery, true, 0, 4, 4},
    {"LogQuery", ApplicationLayer::eMediaResourceLogQuery, true, 0, 4, 4},
    {"FileQuery", ApplicationLayer::eMediaResourceFileQuery, true, 0, 4, 4},
    {"StreamTransfer", ApplicationLayer::eMediaResourceStreamTransfer, true, 0, 4, 4},
    {"TransmitQuery", ApplicationLayer::eMediaResourceTransmitHistoryQuery, true, 0, 4, 4},
};

class StreamEntryTest : public TransferTestKit::CTransferTest,
                        public ::testing::WithParamInterface<tagEntryCase> {};

TEST_P(StreamEntryTest, EachExportAnswersItsCode) {
  const tagEntryCase& entry = GetParam();
  ApplicationLayer::tagMediaResource stRecord{};
  stRecord.m_dwKind = entry.dwKind;
  stRecord.m_dwUserHandle = entry.bOwnClient ? static_cast<uint32_t>(m_hUser) : kNoClientUser;
  stRecord.m_dwSessionIndex = entry.dwSlot;
  stRecord.m_dwSession = entry.dwSlot;
  auto& cTable = CGlobalObject::Instance().MediaResources();
  uint32_t hStream = 0;
  ASSERT_EQ(0, cTable.CreateMedia(hStream, stRecord));
  EXPECT_EQ(entry.nLinkIDResult, KestoClient_SetStreamMediaLinkID(hStream, 9));
  EXPECT_EQ(entry.nStartResult, KestoClient_StreamMediaControl(hStream, 1));
  // Out of range before the entry is looked at.
  EXPECT_EQ(4, KestoClient_StreamMediaControl(hStream, 4));
  EXPECT_EQ(0, cTable.DestroyMedia(hStream));
  // Nothing reached the device.
  for (uint32_t dwKind : {3u, 4u, 5u, 6u}) EXPECT_TRUE(Store().Sessions(dwKind).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamEntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

class StreamHandleTest : public TransferTestKit::CTransferTest {};

TEST_F(StreamHandleTest, HandlesThatNameNoEntry) {
  EXPECT_EQ(3, KestoClient_SetStreamMediaLinkID(0xFFFFFFFFu, 1));
  EXPECT_EQ(3, KestoClient_StreamMediaControl(0xFFFFFFFFu, 1));
  EXPECT_EQ(31, KestoClient_SetStreamMediaLinkID(600, 1));
  EXPECT_EQ(4, KestoClient_SetStreamMediaLinkID(77, 1));
  EXPECT_EQ(4, KestoClient_StreamMediaControl(77, 2));
}

}  // namespace
