#pragma once

// The process-wide values of the viewer control, shared by every control instance in the process:
// the record and snapshot folders, the language code, the PTZ speed and the state callback.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace LumiraView {

// The native form of the state callback: playing, recording, soundOn, streamType, the device id
// (zero-terminated UTF-16, valid during the call) and the channel.
using LumiraStateCallBack = void (*)(int32_t playing, int32_t recording, int32_t soundOn, int32_t streamType,
                                     const char16_t* pszDeviceId, int32_t channel);

// The six values of a pane's state notification.
struct StateNotification {
  int32_t playing = -1;
  int32_t recording = -1;
  int32_t soundOn = -1;
  int32_t streamType = -1;
  std::string strDeviceId;  // UTF-8
  int32_t channel = -1;
  friend bool operator==(const StateNotification&, const StateNotification&) = default;
};

// A page's script function: called with the six values on the control's thread.
using ScriptStateFunction = std::function<void(const StateNotification&)>;

class LumiraViewModule {
 public:
  static LumiraViewModule& instance();

  int32_t ptzSpeed() const;
  void setPtzSpeed(int32_t iSpeed);
  int32_t language() const;
  void setLanguage(int32_t iLanguage);
  std::string recordFolder() const;
  void setRecordFolder(const std::string& strFolder);
  std::string snapshotFolder() const;
  void setSnapshotFolder(const std::string& strFolder);

  // The last registration of either form made on any control instance is the one every grid
  // calls; a script function wins over a native callback.
  void setScriptFunction(ScriptStateFunction function);
  void setNativeCallback(LumiraStateCallBack callback);
  // Calls the registered callback, if any; true when one was called.
  bool notifyState(const StateNotification& state);
  // Back to the values at load (tests).
  void reset();

 private:
  LumiraViewModule() = default;

  mutable std::mutex m_lock;
  int32_t m_iPtzSpeed = 80;
  int32_t m_iLanguage = 1;
  std::string m_strRecordFolder;
  std::string m_strSnapshotFolder;
  ScriptStateFunction m_scriptFunction;
  LumiraStateCallBack m_pNativeCallback = nullptr;
};

}  // namespace LumiraView
