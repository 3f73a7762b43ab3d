#include "CCfgBlockCodecs.h"

#include "CCfgCatalogue.h"

namespace CmdPacket {

namespace {

const tagCfgBlockCodec* const kCodecs[] = {
#define KESTO_CFG_BLOCK_CODEC(name) &kCfgCodec##name,
#include "CfgBlockCodecList.h"
#undef KESTO_CFG_BLOCK_CODEC
};

}  // namespace

std::span<const tagCfgBlockCodec* const> CCfgBlockCodecs::StandardCodecs() { return kCodecs; }

std::span<const tagCfgBlockCodec* const> CCfgBlockCodecs::All() {
  return CCfgCatalogue::Active().codecs;
}

const tagCfgBlockCodec* CCfgBlockCodecs::Find(uint32_t dwGetCommand) {
  for (const tagCfgBlockCodec* pCodec : All()) {
    if (pCodec->dwGetCommand == dwGetCommand) return pCodec;
  }
  return nullptr;
}

}  // namespace CmdPacket
