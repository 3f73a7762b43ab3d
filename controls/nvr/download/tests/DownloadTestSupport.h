/*
 * Records what a download manager posts from its worker thread, so that the test's thread can wait
 * for it and compare it. A post is appended under the mutex, and only then are waiting tests
 * woken. The getters return copies, so a list can be examined while posts go on. Messages stay
 * until Reset, and a wait therefore also counts those that came before it.
 */
#pragma once

// A window for the download managers' posts: every message in order, the progress records, and a
// wait for a message.

#include <chrono>
#include <functional>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "CRemoteDownloadManager.h"

namespace DownloadTest {

class CTestWindow : public NvrDownload::IRemoteDownloadWindow {
 public:
  struct tagMessage {
    uint32_t nMessage = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    friend bool operator==(const tagMessage&, const tagMessage&) = default;
  };

  void Post(uint32_t nMessage, intptr_t wParam, intptr_t lParam) override {
    std::function<void()> fnHook;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_vecMessages.push_back({nMessage, wParam, lParam});
      // The hook is called after the lock is released, because the mutex is not recursive and a
      // hook that read this window would otherwise block itself.
      if (m_fnOnPost) fnHook = [this, nMessage, wParam] { m_fnOnPost(nMessage, wParam); };
    }
    m_cvPosted.notify_all();
    if (fnHook) fnHook();
  }
  void PostProgress(const NvrDownload::tagRemoteDownloadProgress& stProgress) override {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      // The record leaves an entry among the messages too, which keeps its place in their order.
      // The OnPost hook is not called for it.
      m_vecMessages.push_back({1134, 0, 0});
      m_vecProgress.push_back(stProgress);
    }
    m_cvPosted.notify_all();
  }
  // The hook goes as well, so a test that needs it must set it again.
  void Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecMessages.clear();
    m_vecProgress.clear();
    m_fnOnPost = nullptr;
  }
  // Called on the poster's thread after each message is kept.
  void OnPost(std::function<void(uint32_t, intptr_t)> fnOnPost) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_fnOnPost = std::move(fnOnPost);
  }
  std::vector<tagMessage> Messages() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecMessages;
  }
  std::vector<uint32_t> Numbers() const {
    std::vector<uint32_t> vecNumbers;
    // Messages takes the lock itself, so it must not be held here.
    for (const tagMessage& stMessage : Messages()) vecNumbers.push_back(stMessage.nMessage);
    return vecNumbers;
  }
  std::vector<NvrDownload::tagRemoteDownloadProgress> Progress() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecProgress;
  }
  // Waits until the message has been posted (as often as asked); false after the bound.
  bool WaitFor(uint32_t nMessage, std::size_t nCount = 1, std::chrono::seconds bound = std::chrono::seconds(60)) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cvPosted.wait_for(lock, bound, [&] {
      std::size_t n = 0;
      for (const tagMessage& stMessage : m_vecMessages) n += stMessage.nMessage == nMessage;
      return n >= nCount;
    });
  }

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_cvPosted;
  std::vector<tagMessage> m_vecMessages;
  std::vector<NvrDownload::tagRemoteDownloadProgress> m_vecProgress;
  std::function<void(uint32_t, intptr_t)> m_fnOnPost;
};

}  // namespace DownloadTest
