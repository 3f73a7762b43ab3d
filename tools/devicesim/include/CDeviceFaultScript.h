#pragma once

// The faults a test scripts into a virtual device, each in force until cleared:
//   device.Faults().RefuseLogin(22);                     // every login answers 22
//   device.Faults().SetReplyFault(26, eFaultDrop);       // LoginGetFlag never answered
//   device.Faults().SetReplyFault(14, eFaultDelay, 800); // GetCfg answered after 800 ms
//   device.Faults().SetWrongLoginProof(true);            // accepted, with a wrong proof
//   device.Faults().MuteHeartBeats(true);                // no heartbeats are sent
//   device.Faults().ReplaceReply(14, strBody);            // GetCfg answered with this body
// The faults that act at once (an event, a forced logout, a header with a wrong magic number, a
// closed connection) are operations of CVirtualDevice. Any thread; one lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace DeviceSim {

enum eReplyFault { eFaultNone = 0, eFaultDrop = 1, eFaultDelay = 2 };

class CDeviceFaultScript {
 public:
  // 0: logins are checked; any other value: every login is refused with it.
  void RefuseLogin(uint32_t dwCode);
  uint32_t LoginRefusal() const;
  void SetWrongLoginProof(bool bWrong);
  bool IsWrongLoginProof() const;
  // Once MuteHeartBeats(true) returns no heartbeat leaves any more: one being sent is sent first.
  void MuteHeartBeats(bool bMute);
  bool AreHeartBeatsMuted() const;
  // Runs fnSend unless heartbeats are muted, and keeps them from being muted meanwhile; what
  // fnSend answers, or 0 when muted.
  template <typename TSend>
  uint32_t SendHeartBeatsUnlessMuted(TSend fnSend) {
    std::lock_guard<std::mutex> guard(m_lockHeartBeats);
    const uint32_t dwSent = AreHeartBeatsMuted() ? 0 : fnSend();
    m_dwHeartBeatRounds.fetch_add(1);
    return dwSent;
  }
  // How many times heartbeats were due so far, sent or muted, each counted once it is over: a
  // test that sees two more than it noted knows that a whole round began after it looked.
  uint32_t HeartBeatRounds() const { return m_dwHeartBeatRounds.load(); }
  // What the device does with requests of a command id: drops them unanswered, or answers each
  // after the delay.
  void SetReplyFault(uint32_t dwCommandID, eReplyFault eFault, uint32_t dwDelayMs = 0);
  void ClearReplyFaults();
  // Answers every request of a command id with this whole body instead of the service's answer
  // (a malformed or contradictory answer); an empty body clears it.
  void ReplaceReply(uint32_t dwCommandID, const std::string& strBody);
  // The replacement of a command id's answer; false when none.
  bool GetReplacement(uint32_t dwCommandID, std::string& strBody) const;

  // Runs on a connection's thread before a request is handled: waits out a delay (ended early by
  // Release) and answers false when the request is to be dropped.
  bool PassRequest(uint32_t dwCommandID);
  // How many requests of a command id are waiting out their delay at this moment: a test holds a
  // request with a delay longer than itself and asks whether the device still holds it.
  uint32_t HeldRequests(uint32_t dwCommandID) const;
  // Requests of any command waiting out a delay now: a test learns that a call gave up while the
  // device still held its request, without timing the call.
  uint32_t HeldCount() const;
  // How many requests of a command id were dropped unanswered since the last Reset.
  uint32_t DroppedRequests(uint32_t dwCommandID) const;
  // Requests of a command id that reached the device so far (answered, dropped or held alike).
  uint32_t SeenCount(uint32_t dwCommandID) const;
  // Ends every delay under way and lets later ones pass at once (the device stops).
  void Release();
  // Back to no faults at all.
  void Reset();

 private:
  struct tagReplyFault {
    eReplyFault eFault;
    uint32_t dwDelayMs;
  };

  mutable std::mutex m_lock;
  // Taken before m_lock, never inside it.
  std::mutex m_lockHeartBeats;
  std::atomic<uint32_t> m_dwHeartBeatRounds{0};
  std::condition_variable m_cvRelease;
  bool m_bReleased = false;
  uint32_t m_dwLoginRefusal = 0;
  bool m_bWrongLoginProof = false;
  bool m_bHeartBeatsMuted = false;
  std::map<uint32_t, tagReplyFault> m_mapReplyFaults;
  std::map<uint32_t, std::string> m_mapReplacements;
  std::map<uint32_t, uint32_t> m_mapHeld;
  std::map<uint32_t, uint32_t> m_mapDropped;
  std::map<uint32_t, uint32_t> m_mapSeen;
};

}  // namespace DeviceSim
