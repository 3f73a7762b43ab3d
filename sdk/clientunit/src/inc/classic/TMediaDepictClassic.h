#pragma once

// The descriptors the classic media sessions are made with: one per classic service, created by
// the classic media packet proxy from the service's type id. They read and write nothing and
// answer size 0, so a media packet body reaches its service whole; the type id only selects the
// descriptor and tags the service. Framed services get the 12-byte classic media header in front
// of each packet, raw ones the device's bytes as they come.

#include <cstdint>

#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"

namespace MediaPacket {

template <uint32_t TypeID>
class TMediaDepictClassic : public NWCommunicationEngine::IMediaPacketBase {
 public:
  static constexpr uint32_t kTypeID = TypeID;

  TMediaDepictClassic() : IMediaPacketBase(TypeID) {}
  ~TMediaDepictClassic() override = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    (void)binary;
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 0;
    return 0;
  }
};

// The classic services by type id; the ids are what the classic sessions are started with.
using CRealStreamMediaDepict = TMediaDepictClassic<1>;       // live stream, framed
using CFileDownloadMediaDepict = TMediaDepictClassic<2>;     // file download, framed
using CFileUploadMediaDepict = TMediaDepictClassic<3>;       // file upload, raw
using CLogQueryMediaDepict = TMediaDepictClassic<4>;         // device-log query, raw
using CTransparentMediaDepict = TMediaDepictClassic<5>;      // transparent channel, raw
using CVoiceStreamMediaDepict = TMediaDepictClassic<6>;      // voice stream, framed
using CFileQueryMediaDepict = TMediaDepictClassic<7>;        // record-file query, raw
using CHistoryStreamMediaDepict = TMediaDepictClassic<8>;    // history stream, raw

}  // namespace MediaPacket
