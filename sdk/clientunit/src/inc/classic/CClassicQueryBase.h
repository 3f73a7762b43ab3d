#pragma once

// What the record-file and the device-log query do alike before and after their own create and
// release requests: the two time texts through TimeTo, a fresh query, the raw media connection
// the page requests go out on, and its close.

#include <cstdint>

#include "CClassicMediaSlot.h"
#include "CPagedQueryClassic.h"

namespace ApplicationLayer {

class CClientClassic;

class CClassicQueryBase : public CPagedQueryClassic {
 public:
  using CPagedQueryClassic::CPagedQueryClassic;

 protected:
  // 0 with the TimeTo values and the link id; 3 without a client; 4 a time text TimeTo refuses
  // (nothing is opened); the media connection's failures (8, 1, 17).
  int Open(CClientClassic* pClient, const char* pszStart, const char* pszStop, uint32_t dwTypeID,
           uint32_t& dwStart, uint32_t& dwEnd, uint32_t& dwLinkID);
  void Close();

 private:
  CClassicMediaSlot m_cMedia;
};

}  // namespace ApplicationLayer
