// What the transfer exports refuse before anything goes to a device: missing arguments, values
// out of range, handles that name nothing, and a library that is not started.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "TransferTestKit.h"

namespace {

// Calls the transfer exports with arguments they must refuse and compares the exact code that
// comes back. A table of named calls runs as one parameterized test: each call gets the handle of
// the fixture's logged-in user, and afterwards the simulated device's store must hold no transfer
// session. Further tests repeat calls on a stopped library, and offer file names and local files
// that cannot be used. The stubs at the top only stand in as non-null callbacks with the right
// signature.
int32_t Ignore(int32_t, const uint8_t*, int32_t, void*) { return 0; }
int32_t IgnoreStatus(int32_t, FileUploadStatus, void*) { return 0; }
int32_t IgnoreBytes(int32_t, const MediaDataBlock*, void*) { return 0; }
int32_t IgnoreVoice(int32_t, uint32_t, const VoiceStreamData*, void*) { return 0; }

// Starting point for the stream transfer rows: five fields at 1, the rest zero. A row then
// overwrites a single field or passes a bad user handle, so its code can be pinned on that one
// change.
StreamTransferConnectPara GoodTransfer() {
  StreamTransferConnectPara stPara{};
  stPara.m_nTransferMode = 1;
  stPara.m_nStreamSource = 1;
  stPara.m_nVideoCodec = 1;
  stPara.m_nVoiceCodec = 1;
  stPara.m_nResolution = 1;
  return stPara;
}

struct tagRefusalCase {
  const char* pszName;
  // Called with the handle of a logged-in user.
  std::function<int32_t(int32_t hUser)> fnCall;
  // Compared for equality, so a row also fixes which check answers first, not merely that the call
  // fails.
  int32_t nExpected;
};

// A handle below 512 that names no open transfer.
constexpr int32_t kClosedHandle = 77;
// Also below 512, but used as a user handle: the connect exports and the logo upload answer 18 for
// it.
constexpr uint32_t kNotLoggedIn = 300;
// Lies above the range of the two handles before it, and the exports differ in their answer: 3
// from the channel connect, 18 from the logo upload. FileUploadControl with value 2 gives 31 for
// handle 77 but 3 for 600, so there the handle's range is judged before the value.
constexpr uint32_t kClassic = 600;

// Rows are independent, since each builds its own arguments and runs as a test of its own. The
// codes belong to the export rather than to the kind of mistake: a null callback on the closed
// handle gives 4 for the channel and the upload but 3 for the download, and a valid callback on it
// gives 3 for those three but 1 for voice. Keep such differences when adding rows, because callers
// see these numbers.
const tagRefusalCase kRefusals[] = {
    {"ChannelNullPara",
     [](int32_t h) {
       // Left unset because the row looks only at the returned code, not at the out value.
       int32_t o;
       return KestoClient_TransparentChannelConnect(&o, h, nullptr);
     },
     4},
    {"ChannelNullOut",
     [](int32_t h) {
       TransparentChannelPara p{};
       return KestoClient_TransparentChannelConnect(nullptr, h, &p);
     },
     4},
    {"ChannelClassicUser",
     [](int32_t) {
       int32_t o;
       TransparentChannelPara p{};
       return KestoClient_TransparentChannelConnect(&o, kClassic, &p);
     },
     3},
    {"ChannelNoClient",
     [](int32_t) {
       int32_t o;
       TransparentChannelPara p{};
       return KestoClient_TransparentChannelConnect(&o, kNotLoggedIn, &p);
     },
     18},
    {"ChannelWriteNull",
     [](int32_t) { return KestoClient_TransparentChannelWrite(kClosedHandle, nullptr); }, 4},
    {"ChannelWriteClosed",
     [](int32_t) {
       // An empty block on a closed handle gives 3, while a null block pointer on the same handle
       // gives 4: the pointer is checked before the handle.
       MediaDataBlock b{};
       return KestoClient_TransparentChannelWrite(kClosedHandle, &b);
     },
     3},
    {"ChannelCBNull",
     [](int32_t) { return KestoClient_TransparentChannelCB(kClosedHandle, nullptr, nullptr); }, 4},
    {"ChannelCBClosed",
     [](int32_t) { return KestoClient_TransparentChannelCB(kClosedHandle, IgnoreBytes, nullptr); },
     3},
    {"ChannelDisconnectClosed",
     [](int32_t) { return KestoClient_TransparentChannelDisconnect(kClosedHandle); }, 3},
    {"LogoNull", [](int32_t h) { return KestoClient_UploadLogo(h, 0, nullptr); }, 4},
    {"LogoClassicUser",
     [](int32_t) {
       LogoUploadPara p{};
       return KestoClient_UploadLogo(kClassic, 0, &p);
     },
     18},
    {"LogoNoClient",
     [](int32_t) {
       LogoUploadPara p{};
       return KestoClient_UploadLogo(kNotLoggedIn, 0, &p);
     },
     18},
    {"LogoLengthWithoutBytes",
     [](int32_t h) {
       // Zero-filled first, so the length of 10 set next has no picture bytes behind it.
       LogoUploadPara p{};
       p.m_dwPictureLength = 10;
       return KestoClient_UploadLogo(h, 0, &p);
     },
     4},
    {"DownloadNullPara",
     [](int32_t h) {
       int32_t o;
       return KestoClient_FileDownloadConnect(&o, h, nullptr);
     },
     4},
    {"DownloadNoClient",
     [](int32_t) {
       // The zero-filled request also has an empty file name, which gives 1 for a logged-in user.
       // Expecting 18 here fixes that the missing login is answered before the name is judged.
       int32_t o;
       FileDownloadPara p{};
       return KestoClient_FileDownloadConnect(&o, kNotLoggedIn, &p);
     },
     18},
    {"DownloadControlPause",
     [](int32_t) { return KestoClient_FileDownloadControl(kClosedHandle, 0); }, 31},
    {"DownloadControlTwo",
     [](int32_t) { return KestoClient_FileDownloadControl(kClosedHandle, 2); }, 31},
    {"DownloadControlClosed",
     [](int32_t) { return KestoClient_FileDownloadControl(kClosedHandle, 1); }, 3},
    {"DownloadCBNull",
     [](int32_t) { return KestoClient_FileDownloadCB(kClosedHandle, nullptr, nullptr); }, 3},
    {"DownloadCBClosed",
     [](int32_t) { return KestoClient_FileDownloadCB(kClosedHandle, Ignore, nullptr); }, 3},
    {"DownloadDisconnectClosed",
     [](int32_t) { return KestoClient_FileDownloadDisconnect(kClosedHandle); }, 3},
    {"UploadNullOut",
     [](int32_t h) {
       FileUploadPara p{};
       return KestoClient_FileUploadConnect(nullptr, h, &p);
     },
     4},
    {"UploadNoClient",
     [](int32_t) {
       int32_t o;
       FileUploadPara p{};
       return KestoClient_FileUploadConnect(&o, kNotLoggedIn, &p);
     },
     18},
    {"UploadControlTwo", [](int32_t) { return KestoClient_FileUploadControl(kClosedHandle, 2); },
     31},
    {"UploadControlClassic", [](int32_t) { return KestoClient_FileUploadControl(kClassic, 2); }, 3},
    {"UploadCBNull",
     [](int32_t) { return KestoClient_FileUploadCB(kClosedHandle, nullptr, nullptr); }, 4},
    {"UploadCBClosed",
     [](int32_t) { return KestoClient_FileUploadCB(kClosedHandle, IgnoreStatus, nullptr); }, 3},
    {"UploadDisconnectClosed",
     [](int32_t) { return KestoClient_FileUploadDisconnect(kClosedHandle); }, 3},
    {"VoiceUdp",
     [](int32_t h) {
       int32_t o;
       // The initializer lists channel, voice mode, transfer mode. Transfer mode 2 has a code of
       // its own, 31, whereas the 3 in a later row is simply out of range and gives 4.
       VoiceStreamConnectPara p{0, 1, 2, {}};
       return KestoClient_VoiceStreamConnect(&o, h, &p);
     },
     31},
    {"VoiceModeSix",
     [](int32_t h) {
       int32_t o;
       // Transfer mode stays at 1, so the voice mode of 6 is the only bad value.
       VoiceStreamConnectPara p{0, 6, 1, {}};
       return KestoClient_VoiceStreamConnect(&o, h, &p);
     },
     4},
    {"VoiceTransferThree",
     [](int32_t h) {
       int32_t o;
       VoiceStreamConnectPara p{0, 1, 3, {}};
       return KestoClient_VoiceStreamConnect(&o, h, &p);
     },
     4},
    {"VoiceNullOut",
     [](int32_t h) {
       VoiceStreamConnectPara p{0, 1, 1, {}};
       return KestoClient_VoiceStreamConnect(nullptr, h, &p);
     },
     4},
    {"VoiceSendInvalid",
     [](int32_t) {
       // Both arguments are bad here, an empty block and a handle of all one bits, and the answer
       // is 4 rather than the 3 of a closed handle.
       MediaDataBlock b{};
       return KestoClient_VoiceStreamSend(0xFFFFFFFFu, &b);
     },
     4},
    {"VoiceSendClosed",
     [](int32_t) {
       // Four real bytes make the block valid, so the 3 can only be about the handle.
       uint8_t a[4] = {};
       MediaDataBlock b{a, 4};
       return KestoClient_VoiceStreamSend(kClosedHandle, &b);
     },
     3},
    {"VoiceCBClosed",
     [](int32_t) { return KestoClient_VoiceStreamCB(kClosedHandle, IgnoreVoice, nullptr); }, 1},
    {"VoiceDisconnectInvalid",
     [](int32_t) { return KestoClient_VoiceStreamDisconnect(0xFFFFFFFFu); }, 1},
    {"VoiceDisconnectClosed",
     [](int32_t) { return KestoClient_VoiceStreamDisconnect(kClosedHandle); }, 3},
    {"TransferResolution13",
     [](int32_t h) {
       int32_t o;
       auto p = GoodTransfer();
       // One past 12, a resolution the stream transfer recovery test connects with. The next two
       // rows do the same for the codecs: video 5 after 4, voice 6 after 5.
       p.m_nResolution = 13;
       return KestoClient_StreamTransferConnect(&o, h, 0, &p);
     },
     4},
    {"TransferVideoCodec5",
     [](int32_t h) {
       int32_t o;
       auto p = GoodTransfer();
       p.m_nVideoCodec = 5;
       return KestoClient_StreamTransferConnect(&o, h, 0, &p);
     },
     4},
    {"TransferVoiceCodec6",
     [](int32_t h) {
       int32_t o;
       auto p = GoodTransfer();
       p.m_nVoiceCodec = 6;
       return KestoClient_StreamTransferConnect(&o, h, 0, &p);
     },
     4},
    {"TransferUnterminatedText",
     [](int32_t h) {
       int32_t o;
       auto p = GoodTransfer();
       // Fills the array to its last byte, leaving no terminator. Reading it as a C string would
       // run past the field, so the call must refuse it with 4.
       std::memset(p.m_szOsdText, 'x', sizeof p.m_szOsdText);
       return KestoClient_StreamTransferConnect(&o, h, 0, &p);
     },
     4},
    {"TransferUdp",
     [](int32_t h) {
       int32_t o;
       auto p = GoodTransfer();
       // Answers 31 like transfer mode 2 of the voice connect, not the 4 of an out-of-range value.
       p.m_nTransferMode = 2;
       return KestoClient_StreamTransferConnect(&o, h, 0, &p);
     },
     31},
    {"TransferClassicUser",
     [](int32_t) {
       int32_t o;
       auto p = GoodTransfer();
       // 512 is the first value outside the range below 512, so this row sits on the boundary
       // where kClassic lies well beyond it.
       return KestoClient_StreamTransferConnect(&o, 512, 0, &p);
     },
     3},
    {"TransferInvalidUser",
     [](int32_t) {
       int32_t o;
       auto p = GoodTransfer();
       // A negative user handle gives 3 on connect, although disconnecting transfer handle -1
       // gives 1.
       return KestoClient_StreamTransferConnect(&o, -1, 0, &p);
     },
     3},
    {"TransferSendClosed",
     [](int32_t) {
       StreamTransferSendPara s{};
       return KestoClient_StreamTransferSend(kClosedHandle, &s);
     },
     3},
    {"TransferDisconnectInvalid", [](int32_t) { return KestoClient_StreamTransferDisconnect(-1); },
     1},
    {"TransferDisconnectClosed",
     [](int32_t) { return KestoClient_StreamTransferDisconnect(kClosedHandle); }, 3},
};

// WithParamInterface adds the row to a fixture that is already a gtest test class; TestWithParam
// would bring in a second test base.
class TransferRefusalTest : public TransferTestKit::CTransferTest,
                            public ::testing::WithParamInterface<tagRefusalCase> {};

// The store is checked after the code because an export could return the right number and still
// have created a session on the device first.
TEST_P(TransferRefusalTest, RefusedWithItsCode) {
  EXPECT_EQ(GetParam().nExpected, GetParam().fnCall(m_hUser));
  // Nothing reached the device.
  for (uint32_t dwKind : {3u, 4u, 5u, 6u, 10u, 11u}) EXPECT_TRUE(Store().Sessions(dwKind).empty());
}

// The row's name becomes the test's suffix. Googletest accepts only letters, digits and
// underscores there and requires the names to be unique.
INSTANTIATE_TEST_SUITE_P(Transfers, TransferRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A plain TEST, so no fixture starts the library or logs in. The zero-filled requests and the
// handles of 0 are enough, since the answer 2 must come before any look at names or handles.
TEST(TransferStoppedTest, EveryExportAnswersNotStartedButTheDownloadControlValue) {
  // Stops first so that the result does not depend on what ran earlier in the same process.
  KestoClient_Stop();
  int32_t hOut = 0;
  TransparentChannelPara stChannel{};
  LogoUploadPara stLogo{};
  FileDownloadPara stDownload{};
  FileUploadPara stUpload{};
  VoiceStreamConnectPara stVoice{0, 1, 1, {}};
  StreamTransferConnectPara stTransfer = GoodTransfer();
  MediaDataBlock stBlock{};
  EXPECT_EQ(2, KestoClient_TransparentChannelConnect(&hOut, 0, &stChannel));
  EXPECT_EQ(2, KestoClient_TransparentChannelWrite(0, &stBlock));
  EXPECT_EQ(2, KestoClient_UploadLogo(0, 0, &stLogo));
  EXPECT_EQ(2, KestoClient_FileDownloadConnect(&hOut, 0, &stDownload));
  EXPECT_EQ(2, KestoClient_FileDownloadControl(0, 1));
  // The control value is looked at first.
  EXPECT_EQ(31, KestoClient_FileDownloadControl(0, 0));
  EXPECT_EQ(2, KestoClient_FileUploadConnect(&hOut, 0, &stUpload));
  // The reverse of the download control: value 2 would give 31 on a started library, but here the
  // missing start is answered first.
  EXPECT_EQ(2, KestoClient_FileUploadControl(0, 2));
  EXPECT_EQ(2, KestoClient_VoiceStreamConnect(&hOut, 0, &stVoice));
  EXPECT_EQ(2, KestoClient_StreamTransferConnect(&hOut, 0, 0, &stTransfer));
}

class TransferLocalFileTest : public TransferTestKit::CTransferTest {};

// Names and local files that cannot work are refused before the device prepares anything.
TEST_F(TransferLocalFileTest, BadNamesAndLocalFilesAreRefusedBeforeTheDeviceIsAsked) {
  int32_t hStream = -1;
  FileDownloadPara stDownload{};
  // A remote name without a terminator gives 1 here, not the 4 that unterminated overlay text
  // gives in a stream transfer.
  std::memset(stDownload.m_szRemoteFileName, 'a', sizeof stDownload.m_szRemoteFileName);
  std::snprintf(stDownload.m_szLocalPath, sizeof stDownload.m_szLocalPath, "%s",
                m_cFolder.Path("x").c_str());
  EXPECT_EQ(1, KestoClient_FileDownloadConnect(&hStream, m_hUser, &stDownload));
  // Turns the same buffer into an empty name while the local path stays as it was, so the refusal
  // is again about the name.
  stDownload.m_szRemoteFileName[0] = '\0';
  EXPECT_EQ(1, KestoClient_FileDownloadConnect(&hStream, m_hUser, &stDownload));

  FileUploadPara stUpload{};
  // The remote name is usable from here on, which leaves the local path as the reason for both
  // upload refusals.
  std::snprintf(stUpload.m_szRemoteFileName, sizeof stUpload.m_szRemoteFileName, "fw.bin");
  std::snprintf(stUpload.m_szLocalPath, sizeof stUpload.m_szLocalPath, "%s",
                m_cFolder.Path("missing.bin").c_str());
  EXPECT_EQ(1, KestoClient_FileUploadConnect(&hStream, m_hUser, &stUpload));
  std::snprintf(stUpload.m_szLocalPath, sizeof stUpload.m_szLocalPath, "%s",
                m_cFolder.Path("").c_str());
  EXPECT_EQ(1, KestoClient_FileUploadConnect(&hStream, m_hUser, &stUpload));
  EXPECT_TRUE(Store().Sessions(DeviceSim::CTransferStore::eKindDownload).empty());
  EXPECT_TRUE(Store().Sessions(DeviceSim::CTransferStore::eKindUpload).empty());
}

// The announcement carries 32 bits of size: a file of 4 GiB or more is refused instead of being
// announced with a wrong size.
TEST_F(TransferLocalFileTest, UploadOfFourGibibytesOrMoreIsRefused) {
  const std::string strPath = m_cFolder.Path("huge.bin");
  // Cut to 32 bits, 0x100000000 becomes 0 and 0x100000001 becomes 1. The second size matters
  // because a check for an announced size of zero would catch only the first.
  for (const uint64_t qwSize : {0x100000000ull, 0x100000001ull}) {
    // O_TRUNC empties the file left by the previous round before it is sized again.
    const int fd = ::open(strPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Sparse: no disk space is used.
    ASSERT_EQ(0, ::ftruncate(fd, static_cast<off_t>(qwSize)));
    ::close(fd);
    FileUploadPara stUpload{};
    std::snprintf(stUpload.m_szRemoteFileName, sizeof stUpload.m_szRemoteFileName, "fw.bin");
    std::snprintf(stUpload.m_szLocalPath, sizeof stUpload.m_szLocalPath, "%s", strPath.c_str());
    int32_t hStream = -1;
    EXPECT_EQ(1, KestoClient_FileUploadConnect(&hStream, m_hUser, &stUpload)) << qwSize;
  }
  EXPECT_TRUE(Store().Sessions(DeviceSim::CTransferStore::eKindUpload).empty());
}

}  // namespace
