// The live stream of the virtual device through the real client interface unit
// (libKestoCIU.so of the program folder) into record files: the player library opens them and
// FFmpeg decodes their H.264 once the frame headers are taken off. The case runs once the unit is
// built with the suite (NVR_HAVE_KESTOCIU); until then it is compiled and listed as disabled.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <ctime>

#include "KestoTestEnvironment.h"
#include "Kesto_MP4Play.h"
#include "Preview.h"
#include "RealUnitSupport.h"
#include "StoragePaths.h"
#include "StorageTestSupport.h"

namespace {

using StorageTest::FileSize;

std::atomic<NvrStorage::StorageManager*> g_pStore{nullptr};

// The live view's frame callback, as the live-view grid gives every block to the store.
int32_t RecordBlock(int32_t hStream, const MediaFrameInformation* pFrame, void*) {
  if (NvrStorage::StorageManager* pStore = g_pStore.load(); pStore != nullptr && pFrame != nullptr)
    pStore->InsertPreviewFileHeader(NvrStorage::MediaBlockOf(hStream, *pFrame));
  return 0;
}

class RecordingEndToEndTest : public StorageTest::CRealUnitTest {
 protected:
  void SetUp() override {
    StorageTest::CRealUnitTest::SetUp();
    ASSERT_FALSE(m_folder.Path().empty());
    m_strRoot = m_folder.Sub("disk");
    mkdir(m_strRoot.c_str(), 0700);
    m_freeSpace.SetFreeMegabytes(m_strRoot, 100000);
    NvrStorage::tagStorageServices stServices;
    stServices.pKeyStore = &m_keyStore;
    stServices.pFreeSpace = &m_freeSpace;
    stServices.pClock = &m_clock;
    m_pStore = std::make_unique<NvrStorage::StorageManager>(stServices);
    m_pStore->AttachPreviewHooks();
    NvrStorage::LocalStorageSettings stStorage;
    stStorage.vecDisks = {m_strRoot};
    stStorage.nRecTimeLen = 30;
    ASSERT_TRUE(m_pStore->SetSettings(stStorage));
    g_pStore = m_pStore.get();
    NCL::SetPreviewMediaCallback(&RecordBlock);
  }
  void TearDown() override {
    NCL::SetPreviewMediaCallback(nullptr);
    m_pNvr.reset();  // its previews tell the store as they go
    g_pStore = nullptr;
    m_pStore.reset();
    StorageTest::CRealUnitTest::TearDown();
  }

  PlatformTest::CTempFolder m_folder;
  std::string m_strRoot;
  Settings::CKeyStore m_keyStore;
  StorageTest::CTestFreeSpace m_freeSpace;
  NvrStorage::CSystemStorageClock m_clock;
  std::unique_ptr<NvrStorage::StorageManager> m_pStore;
};

NVR_REAL_TEST(RecordingEndToEndTest, ALiveStreamBecomesFilesThatThePlayerAndFfmpegRead) {
  NCL::DVSADevice& nvr = LogIn();
  m_pStore->Start(&nvr);
  NCL::Preview& preview = *nvr.GetChannel(2)->GetPreview();
  NCL::PreviewStartParams stParams;
  stParams.hWindow = NewSurface();
  ASSERT_TRUE(preview.Start(stParams));
  m_pStore->StartRecord(&preview);
  std::string strPath;
  // About four seconds of pictures.
  ASSERT_TRUE(StorageTest::WaitUntil([&] {
    strPath = m_pStore->GetRecordFilePath(&preview);
    return !strPath.empty() && FileSize(strPath) > 80000;
  })) << strPath << " " << FileSize(strPath);
  m_pStore->StopRecord(&preview);
  ASSERT_TRUE(preview.Stop());
  m_pStore->Stop();

  const std::string strKey = NvrStorage::DeviceKeyOf(nvr.GetMacAddress());
  EXPECT_EQ(0u, strPath.rfind(m_strRoot + "/dozerezaz2/videos/" + NvrStorage::DateText(time(nullptr)) + "/" +
                                  strKey + "/channel03/", 0))
      << strPath;
  const std::vector<NvrStorage::RecordIndexEntry> vecEntries = m_pStore->GetIndexEntries();
  ASSERT_EQ(1u, vecEntries.size());
  EXPECT_EQ(strPath, vecEntries[0].strPath);
  EXPECT_EQ(FileSize(strPath), vecEntries[0].qwSize);

  std::string strH264;
  std::size_t nVideo = 0;
  bool bFirstIsKey = false;
  std::string strReason;
  ASSERT_TRUE(StorageTest::StripVideo(PlatformTest::ReadFile(strPath), strH264, nVideo, bFirstIsKey, strReason))
      << strReason;
  EXPECT_TRUE(bFirstIsKey) << "a file begins at a key frame";
  EXPECT_GT(nVideo, 50u);

  ASSERT_NE(0, MP4Play_OpenFile(101, strPath.c_str())) << MP4Play_GetLastError(101);
  EXPECT_EQ(nVideo, MP4Play_GetFileTotalFrames(101));
  MP4Play_CloseFile(101);

  const std::string strRaw = m_folder.Sub("stripped.h264");
  ASSERT_TRUE(PlatformTest::WriteFile(strRaw, strH264));
  std::string strOutput;
  const int nExit = StorageTest::RunCommand("ffmpeg -nostdin -v error -f h264 -i " + strRaw + " -f null -", strOutput);
  KESTO_NEEDS(nExit != 127 && nExit != -1, "ffmpeg (package ffmpeg)");
  EXPECT_EQ(0, nExit) << strOutput;
  EXPECT_EQ("", strOutput) << "decoded without a single error";
}

}  // namespace
