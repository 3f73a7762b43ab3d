#pragma once

// What sets the two builds of the client library apart at run time: KestoClientUnit and Mirrow are
// linked from the same objects, and each links its own edition file that defines ClientEdition()
// (src/edition for KestoClientUnit, sdk/clientunit-second for Mirrow). The code that differs asks
// the record; everything else is shared as it stands. The edition file also sets the form of the
// log lines (SdkLogging::SetLineForm) when the library loads.

#include <cstdint>

#include "CSerializeBinary.h"

namespace ApplicationLayer {

struct tagClientEdition {
  enum eProtocolProbe : uint32_t {
    // Both protocol probes at once on their threads; the first answer decides.
    eProbeParallel = 1,
    // The library's own protocol on a thread first (the classic one only when that thread cannot
    // start), then, when nothing answered in time, both in turn on the caller's thread.
    eProbeTwoPhase = 2,
  };
  // Media connections of one logged-in client of either protocol.
  uint32_t m_dwMediaConnections;
  // The keep-alive tick of an upload from which every tick reports status 6.
  uint32_t m_dwUploadStatusTick;
  // The connect time-out of the HTTP configuration fetch; 0 takes the call's time-out.
  uint32_t m_dwHttpConnectTimeoutMs;
  eProtocolProbe m_eProtocolProbe;
  // The first line of a login, with the device address as its one "%s".
  const char* m_pszLoginBeginFormat;
  // The byte order of the LAN probe's datagrams, their header's and bodies' numbers alike.
  SerializeObject::CSerializeBinary::eByteOrder m_eProbeByteOrder;
};

// The edition the library was linked with.
const tagClientEdition& ClientEdition();

}  // namespace ApplicationLayer
