#pragma once

// How the camera dialog reaches the device: the four configuration calls of the client interface
// unit in both envelopes, and the local lattice rendering. The real link goes through the
// control's unit (NCL::Ciu(), libKestoCIU.so); tests give it the scriptable fake unit and a small
// store for the second envelope. UI thread.

#include <cstdint>
#include <functional>

#include "ClientApiTypes.h"
#include "ICiu.h"

namespace CameraConfig {

// The second envelope with its data area: head, then up to 0x40000 bytes.
struct tagCfgInfoBufferV2 {
  CfgInfoBufferV2 stHead;
  uint8_t abyData[0x40000];
};
static_assert(sizeof(tagCfgInfoBufferV2) == 262168, "the second envelope is 262,168 bytes");

class IConfigLink {
 public:
  virtual ~IConfigLink() = default;
  virtual int32_t GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) = 0;
  virtual int32_t SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) = 0;
  virtual int32_t GetConfigV2(int32_t hUser, tagCfgInfoBufferV2* pBuffer) = 0;
  virtual int32_t SetConfigV2(int32_t hUser, tagCfgInfoBufferV2* pBuffer) = 0;
  virtual int32_t StringToLattice(const char* pszText, const LatticeFont* pFont, uint8_t* pbyBuffer,
                                  uint32_t* pdwLength, uint32_t* pdwWidth, uint32_t* pdwHeight) = 0;
  // The camera's default colour for the time sections of dwMask (bit s = section s) of a channel;
  // a link without the call answers that the function is missing.
  virtual int32_t SetChromaDefault(int32_t /*hUser*/, uint32_t /*dwChannel*/, uint32_t /*dwMask*/) {
    return NCL::kCiuFunctionMissing;
  }
};

// The unit's first-envelope calls and the lattice through an NCL::ICiu; the second envelope
// through the two functions given (the real unit's exports, or a test's store).
class CCiuConfigLink : public IConfigLink {
 public:
  using FnV2 = std::function<int32_t(int32_t hUser, CfgInfoBufferV2* pBuffer)>;
  CCiuConfigLink(NCL::ICiu& ciu, FnV2 fnGetV2, FnV2 fnSetV2)
      : m_ciu(ciu), m_fnGetV2(std::move(fnGetV2)), m_fnSetV2(std::move(fnSetV2)) {}
  // The process's unit with the second-envelope exports of the same libKestoCIU.so.
  static CCiuConfigLink& Real();

  int32_t GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) override { return m_ciu.GetConfig(hUser, pBuffer); }
  int32_t SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) override { return m_ciu.SetConfig(hUser, pBuffer); }
  int32_t GetConfigV2(int32_t hUser, tagCfgInfoBufferV2* pBuffer) override;
  int32_t SetConfigV2(int32_t hUser, tagCfgInfoBufferV2* pBuffer) override;
  int32_t StringToLattice(const char* pszText, const LatticeFont* pFont, uint8_t* pbyBuffer, uint32_t* pdwLength,
                          uint32_t* pdwWidth, uint32_t* pdwHeight) override {
    return m_ciu.StringToLattice(pszText, pFont, pbyBuffer, pdwLength, pdwWidth, pdwHeight);
  }
  // KestoCIU_SetChromaDefault of the same libKestoCIU.so.
  int32_t SetChromaDefault(int32_t hUser, uint32_t dwChannel, uint32_t dwMask) override;

 private:
  NCL::ICiu& m_ciu;
  FnV2 m_fnGetV2, m_fnSetV2;
};

}  // namespace CameraConfig
