#pragma once

// The remote command shape: one request and its reply on the logged-in user's command connection,
// made by an export on the caller's thread. Every device command export (remote commands, front
// panel, screen split, decoder control) runs the same steps in the same order:
//   1. the library is started (2), 2. the export's own argument checks (4),
//   3. a classic handle (512 or more) goes to the classic counterpart or is refused with 18,
//   4. the client of the handle (18), 5. the device's version of the feature (10 or 11),
//   6. the request is built, 7. sent, and the reply awaited within the reply time-out (19),
//   8. the device's verdict: anything but 0 is a refusal (20).
// The families differ only in what the version check's result does and which results and lines
// a failed send or a refusal gives (tagForm).
//
//   CRemoteCommandCall call(frame);
//   if (std::optional<int> nEnded = call.Enter(hUser, dwFormat == 1 || dwFormat == 2,
//                                              CRemoteCommandCall::eClassicNone))
//     return *nEnded;
//   NWRemoteCommand::CPacketRemoteImageCapture request;   // fields from the arguments
//   NWRemoteCommand::CPacketRemoteImageCaptureReply reply;
//   if (int nResult = call.Run(hUser, kFeatureImageCapture, request, reply)) return nResult;
//   ... outputs from the reply ...
//
// The reply classes name their verdict with Verdict(). Nothing of a call outlives it: the packets
// live on the caller's stack and the client is only looked up. Failure lines name the export and
// the line of the export that made the call.

#include <cstdint>
#include <functional>
#include <optional>

#include "CCallSite.h"
#include "CExportFrame.h"

namespace NWCommunicationEngine {
class IPacketBase;
}

namespace ApplicationLayer {

class CClient;

class CRemoteCommandCall {
 public:
  using CWhere = CCallSite;

  // Whether a classic handle has a counterpart in the classic stack.
  enum eClassicForm { eClassicNone, eClassicCounterpart };
  // Which results of the feature version check end the call; the others are ignored.
  enum eVersionRule { eVersionEveryResult, eVersionHigherOnly, eVersionIgnored };

  struct tagForm {
    eVersionRule eVersion;
    bool bLogVersionRefusal;
    // The result of a send that failed or found no answer in time (always logged).
    int nSendFailed;
    // The result of a non-zero verdict.
    int nRefused;
    bool bLogRefusal;
  };
  // The remote commands, the screen split and the decoder commands: 19 and 20, the version
  // refusal and the device's refusal without a line.
  static constexpr tagForm kRemoteCommand{eVersionEveryResult, false, CLIENT_RESULT_NO_ANSWER,
                                          CLIENT_RESULT_DEVICE_REFUSED, false};
  // The front panel: one result, 1, for a failed send and a refusal, each logged, and the version
  // refusal logged too.
  static constexpr tagForm kPanelCommand{eVersionEveryResult, true, CLIENT_RESULT_FAILED,
                                         CLIENT_RESULT_FAILED, true};

  explicit CRemoteCommandCall(const CExportFrame& frame, const tagForm& form = kRemoteCommand)
      : m_frame(frame), m_form(form) {}

  // Steps 1 to 3 after the export's own checks are known (bArgumentsValid). A result when the call
  // ends there; none when the command goes on to a client of the library's own protocol. A
  // classic handle of a command without counterpart ends with 18.
  std::optional<int> Enter(uint32_t hUser, bool bArgumentsValid, eClassicForm eClassic,
                           CWhere where = CWhere::current()) const;
  // The same for a command with a classic counterpart: a classic handle ends the call with
  // fnClassic's result (the classic entry point).
  std::optional<int> Enter(uint32_t hUser, bool bArgumentsValid,
                           const std::function<int()>& fnClassic,
                           CWhere where = CWhere::current()) const;

  // Steps 4 and 5: the client of the handle and the version check of the feature. 0 when the
  // command may be sent.
  int Open(uint32_t hUser, uint32_t dwFeature, CWhere where = CWhere::current());

  // Step 7 on the client that Open found: 0 when the reply came, whatever its verdict.
  int Send(NWCommunicationEngine::IPacketBase& request, NWCommunicationEngine::IPacketBase& reply,
           CWhere where = CWhere::current());

  // Steps 7 and 8 on the client that Open found: 0 when the device did it.
  template <typename TRequest, typename TReply>
  int Exchange(TRequest& request, TReply& reply, CWhere where = CWhere::current()) {
    if (int nResult = Send(request, reply, where)) return nResult;
    return Judge(reply.Verdict(), where);
  }

  // Steps 4 to 8.
  template <typename TRequest, typename TReply>
  int Run(uint32_t hUser, uint32_t dwFeature, TRequest& request, TReply& reply,
          CWhere where = CWhere::current()) {
    if (int nResult = Open(hUser, dwFeature, where)) return nResult;
    return Exchange(request, reply, where);
  }

  // Asks again while the device answers that it has not finished (verdict dwBusyVerdict), at
  // most dwMaxRepeats times with fnPause before each repeat. fnAsk(uint32_t& dwVerdict) sends one
  // request and answers 0 with the reply's verdict, or the failed send's result, which ends the
  // loop at once. 0 with the first verdict that is not "busy"; nStillBusy after the last repeat.
  template <typename TAsk, typename TPause>
  static int RepeatWhileBusy(TAsk&& fnAsk, TPause&& fnPause, uint32_t dwBusyVerdict,
                             uint32_t dwMaxRepeats, int nStillBusy, uint32_t& dwVerdict) {
    if (int nResult = fnAsk(dwVerdict)) return nResult;
    for (uint32_t dwRepeat = 0; dwVerdict == dwBusyVerdict; ++dwRepeat) {
      if (dwRepeat == dwMaxRepeats) return nStillBusy;
      fnPause();
      if (int nResult = fnAsk(dwVerdict)) return nResult;
    }
    return CLIENT_RESULT_SUCCESS;
  }

  const CExportFrame& Frame() const { return m_frame; }

 private:
  int Judge(uint32_t dwVerdict, CWhere where) const;

  const CExportFrame& m_frame;
  const tagForm m_form;
  CClient* m_pClient = nullptr;
};

}  // namespace ApplicationLayer
