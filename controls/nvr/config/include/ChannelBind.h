#pragma once

// The channel-binding dialog without Qt: the source devices of the source-device block, the
// binding of each decoder channel to one channel of one source device (in the decoder channel
// records), and the preview worker that logs in to the chosen source and plays its stream, so
// the picture of the channel being bound can be checked. Only working copies change here; the
// blocks go to the device with the save.
//
// The worker runs on a thread of its own. Each request carries a copy of the source's login data
// taken on the UI thread, so the worker never reads the slots the UI edits; the copy's password is
// overwritten when the request is done with. Stopping waits at most for the step under way.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CSignal.h"
#include "ICiu.h"
#include "TThread.h"

namespace NvrConfig {

constexpr int32_t kNoSource = -1;
constexpr int32_t kMaxSourceDevices = 16;
// The most channels listed for one source device (its VideoInNumber comes from the device).
constexpr int32_t kMaxSourceChannels = 64;
// The worker's message to the dialog (wParam: the result of the attempt).
constexpr uint32_t kMsgPreviewState = 1167;
constexpr uint32_t kPreviewRetryMs = 3000;
constexpr uint32_t kSourceOnlineTimeoutMs = 3000;

constexpr int32_t SourceKey(int32_t nSlot, int32_t nChannel) { return (nSlot << 16) | nChannel; }
constexpr int32_t SlotOfKey(int32_t nKey) { return nKey >> 16; }
constexpr int32_t ChannelOfKey(int32_t nKey) { return nKey & 0xFFFF; }

struct tagSourceDevice {
  int32_t nSlot = 0;
  std::string strAddress;
  int32_t nChannels = 0;
};

struct tagPreviewRequest {
  tagPreviewRequest() = default;
  tagPreviewRequest(const tagPreviewRequest& other) { *this = other; }
  tagPreviewRequest& operator=(const tagPreviewRequest& other);
  ~tagPreviewRequest();
  int32_t nKey = kNoSource;
  std::string strAddress;
  uint32_t dwPort = 0;
  std::string strUser;
  std::string strPassword;
};

// What the source-device dialog shows and stores of one slot.
struct tagSourceDeviceInput {
  std::string strAddress;
  uint32_t dwPort = 0;
  std::string strUserName;
  std::string strPassword;  // wiped by the destructor
  uint32_t dwChannels = 0;
  ~tagSourceDeviceInput();
};

class CChannelBindModel {
 public:
  // The slots whose Enable is not 0, in slot order.
  static std::vector<tagSourceDevice> Devices();
  // The source channel list after its "not bound" entry: "<address> - <n>" and the key.
  static std::vector<std::pair<std::string, int32_t>> SourceEntries();
  // The key the decoder channel is bound to (the first enabled slot with its source address and a
  // source channel other than 0xFFFF), or kNoSource.
  static int32_t BoundKey(int32_t nDecoderChannel);
  // kNoSource clears the binding; a key of an enabled slot binds the channel to it.
  static void StoreBinding(int32_t nDecoderChannel, int32_t nKey);
  // The first free slot, or -1 (the dialog says "IDS_ERR_NO_IDLE_SRC_DEVICE").
  static int32_t FreeSlot();
  // The source-device dialog's fields of a slot of copy A (empty outside the slots).
  static tagSourceDeviceInput SourceDevice(int32_t nSlot);
  // Its OK: the address, port, user name, password and channel count (1 for 0, at most 64) go
  // into the slot, cut to their fields; Enable is 1 when an address was given, else 0; the slot's,
  // its login record's and the block's present words are 1. false outside the slots.
  static bool StoreSourceDevice(int32_t nSlot, const tagSourceDeviceInput& stInput);
  // The slot is emptied (and its login data wiped); bindings to its address go.
  static void DeleteSlot(int32_t nSlot);
  // Bindings to an address no enabled slot holds any more are cleared.
  static void DropStaleBindings();
  // What the worker needs for a key, copied from the slot now.
  static tagPreviewRequest Request(int32_t nKey);
  // The decoder channels the dialog lists (the device's video inputs, at most 16).
  static int32_t DecoderChannelCount();
};

// The state line's text key for an attempt's result: null for 0.
const char* PreviewStateKey(int32_t nResult);

class CChannelBindWorker {
 public:
  // fnReport: called on the worker's thread with each attempt's result (the dialog posts it on).
  CChannelBindWorker(NCL::ICiu& ciu, uintptr_t hWindow, std::function<void(int32_t nResult)> fnReport);
  ~CChannelBindWorker();
  CChannelBindWorker(const CChannelBindWorker&) = delete;
  CChannelBindWorker& operator=(const CChannelBindWorker&) = delete;

  // 0, or 1 when the signal or the thread could not be made (no preview then).
  int32_t Start();
  // The preview asked for (a kNoSource request leaves the preview playing); wakes the worker.
  void Request(const tagPreviewRequest& stRequest);
  // Ends the worker after the step under way and closes the preview: true. Nothing is reported
  // after it began. false when the step under way outlasted the kit's stop time-out: the thread
  // still runs in this object, so its owner must leave the object alive (release, not delete).
  bool Stop();
  int32_t ShownKey() const { return m_nShownKey.load(); }

  // The thread's cycle (System::TThread).
  int Run();

 private:
  // true when the preview plays the request (or the worker is stopping).
  bool Attempt(const tagPreviewRequest& stRequest);
  void Report(int32_t nResult);
  void StopPreview();

  NCL::ICiu& m_ciu;
  const uintptr_t m_hWindow;
  std::mutex m_reportLock;
  std::function<void(int32_t)> m_fnReport;  // under m_reportLock
  std::mutex m_lock;
  tagPreviewRequest m_stPending;
  std::atomic<bool> m_bRunning{false};
  std::atomic<int32_t> m_nShownKey{kNoSource};
  int32_t m_hLogin = -1;   // worker thread only while it runs
  int32_t m_hStream = -1;
  System::CSignal m_wake;
  System::TThread<CChannelBindWorker> m_thread;
};

}  // namespace NvrConfig
