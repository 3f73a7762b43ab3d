#pragma once

// The configuration catalogue a library carries: its id table (what a request may ask for) and
// its block codecs (what translates each block). Both builds of the client library share the
// translation; each names its catalogue once, at load, before any configuration call, and the id
// table, the codecs and the virtual device's store look everything up in the catalogue in use.
// Without a choice the standard catalogue is in use.

#include <span>

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"

namespace CmdPacket {

struct tagCfgCatalogue {
  std::span<const tagCfgIdEntry> entries;
  std::span<const tagCfgBlockCodec* const> codecs;
  // A main id outside the table: false, the envelope travels alone and the request succeeds;
  // true, the request is refused with one "Failed" line, as an unlisted assist value is.
  bool bRefuseUnknownIds = false;
};

class CCfgCatalogue {
 public:
  // The first build's catalogue.
  static const tagCfgCatalogue& Standard();
  // The catalogue in use.
  static const tagCfgCatalogue& Active();
  // Puts a catalogue in use; it must live as long as the process. Called at load.
  static void Use(const tagCfgCatalogue& catalogue);
};

}  // namespace CmdPacket
