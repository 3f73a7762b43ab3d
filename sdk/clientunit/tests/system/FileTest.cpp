/*
 * Checks System::CFile against real files: a write read back block by block, calls on an object
 * with nothing open, and opens that fail. The fixture gives each test a fresh directory, and the
 * failure tests also count captured log lines.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "CFile.h"
#include "../api/LogCapture.h"

namespace {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char acTemplate[] = "/tmp/kesto-file-XXXXXX";
    // mkdtemp replaces the X characters in place, so the template has to be a writable array.
    ASSERT_NE(nullptr, mkdtemp(acTemplate));
    m_folder = acTemplate;
    m_path = m_folder + "/data.bin";
  }
  void TearDown() override {
    // The file goes first because rmdir removes only an empty directory; in tests that created no
    // file this call fails without consequence.
    std::remove(m_path.c_str());
    rmdir(m_folder.c_str());
  }
  std::string m_folder;
  std::string m_path;
};

TEST_F(FileTest, WrittenBytesReadBackInBlocksOfAtMost4096) {
  std::vector<unsigned char> data(5000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
  System::CFile file;
  ASSERT_EQ(0, file.create(m_path.c_str(), "wb"));
  EXPECT_EQ(5000u, file.write(data.data(), 5000));
  EXPECT_EQ(0, file.close());

  ASSERT_EQ(0, file.create(m_path.c_str(), "rb"));
  std::vector<unsigned char> readBack;
  std::vector<uint32_t> blocks;
  unsigned char abyBuffer[System::CFile::kReadBlockSize];
  // eof answers 1 while bytes remain. 5000 bytes come as 4096 and then 904, and the loop must end
  // there without an empty third block.
  while (file.eof() == 1) {
    uint32_t count = file.read(abyBuffer);
    blocks.push_back(count);
    readBack.insert(readBack.end(), abyBuffer, abyBuffer + count);
  }
  EXPECT_EQ((std::vector<uint32_t>{4096, 904}), blocks);
  EXPECT_EQ(data, readBack);
}

TEST_F(FileTest, ClosedFileReadsWritesAndEndsWithNothing) {
  System::CFile file;
  unsigned char abyBuffer[System::CFile::kReadBlockSize];
  CLogCapture log;
  EXPECT_EQ(0, file.eof());
  EXPECT_EQ(0u, file.read(abyBuffer));
  EXPECT_EQ(0u, file.write(abyBuffer, 10));
  EXPECT_EQ(3u, log.Count(" Failed.\n"));
  EXPECT_EQ(0, file.close());
}

TEST_F(FileTest, OpenFailuresAnswerOne) {
  System::CFile file;
  CLogCapture log;
  EXPECT_EQ(1, file.create(nullptr, "rb"));
  EXPECT_EQ(1u, log.Count(" Failed.\n"));
  EXPECT_EQ(1, file.create((m_folder + "/missing/file").c_str(), "wb"));
  EXPECT_EQ(1u, log.Count(" Failed syserr:" + std::to_string(ENOENT) + "\n"));
  EXPECT_EQ(0, file.eof());
}

}  // namespace
