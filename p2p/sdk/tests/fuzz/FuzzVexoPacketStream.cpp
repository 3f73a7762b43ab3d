// libFuzzer target: the input is the byte stream a device sends, read packet by packet through the
// packet stream and parsed into records (fragments joined across packets), each record dumped.

#include <cstddef>
#include <cstdint>

#include "CScriptedTransmitter.h"
#include "VexoLog.h"
#include "VexoSockStream.h"
#include "VexoTLVRecords.h"

namespace {
void DropLine(const char*, std::size_t, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  // The dumps are switched on so that every record's dump runs too.
  static const bool bQuiet = (VexoLog::SetSink(&DropLine, nullptr), VexoLog::SetRecordDumps(true), true);
  (void)bQuiet;
  auto pScript = std::make_shared<VexoTest::CScriptedTransmitter::CScript>();
  pScript->bFailWhenEmpty = true;
  // Cut the stream into reads of sizes taken from the input, so that reads split headers too.
  std::size_t offset = 0;
  while (offset < size) {
    const std::size_t chunk = 1 + (pData[offset] % 97) * 53;
    const std::size_t count = chunk < size - offset ? chunk : size - offset;
    pScript->chunks.emplace_back(pData + offset, pData + offset + count);
    offset += count;
  }
  VexoTLVCmdSockStream stream;
  stream.openWith(std::make_unique<VexoTest::CScriptedTransmitter>(pScript));
  const VexoTimeout timeout{0, 1000};
  for (int packets = 0; packets < 1000; ++packets) {
    int iStatus = 0;
    VexoTLVCmdList* pList = stream.receiveCommands(iStatus, &timeout);
    if (pList == nullptr) break;
    for (const auto& pRecord : *pList) {
      pRecord->dump("");
      // The frame's bytes are read to their end, as a consumer does; ASan sees any over-read.
      if (const auto* pFrame = dynamic_cast<const VexoTLVMediaFrame*>(pRecord.get())) {
        uint32_t dwSum = 0;
        for (std::size_t i = 0; i < pFrame->dataLength(); ++i) dwSum += pFrame->data()[i];
        volatile uint32_t dwKept = dwSum;
        (void)dwKept;
      }
    }
  }
  return 0;
}
