#pragma once

// Mirrow's configuration catalogue: the standard one (CCfgCatalogue::Standard) without the blocks
// and parts Mirrow's devices do not have, with Mirrow's own parts added. Built once, on first use.

#include "CCfgCatalogue.h"

namespace Mirrow {

const CmdPacket::tagCfgCatalogue& CfgCatalogue();

}  // namespace Mirrow
