#pragma once

// The fading tip window's clock (timer 123321, 100 ms a tick): shown fully opaque, it stays so
// while its shown time is at most 3000 ms; every later tick applies the pending opacity and
// lowers it by 70, and the tick at which it reaches 0 hides the window. So a tip shown at 0 is
// opaque until 3.1 s, 185 from 3.1 s, 115 from 3.2 s and hidden at 3.3 s. Showing again restarts
// the cycle; a fade-now request sets the shown time to 4000 ms, past the opaque time.

#include <cstdint>
#include <string>

namespace OrvaneUi {

class CTipFade {
 public:
  static constexpr int32_t kTickMs = 100;
  static constexpr int32_t kOpaqueMs = 3000;
  static constexpr int32_t kStep = 70;

  struct Tick {
    bool bApply = false;  // apply nOpacity now
    int32_t nOpacity = 255;
    bool bHide = false;   // hide the window (and stop the timer)
  };

  // The window is shown: opacity 255 applied, the fade restarts.
  void Show();
  Tick OnTick();
  void FadeNow() { m_nShownMs = 4000; }
  bool IsShown() const { return m_bShown; }
  int32_t Opacity() const { return m_nApplied; }
  int32_t ShownMs() const { return m_nShownMs; }

 private:
  bool m_bShown = false;
  int32_t m_nShownMs = 0;
  int32_t m_nPending = 255;
  int32_t m_nApplied = 255;
};

// The reconnect countdown of a video window's tip (timer 35330, 1000 ms a tick): when shown it
// starts at the reconnect setting (deviceReconnect); each tick counts down and, at 0 or less, asks
// for the reconnect; otherwise the text becomes link-error text, seconds, reconnect text.
class CReconnectCountdown {
 public:
  // The line the tip shows with that many seconds.
  static std::string Text(const std::string& strLinkError, int32_t nSeconds,
                          const std::string& strReconnect);
  void Show(int32_t nSeconds) { m_nRemaining = nSeconds; }
  // True when the reconnect is due now.
  bool OnTick() { return --m_nRemaining <= 0; }
  int32_t Remaining() const { return m_nRemaining; }

 private:
  int32_t m_nRemaining = 0;
};

// The link line a video window shows over its cleared picture or its reconnect tip: the reason
// its device cannot be shown. A refused login names the refusal (the countdown tip alone would
// only say that the link failed); the engine's picture state (Orvane::ePicture) names a lost link,
// frames that stopped, and streams that gave no frame yet; a P2P window that still shows video
// when its link is lost says so over it. Empty: no line (playing, connecting, or no device).
std::string LinkLineTextId(int32_t nLinkStatus, int32_t nPicture, bool bVideoOn, bool bHasDevice);

// The tab sheet's pages: at most 16, each created on its first showing.
class CTabPages {
 public:
  static constexpr int32_t kMaxPages = 16;
  struct Selection {
    bool bChanged = false;  // the shown page changed
    int32_t nHide = -1;     // page to hide
    int32_t nShow = -1;     // page to show
    bool bCreate = false;   // nShow is created now (first showing)
  };
  bool AppendPage(const std::string& strTitle);
  // The first page is created and shown.
  Selection Show();
  // A tab was chosen with the mouse.
  Selection Select(int32_t nPage);
  int32_t Count() const { return m_nCount; }
  int32_t Current() const { return m_nCurrent; }
  bool IsCreated(int32_t nPage) const;
  const std::string& Title(int32_t nPage) const { return m_astrTitles[static_cast<std::size_t>(nPage)]; }

 private:
  std::string m_astrTitles[kMaxPages];
  bool m_abCreated[kMaxPages] = {};
  int32_t m_nCount = 0;
  int32_t m_nCurrent = 0;
};

// The prompt's buttons by kind: 1 both, 2 Cancel only, 3 none, 4 OK only (other kinds: both).
struct PromptButtons {
  bool bOk = true;
  bool bCancel = true;
};
PromptButtons PromptButtonsOf(int32_t nKind);

}  // namespace OrvaneUi
