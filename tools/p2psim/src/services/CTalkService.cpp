// Talk-back: the talk reply names the codec of the settings; the device keeps the actions it was
// asked for and whether it is in talk mode; the audio data records that come during talk-back are
// kept in order as the device's capture.

#include "P2PSimServiceList.h"
#include "VexoTLVRecords.h"

namespace P2PSim {

namespace {

using namespace VexoTLV;

class CTalkService : public IP2PSimService {
 public:
  void Register(CP2PSimHandlerTable& table) override {
    table.Add(TLV_T_TALK_REQ, [](CP2PSimConnection& connection, const VexoRawRecord& record,
                                 const std::vector<VexoRawRecord>&) {
      _TLV_V_TalkRequest request{};
      if (!VexoDecodeValue(record, request)) return;
      // Every talk request is answered yes: action 1 puts the device in talk mode, 2 ends it.
      connection.Device().State().AddTalkAction(request.action);
      VexoTLVTalkRSP reply;
      reply.m_payload.result = 1;
      reply.m_payload.audioCodec = connection.Device().Settings().wTalkCodec;
      reply.m_payload.value4[0] = request.action;
      reply.m_payload.value20 = 8000;
      connection.Reply({&reply});
    });
    table.Add(TLV_T_AUDIO_DATA, [](CP2PSimConnection& connection, const VexoRawRecord& record,
                                   const std::vector<VexoRawRecord>& packet) {
      // Only audio that follows its information record in the same packet counts.
      bool bHasInfo = false;
      for (const VexoRawRecord& other : packet) {
        if (&other == &record) break;
        if (other.wType == TLV_T_AUDIO_INFO) bHasInfo = true;
      }
      if (!bHasInfo) return;
      connection.Device().State().AddTalkRecord(
          std::vector<uint8_t>(record.pValue, record.pValue + record.length));
    });
  }
};

}  // namespace

std::unique_ptr<IP2PSimService> MakeTalkService() { return std::make_unique<CTalkService>(); }

}  // namespace P2PSim
