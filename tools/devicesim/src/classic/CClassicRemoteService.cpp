/*
 * Answers the remote commands of the simulated classic device and remembers what was asked, so
 * that the other side can be checked through State(). Once RegisterHandlers has run, the device
 * passes each matching request to OnRemote or OnForceIFrame, which update m_stState and then
 * reply. SetAlarmStates and SetConfig load the values that later requests read back. All of them
 * share m_stState under m_lock, and replies are sent after the lock is released.
 */
#include "CClassicRemoteService.h"

#include "CClassicDevice.h"
#include "CRemoteCommandStringReply.h"
#include "TClassicByteRequest.h"
#include "TClassicEmptyPacket.h"
#include "TClassicRawRequest.h"
#include "TClassicResultPacket.h"

namespace DeviceSim {

namespace {

constexpr uint32_t kCodeRemote = 0x15000200;
constexpr uint8_t kReboot = 0x78;
constexpr uint8_t kAlarmIn = 0x85;
constexpr uint8_t kAlarmOut = 0x86;
constexpr uint8_t kRecord = 0x88;
constexpr uint8_t kPtz = 0x89;
// Length of the head that starts the request body: sub-command at byte 0, parameter at 4, total
// length at 8. The total counts these 12 bytes too.
constexpr uint32_t kInnerHead = 12;

// Reads least significant byte first: 00 02 00 15 gives 0x15000200. The casts keep the shift by 24
// out of signed arithmetic for bytes of 0x80 and above.
uint32_t Word(const uint8_t* pby) {
  return static_cast<uint32_t>(pby[0]) | (static_cast<uint32_t>(pby[1]) << 8) |
         (static_cast<uint32_t>(pby[2]) << 16) | (static_cast<uint32_t>(pby[3]) << 24);
}

void SetWord(char* pc, uint32_t dwValue) {
  for (int i = 0; i < 4; ++i) pc[i] = static_cast<char>(dwValue >> (8 * i));
}

}  // namespace

void CClassicRemoteService::RegisterHandlers() {
  m_rDevice.AddHandler(kCodeRemote,
                       [this](const tagClassicRequest& stRequest) { OnRemote(stRequest); });
  m_rDevice.AddHandler(CmdPacket::CRemoteForceIFrameRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnForceIFrame(stRequest); });
}

CClassicRemoteService::tagState CClassicRemoteService::State() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_stState;
}

void CClassicRemoteService::SetAlarmStates(uint32_t dwIn1, uint32_t dwIn2, uint32_t dwOut1,
                                           uint32_t dwOut2) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_stState.adwAlarmIn[0] = dwIn1;
  m_stState.adwAlarmIn[1] = dwIn2;
  m_stState.adwAlarmOut[0] = dwOut1;
  m_stState.adwAlarmOut[1] = dwOut2;
}

// OnRemote looks blocks up by a one-byte sub-command, so only keys 0 to 255 can be read back by a
// client.
void CClassicRemoteService::SetConfig(uint32_t dwCommand, std::vector<uint8_t> vecBytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_stState.mapConfig[dwCommand] = std::move(vecBytes);
}

void CClassicRemoteService::OnRemote(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<TClassicRawRequest<kCodeRemote>>();
  // A body shorter than the head is dropped without an answer and without being counted.
  if (pRequest == nullptr || pRequest->m_vecBody.size() < kInnerHead) return;
  const std::vector<uint8_t>& vecBody = pRequest->m_vecBody;
  const uint8_t bySubCommand = vecBody[0];
  const uint32_t dwParameter = Word(&vecBody[4]);
  const uint32_t dwTotal = Word(&vecBody[8]);
  // The smaller of the declared and the received length wins, so the payload never runs past the
  // body: total 100 in a 20-byte body gives 8, and a total of 12 or less gives 0.
  const uint32_t dwPayload =
      dwTotal > kInnerHead ? std::min<uint32_t>(dwTotal - kInnerHead,
                                                static_cast<uint32_t>(vecBody.size() - kInnerHead))
                           : 0;
  const uint8_t* pbyPayload = vecBody.data() + kInnerHead;
  CmdPacket::CRemoteCommandStringReply reply;
  reply.m_stHeader.m_bySubCommand = bySubCommand;
  reply.m_stHeader.m_byFlag = m_bBadFlag.load() ? 2 : 3;
  reply.m_stHeader.m_dwParameter = dwParameter;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_stState.dwRemoteRequests;
    switch (bySubCommand) {
      case kReboot:
        ++m_stState.dwReboots;
        // Nobody waits for an answer to a reboot.
        return;
      case kAlarmIn:
        SetWord(reply.m_acState, m_stState.adwAlarmIn[0]);
        SetWord(reply.m_acState + 4, m_stState.adwAlarmIn[1]);
        break;
      case kAlarmOut:
        SetWord(reply.m_acState, m_stState.adwAlarmOut[0]);
        SetWord(reply.m_acState + 4, m_stState.adwAlarmOut[1]);
        break;
      case kRecord:
        if (dwPayload >= 1) m_stState.mapRecording[dwParameter] = pbyPayload[0];
        break;
      case kPtz:
        m_stState.adwLastPtz[0] = dwParameter;
        // Only whole words are taken, five at most: 10 payload bytes fill slots 1 and 2, and the
        // later slots keep their values from earlier commands.
        for (uint32_t i = 0; i < 5 && 4 * (i + 1) <= dwPayload; ++i)
          m_stState.adwLastPtz[i + 1] = Word(pbyPayload + 4 * i);
        ++m_stState.dwPtzCommands;
        break;
      default:
        if (dwPayload > 0) {
          // A write: the block is kept and the answer carries nothing.
          m_stState.mapConfig[bySubCommand].assign(pbyPayload, pbyPayload + dwPayload);
          m_stState.mapConfigAssist[bySubCommand] = dwParameter;
        } else {
          // A sub-command that was never set gets an empty block here, so it is answered with a
          // payload of length zero.
          const std::vector<uint8_t>& vecBlock = m_stState.mapConfig[bySubCommand];
          reply.SetPayload(vecBlock.data(), static_cast<uint32_t>(vecBlock.size()));
        }
        break;
    }
  }
  stRequest.Reply(reply);
}

void CClassicRemoteService::OnForceIFrame(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CRemoteForceIFrameRequest>();
  if (pRequest == nullptr) return;
  {
    // Counted before the reply goes out, so a client that has its answer finds the request in
    // State().
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_stState.dwKeyFrameRequests;
    m_stState.byLastKeyFrameChannel = pRequest->m_byValue;
  }
  CmdPacket::CRemoteForceIFrameReply reply;
  reply.m_byResult = 1;
  stRequest.Reply(reply);
}

}  // namespace DeviceSim
