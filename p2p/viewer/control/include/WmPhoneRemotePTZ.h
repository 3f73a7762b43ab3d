#pragma once

// The PTZ controller of a pane: its thread looks up the pane's camera session and waits until it
// is connected; the commands then go through that session. It never attaches to the session, so
// it receives no events.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "AddressRecord.h"
#include "GThread.h"
#include "WmPhoneCam.h"

namespace LumiraView {

// The command codes of vexo_send_ptz.
enum eVexoPtzCmdCode : int32_t {
  kPtzStop = 0,
  kPtzZoomOut = 5,
  kPtzZoomIn = 6,
  kPtzFocusFar = 7,
  kPtzFocusNear = 8,
  kPtzUp = 9,
  kPtzDown = 10,
  kPtzLeft = 11,
  kPtzRight = 12,
  kPtzIrisIncrease = 13,
  kPtzIrisDecrease = 14,
  kPtzReset = 20,
};

class WmPhoneRemotePTZ : public WmConsumerInterface {
 public:
  WmPhoneRemotePTZ(const Technic::DeviceLoginRecord& login, int32_t iChannel);
  ~WmPhoneRemotePTZ() override;

  // -555 when already ready, 0 when the thread runs or was started, -62 when it does not start.
  int32_t start();
  bool stop();
  // One pass of the thread: -1 once the session is connected (the thread ends), else 0.
  int threadStep();
  bool isReady() const { return m_bReady; }

  // 0 when vexo_send_ptz gives 1, else -1; -1 while no connected session is known.
  int32_t stopMove();
  int32_t up(int32_t iSpeed) { return move(kPtzUp, iSpeed); }
  int32_t down(int32_t iSpeed) { return move(kPtzDown, iSpeed); }
  int32_t left(int32_t iSpeed) { return move(kPtzLeft, iSpeed); }
  int32_t right(int32_t iSpeed) { return move(kPtzRight, iSpeed); }
  int32_t twoSpeedMove(int32_t iCode, int32_t iSpeed, int32_t iSecondSpeed);
  int32_t zoomIn() { return lens(kPtzZoomIn); }
  int32_t zoomOut() { return lens(kPtzZoomOut); }
  int32_t focusFar() { return lens(kPtzFocusFar); }
  int32_t focusNear() { return lens(kPtzFocusNear); }
  int32_t irisIncrease() { return lens(kPtzIrisIncrease); }
  int32_t irisDecrease() { return lens(kPtzIrisDecrease); }
  int32_t numbered(int32_t iCode, int32_t iNumber);
  int32_t reset();

 private:
  int32_t move(int32_t iCode, int32_t iSpeed);
  int32_t lens(int32_t iCode);
  int32_t send(int32_t iCode, const VexoPtzParams& params);
  std::shared_ptr<WmPhoneCam> session();

  Technic::DeviceLoginRecord m_login;
  int32_t m_iChannel;
  std::atomic<bool> m_bReady{false};
  std::mutex m_sessionLock;
  std::shared_ptr<WmPhoneCam> m_pSession;
  std::unique_ptr<Technic::GThread> m_pThread;
};

}  // namespace LumiraView
