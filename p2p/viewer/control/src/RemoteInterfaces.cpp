#include "RemoteLivePlayerInterface.h"

namespace LumiraView {

const Technic::DeviceLoginRecord& RemoteLivePlayerInterface::loginRecord() const {
  // A player without a camera has the empty record.
  static const Technic::DeviceLoginRecord kEmpty{};
  return kEmpty;
}

}  // namespace LumiraView
