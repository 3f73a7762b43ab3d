#include "RecordFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace DeviceSimMedia {

namespace {
constexpr uint64_t kChunkBytes = 1024 * 1024;
}  // namespace

bool WriteRecordFile(const IRecordSegment& segment, const std::string& strPath,
                     std::string* pstrError) {
  const auto fail = [&](const std::string& strReason, std::FILE* pFile,
                        const std::string& strTemp) {
    if (pFile != nullptr) std::fclose(pFile);
    std::remove(strTemp.c_str());
    if (pstrError != nullptr) *pstrError = strReason;
    return false;
  };
  const std::shared_ptr<const void> pPin = segment.Pin();
  const uint64_t qwSize = segment.Info().qwSizeBytes;
  if (qwSize == 0) return fail("segment data not available", nullptr, std::string());
  const std::string strTemp = strPath + ".part";
  std::FILE* pFile = std::fopen(strTemp.c_str(), "wb");
  if (pFile == nullptr) return fail(strTemp + ": " + std::strerror(errno), nullptr, std::string());
  std::vector<uint8_t> vecChunk(kChunkBytes);
  for (uint64_t qwOffset = 0; qwOffset < qwSize;) {
    const uint64_t qwWant = qwSize - qwOffset < kChunkBytes ? qwSize - qwOffset : kChunkBytes;
    const uint64_t qwGot = segment.ReadAt(qwOffset, vecChunk.data(), qwWant);
    if (qwGot != qwWant) return fail("segment data ended early", pFile, strTemp);
    if (std::fwrite(vecChunk.data(), 1, qwGot, pFile) != qwGot) {
      return fail(strTemp + ": " + std::strerror(errno), pFile, strTemp);
    }
    qwOffset += qwGot;
  }
  if (std::fclose(pFile) != 0) return fail(strTemp + ": " + std::strerror(errno), nullptr, strTemp);
  if (std::rename(strTemp.c_str(), strPath.c_str()) != 0) {
    return fail(strPath + ": " + std::strerror(errno), nullptr, strTemp);
  }
  return true;
}

}  // namespace DeviceSimMedia
