// Keep-alives: every TLV_T_KEEP_ALIVE_REQ is answered with a TLV_T_KEEP_ALIVE_RSP (records without
// a value), so that a client keeps a quiet connection (a paused playback, an idle search
// connection) from looking dead.

#include "P2PSimServiceList.h"
#include "VexoTLVTypes.h"

namespace P2PSim {

namespace {

class CKeepAliveService : public IP2PSimService {
 public:
  void Register(CP2PSimHandlerTable& table) override {
    table.Add(VexoTLV::TLV_T_KEEP_ALIVE_REQ, [](CP2PSimConnection& connection, const VexoRawRecord&,
                                               const std::vector<VexoRawRecord>&) {
      const VexoTLVCmd reply(VexoTLV::TLV_T_KEEP_ALIVE_RSP);
      connection.Reply({&reply});
    });
  }
};

}  // namespace

std::unique_ptr<IP2PSimService> MakeKeepAliveService() {
  return std::make_unique<CKeepAliveService>();
}

}  // namespace P2PSim
