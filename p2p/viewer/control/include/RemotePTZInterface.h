/*
 * Gives a pane one set of camera-movement calls that it can make without knowing which controller
 * stands behind them. A derived controller overrides the commands its camera can carry out, and
 * the rest fall through to the bodies here, which touch no device and keep no state. The "not
 * supported" code is the one the live player's interface defines, so a pane can test both kinds of
 * object for the same value. The one piece of shared state is a lock, which the base holds but
 * does not take itself.
 */
#pragma once

// What a pane sees of its PTZ controller, in the fixed slot order. The defaults serve a
// controller that supports only part of it: every camera command gives -556 (not supported),
// start gives 0, stop false, and the setters do nothing. The unnamed command slots keep the order.

#include <cstdint>

#include "AddressRecord.h"
#include "QxMutex.h"
#include "RemoteLivePlayerInterface.h"

namespace LumiraView {

class RemotePTZInterface {
 public:
  RemotePTZInterface() = default;
  // Virtual so that deleting a controller through this type runs the derived destructor first,
  // while the lock in the base still exists.
  virtual ~RemotePTZInterface() = default;
  RemotePTZInterface(const RemotePTZInterface&) = delete;
  RemotePTZInterface& operator=(const RemotePTZInterface&) = delete;

  virtual void setLoginRecord(const Technic::DeviceLoginRecord&) {}
  virtual void setChannel(int32_t) {}
  virtual void reserved4(int32_t) {}
  // A 0 from here does not show that commands work: an object with only the defaults gives 0 for
  // start() and then -556 for up(50).
  virtual int32_t start() { return 0; }
  virtual bool stop() { return false; }
  virtual int32_t stopMove() { return kResultNotSupported; }
  virtual int32_t up(int32_t) { return kResultNotSupported; }
  virtual int32_t down(int32_t) { return kResultNotSupported; }
  virtual int32_t left(int32_t) { return kResultNotSupported; }
  virtual int32_t right(int32_t) { return kResultNotSupported; }
  // The two-speed moves, codes 21 to 24, each with a second speed and with one speed.
  virtual int32_t move21(int32_t, int32_t) { return kResultNotSupported; }
  // The one-speed form does not forward to the two-speed form: with only the latter overridden,
  // move21(40) still gives -556. Overriding one form also hides the other for calls made through
  // the derived type, unless a using-declaration brings it back.
  virtual int32_t move21(int32_t) { return kResultNotSupported; }
  virtual int32_t move22(int32_t, int32_t) { return kResultNotSupported; }
  virtual int32_t move22(int32_t) { return kResultNotSupported; }
  virtual int32_t move23(int32_t, int32_t) { return kResultNotSupported; }
  virtual int32_t move23(int32_t) { return kResultNotSupported; }
  virtual int32_t move24(int32_t, int32_t) { return kResultNotSupported; }
  virtual int32_t move24(int32_t) { return kResultNotSupported; }
  virtual int32_t zoomIn() { return kResultNotSupported; }
  virtual int32_t zoomOut() { return kResultNotSupported; }
  virtual int32_t focusFar() { return kResultNotSupported; }
  virtual int32_t focusNear() { return kResultNotSupported; }
  virtual int32_t irisIncrease() { return kResultNotSupported; }
  virtual int32_t irisDecrease() { return kResultNotSupported; }
  virtual int32_t command26() { return kResultNotSupported; }
  virtual int32_t command27() { return kResultNotSupported; }
  // The numbers run 17, 16, 18 here; sorting them would swap two slots.
  virtual int32_t numbered17(int32_t) { return kResultNotSupported; }
  virtual int32_t numbered16(int32_t) { return kResultNotSupported; }
  virtual int32_t numbered18(int32_t) { return kResultNotSupported; }
  virtual int32_t command31() { return kResultNotSupported; }
  virtual int32_t command32() { return kResultNotSupported; }
  virtual int32_t command33() { return kResultNotSupported; }
  virtual int32_t command34() { return kResultNotSupported; }
  virtual int32_t command35() { return kResultNotSupported; }
  virtual int32_t command36() { return kResultNotSupported; }
  virtual int32_t command37() { return kResultNotSupported; }
  virtual int32_t command38() { return kResultNotSupported; }
  virtual int32_t command39() { return kResultNotSupported; }
  virtual int32_t command40() { return kResultNotSupported; }
  virtual int32_t command41() { return kResultNotSupported; }
  virtual int32_t command42() { return kResultNotSupported; }
  virtual int32_t command43() { return kResultNotSupported; }
  virtual int32_t command44() { return kResultNotSupported; }
  virtual int32_t command45() { return kResultNotSupported; }
  virtual int32_t command46() { return kResultNotSupported; }
  virtual int32_t command47() { return kResultNotSupported; }
  virtual int32_t reset() { return kResultNotSupported; }
  virtual int32_t command49() { return kResultNotSupported; }
  virtual int32_t command50() { return kResultNotSupported; }
  virtual int32_t command51() { return kResultNotSupported; }
  virtual int32_t command52() { return kResultNotSupported; }
  virtual int32_t command53() { return kResultNotSupported; }
  virtual int32_t command54() { return kResultNotSupported; }
  virtual int32_t command55() { return kResultNotSupported; }
  virtual int32_t command56() { return kResultNotSupported; }
  virtual int32_t command57() { return kResultNotSupported; }

 protected:
  // Hands out the lock without locking it; the derived method must hold it for as long as it
  // needs.
  Technic::QxMutex& controllerLock() { return m_lock; }

 private:
  // One lock per object, so two controllers do not block each other through it.
  Technic::QxMutex m_lock;
};

}  // namespace LumiraView
