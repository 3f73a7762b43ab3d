/*
 * Steers one camera channel through a session that is registered elsewhere in
 * WmPhoneManageService. A background thread looks that session up, stores it in m_pSession and
 * ends itself once connect() returns 1, which sets m_bReady. Commands need the stored session but
 * not the ready flag, so they return -1 until the thread has found one.
 */
#include "WmPhoneRemotePTZ.h"

#include <chrono>
#include <thread>

#include "WmPhoneManageService.h"

namespace LumiraView {

WmPhoneRemotePTZ::WmPhoneRemotePTZ(const Technic::DeviceLoginRecord& login, int32_t iChannel)
    : WmConsumerInterface(kStreamConsumer), m_login(login), m_iChannel(iChannel) {
  m_pThread = std::make_unique<Technic::GThread>(
      "WmPhoneRemotePTZ", [] { return 0; }, [this] { return threadStep(); }, [] { return 0; });
  m_pThread->setSkipFactor(5);
}

WmPhoneRemotePTZ::~WmPhoneRemotePTZ() { stop(); }

int32_t WmPhoneRemotePTZ::start() {
  if (m_bReady) return -555;
  if (m_pThread->isRunning()) return 0;
  return m_pThread->start() ? 0 : -62;
}

bool WmPhoneRemotePTZ::stop() {
  bool bResult = m_pThread->stop();
  // Cleared after the thread's stop(), since a step still running could set it again. The session
  // stays stored, so a later start() skips the lookup.
  m_bReady = false;
  return bResult;
}

std::shared_ptr<WmPhoneCam> WmPhoneRemotePTZ::session() {
  // The returned copy keeps the session alive after the lock is released, so a slow command never
  // holds up threadStep().
  std::lock_guard<std::mutex> lock(m_sessionLock);
  return m_pSession;
}

// Returning 0 asks for another pass, and -1 ends the thread. A missing session is no error, just a
// reason to look again.
int WmPhoneRemotePTZ::threadStep() {
  std::shared_ptr<WmPhoneCam> pSession = session();
  if (pSession == nullptr) {
    pSession = WmPhoneManageService::instance().find(m_login.szDeviceId, m_iChannel);
    if (pSession == nullptr) return 0;
    std::lock_guard<std::mutex> lock(m_sessionLock);
    m_pSession = pSession;
  }
  if (pSession->connect() == 1) {
    m_bReady = true;
    return -1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return 0;
}

int32_t WmPhoneRemotePTZ::send(int32_t iCode, const VexoPtzParams& params) {
  std::shared_ptr<WmPhoneCam> pSession = session();
  return pSession == nullptr ? -1 : pSession->sendPtz(iCode, params);
}

int32_t WmPhoneRemotePTZ::stopMove() { return send(kPtzStop, VexoPtzParams{}); }
int32_t WmPhoneRemotePTZ::reset() { return send(kPtzReset, VexoPtzParams{}); }

int32_t WmPhoneRemotePTZ::move(int32_t iCode, int32_t iSpeed) {
  // The speed fills both of the first two words: up(5) sends 5, 5, 3, 0.
  VexoPtzParams params{{iSpeed, iSpeed, 3, 0}};
  return send(iCode, params);
}

int32_t WmPhoneRemotePTZ::lens(int32_t iCode) {
  VexoPtzParams params{{3, 0, 0, 0}};
  return send(iCode, params);
}

int32_t WmPhoneRemotePTZ::twoSpeedMove(int32_t iCode, int32_t iSpeed, int32_t iSecondSpeed) {
  if (iCode < 21 || iCode > 24) return -1;
  std::shared_ptr<WmPhoneCam> pSession = session();
  return pSession == nullptr ? -1 : pSession->twoSpeedMove(iCode, iSpeed, iSecondSpeed);
}

int32_t WmPhoneRemotePTZ::numbered(int32_t iCode, int32_t iNumber) {
  if (iCode < 16 || iCode > 18) return -1;
  VexoPtzParams params{{iNumber, 0, 0, 0}};
  return send(iCode, params);
}

}  // namespace LumiraView
