#include "Ptz.h"

#include "Channel.h"
#include "Device.h"
#include "DebugLogMessage.h"
#include "ICiu.h"

namespace NCL {

int32_t Ptz::GetDeviceHandle() const {
  if (m_pChannel == nullptr || m_pChannel->GetDevice() == nullptr) return -1;
  return m_pChannel->GetDevice()->GetHandle();
}

int32_t Ptz::SendCode(uint32_t dwCode, int32_t nArgument1, int32_t nArgument2, int32_t nArgument3,
                     int32_t nArgument4) {
  const int32_t nChannel = m_pChannel != nullptr ? m_pChannel->GetIndex() : 0;
  NVR_DEBUG_LOG << "PTZ channel " << nChannel << ", command " << dwCode << ", " << nArgument1
                << ", " << nArgument2 << ", " << nArgument3 << ", " << nArgument4;
  return Ciu().PtzControl(GetDeviceHandle(), static_cast<uint32_t>(nChannel), dwCode,
                          static_cast<uint32_t>(nArgument1), static_cast<uint32_t>(nArgument2),
                          static_cast<uint32_t>(nArgument3), static_cast<uint32_t>(nArgument4));
}

bool Ptz::Send(uint32_t dwCode, int32_t nArgument1, int32_t nArgument2) {
  return SendCode(dwCode, nArgument1, nArgument2, 0, 0) != 0;
}

bool Ptz::Osd(bool bOn) { return Send(1, bOn ? 1 : 0, 0); }
bool Ptz::Wiper(bool bOn) { return Send(2, bOn ? 1 : 0, 0); }
bool Ptz::AutoScan(bool bOn) { return Send(3, bOn ? 1 : 0, 0); }
bool Ptz::Zoom11(Action eAction, int32_t nSpeed) { return Send(11, eAction, nSpeed); }
bool Ptz::Zoom12(Action eAction, int32_t nSpeed) { return Send(12, eAction, nSpeed); }
bool Ptz::Focus13(Action eAction, int32_t nSpeed) { return Send(13, eAction, nSpeed); }
bool Ptz::Focus14(Action eAction, int32_t nSpeed) { return Send(14, eAction, nSpeed); }
bool Ptz::Iris15(Action eAction, int32_t nSpeed) { return Send(15, eAction, nSpeed); }
bool Ptz::Iris16(Action eAction, int32_t nSpeed) { return Send(16, eAction, nSpeed); }
bool Ptz::Move21(Action eAction, int32_t nSpeed) { return Send(21, eAction, nSpeed); }
bool Ptz::Move22(Action eAction, int32_t nSpeed) { return Send(22, eAction, nSpeed); }
bool Ptz::Move23(Action eAction, int32_t nSpeed) { return Send(23, eAction, nSpeed); }
bool Ptz::Move24(Action eAction, int32_t nSpeed) { return Send(24, eAction, nSpeed); }
bool Ptz::Move29(Action eAction, int32_t nSpeed) { return Send(29, eAction, nSpeed); }
bool Ptz::Preset40(int32_t nNumber) { return Send(40, nNumber, 0); }
bool Ptz::Preset42(int32_t nNumber) { return Send(42, nNumber, 0); }
bool Ptz::Command54(int32_t nValue) { return Send(54, nValue, 0); }
bool Ptz::Command55(int32_t nValue) { return Send(55, nValue, 0); }
bool Ptz::Command61(int32_t nValue) { return Send(61, nValue, 0); }
bool Ptz::Command62(int32_t nValue) { return Send(62, nValue, 0); }
bool Ptz::Command63(int32_t nValue) { return Send(63, nValue, 0); }
bool Ptz::Command64(int32_t nValue) { return Send(64, nValue, 0); }

}  // namespace NCL
