/*
 * Holds the settings and host callbacks that the panes share in one process-wide object, guarded
 * by one mutex. Getters return copies, so a caller works on its own value while another thread
 * sets a new one. notifyState() passes a pane's state to the script function or, if none is set,
 * to the native callback.
 */
#include "LumiraViewModule.h"

#include "TechnicHelpers.h"

namespace LumiraView {

// Built on the first call; C++ guarantees that concurrent first calls build it only once.
LumiraViewModule& LumiraViewModule::instance() {
  static LumiraViewModule module;
  return module;
}

int32_t LumiraViewModule::ptzSpeed() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_iPtzSpeed;
}
void LumiraViewModule::setPtzSpeed(int32_t iSpeed) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_iPtzSpeed = iSpeed;
}
int32_t LumiraViewModule::language() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_iLanguage;
}
void LumiraViewModule::setLanguage(int32_t iLanguage) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_iLanguage = iLanguage;
}
std::string LumiraViewModule::recordFolder() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_strRecordFolder;
}
void LumiraViewModule::setRecordFolder(const std::string& strFolder) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_strRecordFolder = strFolder;
}
std::string LumiraViewModule::snapshotFolder() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_strSnapshotFolder;
}
void LumiraViewModule::setSnapshotFolder(const std::string& strFolder) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_strSnapshotFolder = strFolder;
}

void LumiraViewModule::setScriptFunction(ScriptStateFunction function) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_scriptFunction = std::move(function);
}

void LumiraViewModule::setNativeCallback(LumiraStateCallBack callback) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pNativeCallback = callback;
}

// The script function takes precedence: with both set, the native callback is not called. False
// means that neither is set.
bool LumiraViewModule::notifyState(const StateNotification& state) {
  ScriptStateFunction script;
  LumiraStateCallBack native = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    script = m_scriptFunction;
    native = m_pNativeCallback;
  }
  // Called without the lock, so a callback may register another one.
  if (script) {
    script(state);
    return true;
  }
  if (native != nullptr) {
    std::wstring strWide = Technic::utf8ToWide(state.strDeviceId);
    std::u16string strId;
    for (wchar_t c : strWide) {
      uint32_t code = uint32_t(c);
      // A code above 0xFFFF becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
      // 0xD83D and 0xDE00.
      if (code >= 0x10000) {
        code -= 0x10000;
        strId += char16_t(0xD800 + (code >> 10));
        strId += char16_t(0xDC00 + (code & 0x3FF));
      } else {
        strId += char16_t(code);
      }
    }
    // The id text is a local string, so the pointer is valid only during this call.
    native(state.playing, state.recording, state.soundOn, state.streamType, strId.c_str(), state.channel);
    return true;
  }
  return false;
}

void LumiraViewModule::reset() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_iPtzSpeed = 80;
  // translateViewerText() translates for 2 and 10 only, so pane texts are English after a reset.
  m_iLanguage = 1;
  m_strRecordFolder.clear();
  m_strSnapshotFolder.clear();
  m_scriptFunction = nullptr;
  m_pNativeCallback = nullptr;
}

}  // namespace LumiraView
