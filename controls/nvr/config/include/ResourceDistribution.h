#pragma once

// The codec resource distribution dialog: mode 0 gives every channel the normal resources,
// modes 1 and 2 full resources to a limited number of chosen channels. The dialog sends block
// 134 itself with only the resource part marked present.

#include <cstdint>

#include "ICiu.h"

namespace NvrConfig {

struct tagResourceMode {
  const char* pszModeKey;
  const char* pszDescriptionKey;
  int32_t nLimit;  // the most channels that may be chosen; -1 none
};
// The three modes of a channel count (16 or 8), or null for any other count.
const tagResourceMode* ResourceModes(int32_t nChannels);


class CResourceDistribution {
 public:
  enum class eOutcome {
    eClose,          // done (sent, or nothing to send)
    eTooMany,        // more channels than the mode allows: tell the limit, stay open
    eConfirmMode,    // the mode changes: ask first, then Accept again with the answer
    eSendFailed,     // the device refused: IDS_SAVE_ERROR_012, stay open
    eNoModes,        // a channel count without modes: OK does nothing
  };
  // From copy A of the function switches and the login's channel count.
  CResourceDistribution();
  int32_t Channels() const { return m_nChannels; }
  int32_t Mode() const { return m_nMode; }
  uint32_t Mask() const { return m_dwMask; }
  // OK with the box's mode and the checked channels (ignored in mode 0). The limit of the
  // refused choice goes to *pnLimit.
  eOutcome Accept(NCL::ICiu& ciu, int32_t hUser, int32_t nMode, uint32_t dwChecked, bool bModeChangeConfirmed,
                  int32_t* pnLimit = nullptr);

 private:
  int32_t m_nChannels;
  int32_t m_nMode;
  uint32_t m_dwMask;
};

}  // namespace NvrConfig
