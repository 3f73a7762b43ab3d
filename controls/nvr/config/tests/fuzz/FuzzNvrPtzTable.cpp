// Random bytes as copy A of the PTZ protocol block: the lists, the added-protocol count, the
// switch of an entry through the fake unit and the library names of random entry names must stay
// inside the block's 512 entries and never form a path out of the folder.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CFakeCiu.h"
#include "ConfigStore.h"
#include "PtzProtocols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 4) return 0;
  NvrConfig::CConfigStore& store = NvrConfig::CConfigStore::Instance();
  auto* pBytes = reinterpret_cast<uint8_t*>(&store.m_stPtzProtocols.stWorking);
  for (std::size_t i = 0; i < sizeof(PTZProCfgStruct); ++i) pBytes[i] = pData[i % size];
  NvrConfig::CPtzProtocols model;
  (void)model.AddedProtocols();
  NCL::CFakeCiu fake;
  const uint32_t dwEntry = (static_cast<uint32_t>(pData[0]) << 8 | pData[1]) % 600;
  model.SwitchEntry(fake, 1, dwEntry, (pData[2] & 1) != 0);
  for (const auto& stItem : model.Installed()) {
    const std::string strLibrary = NvrConfig::ProtocolLibraryName(stItem.strName);
    // One plain file name of the folder: no separator, never "." or "..".
    if (!strLibrary.empty() && (strLibrary.find('/') != std::string::npos || strLibrary == "." || strLibrary == ".."))
      __builtin_trap();
  }
  return 0;
}
