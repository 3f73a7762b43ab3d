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
#include "RemotePTZInterface.h"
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

class WmPhoneRemotePTZ : public RemotePTZInterface, public WmConsumerInterface {
 public:
  WmPhoneRemotePTZ(const Technic::DeviceLoginRecord& login, int32_t iChannel);
  ~WmPhoneRemotePTZ() override;

  void setLoginRecord(const Technic::DeviceLoginRecord& login) override { m_login = login; }
  void setChannel(int32_t iChannel) override { m_iChannel = iChannel; }
  // -555 when already ready, 0 when the thread runs or was started, -62 when it does not start.
  int32_t start() override;
  bool stop() override;
  // One pass of the thread: -1 once the session is connected (the thread ends), else 0.
  int threadStep();
  bool isReady() const { return m_bReady; }

  // Every command: 0 when vexo_send_ptz gives 1, else -1; -1 while no connected session is known.
  int32_t stopMove() override;
  int32_t up(int32_t iSpeed) override { return move(kPtzUp, iSpeed); }
  int32_t down(int32_t iSpeed) override { return move(kPtzDown, iSpeed); }
  int32_t left(int32_t iSpeed) override { return move(kPtzLeft, iSpeed); }
  int32_t right(int32_t iSpeed) override { return move(kPtzRight, iSpeed); }
  // The one-speed forms move with the same speed on both axes.
  int32_t move21(int32_t iSpeed, int32_t iSecondSpeed) override { return twoSpeedMove(21, iSpeed, iSecondSpeed); }
  int32_t move21(int32_t iSpeed) override { return twoSpeedMove(21, iSpeed, 0); }
  int32_t move22(int32_t iSpeed, int32_t iSecondSpeed) override { return twoSpeedMove(22, iSpeed, iSecondSpeed); }
  int32_t move22(int32_t iSpeed) override { return twoSpeedMove(22, iSpeed, 0); }
  int32_t move23(int32_t iSpeed, int32_t iSecondSpeed) override { return twoSpeedMove(23, iSpeed, iSecondSpeed); }
  int32_t move23(int32_t iSpeed) override { return twoSpeedMove(23, iSpeed, 0); }
  int32_t move24(int32_t iSpeed, int32_t iSecondSpeed) override { return twoSpeedMove(24, iSpeed, iSecondSpeed); }
  int32_t move24(int32_t iSpeed) override { return twoSpeedMove(24, iSpeed, 0); }
  int32_t twoSpeedMove(int32_t iCode, int32_t iSpeed, int32_t iSecondSpeed);
  int32_t zoomIn() override { return lens(kPtzZoomIn); }
  int32_t zoomOut() override { return lens(kPtzZoomOut); }
  int32_t focusFar() override { return lens(kPtzFocusFar); }
  int32_t focusNear() override { return lens(kPtzFocusNear); }
  int32_t irisIncrease() override { return lens(kPtzIrisIncrease); }
  int32_t irisDecrease() override { return lens(kPtzIrisDecrease); }
  int32_t command26() override { return 0; }
  int32_t command27() override { return 0; }
  int32_t numbered17(int32_t iNumber) override { return numbered(17, iNumber); }
  int32_t numbered16(int32_t iNumber) override { return numbered(16, iNumber); }
  int32_t numbered18(int32_t iNumber) override { return numbered(18, iNumber); }
  int32_t numbered(int32_t iCode, int32_t iNumber);
  // The camera has none of these commands.
  int32_t command31() override { return -1; }
  int32_t command32() override { return -1; }
  int32_t command33() override { return -1; }
  int32_t command34() override { return -1; }
  int32_t command35() override { return -1; }
  int32_t command36() override { return -1; }
  int32_t command37() override { return -1; }
  int32_t command38() override { return -1; }
  int32_t command39() override { return -1; }
  int32_t command40() override { return -1; }
  int32_t command41() override { return -1; }
  int32_t command42() override { return -1; }
  int32_t command43() override { return -1; }
  int32_t command44() override { return -1; }
  int32_t command45() override { return -1; }
  int32_t command46() override { return -1; }
  int32_t command47() override { return -1; }
  int32_t reset() override;
  int32_t command49() override { return 0; }
  int32_t command50() override { return 0; }
  int32_t command51() override { return 0; }
  int32_t command52() override { return -1; }
  int32_t command53() override { return -1; }
  int32_t command54() override { return -1; }
  int32_t command55() override { return -1; }
  int32_t command56() override { return -1; }
  int32_t command57() override { return -1; }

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
