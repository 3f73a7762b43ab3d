#pragma once

// The pan/tilt/zoom commands of one channel: each panel action is one KestoCIU_PtzControl call
// with a fixed command code. In the sense the PTZ panel relies on, every command returns true
// when the device did NOT accept it (a non-zero result) and false when it did. UI thread.

#include <cstdint>

namespace NCL {

class Channel;

class Ptz {
 public:
  enum Action : int32_t { eStop = 0, eStart = 1 };

  explicit Ptz(Channel* pChannel) : m_pChannel(pChannel) {}

  // The login handle of the channel's device.
  int32_t GetDeviceHandle() const;

  bool Osd(bool bOn);                          // 1
  bool Wiper(bool bOn);                        // 2
  bool AutoScan(bool bOn);                     // 3
  bool Zoom11(Action eAction, int32_t nSpeed);   // 11
  bool Zoom12(Action eAction, int32_t nSpeed);   // 12
  bool Focus13(Action eAction, int32_t nSpeed);  // 13
  bool Focus14(Action eAction, int32_t nSpeed);  // 14
  bool Iris15(Action eAction, int32_t nSpeed);   // 15
  bool Iris16(Action eAction, int32_t nSpeed);   // 16
  bool Move21(Action eAction, int32_t nSpeed);   // 21 up
  bool Move22(Action eAction, int32_t nSpeed);   // 22 down
  bool Move23(Action eAction, int32_t nSpeed);   // 23 left
  bool Move24(Action eAction, int32_t nSpeed);   // 24 right
  bool Move29(Action eAction, int32_t nSpeed);   // 29 centre
  bool Preset40(int32_t nNumber);              // 40
  bool Preset42(int32_t nNumber);              // 42
  bool Command54(int32_t nValue);              // 54
  bool Command55(int32_t nValue);              // 55
  bool Command61(int32_t nValue);              // 61
  bool Command62(int32_t nValue);              // 62
  bool Command63(int32_t nValue);              // 63
  bool Command64(int32_t nValue);              // 64

  // Logs "PTZ channel <c>, command <code>, <a1>, <a2>, <a3>, <a4>" and sends any code with its
  // four arguments; the unit's result.
  int32_t SendCode(uint32_t dwCode, int32_t nArgument1, int32_t nArgument2, int32_t nArgument3,
                   int32_t nArgument4);

 private:
  // Logs "PTZ channel <c>, command <code>, <a1>, <a2>, 0, 0" and sends the command.
  bool Send(uint32_t dwCode, int32_t nArgument1, int32_t nArgument2);

  Channel* m_pChannel;
};

}  // namespace NCL
