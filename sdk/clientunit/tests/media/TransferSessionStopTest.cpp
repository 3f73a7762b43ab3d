// The TCP transfer session stopped while its owner's receive call does not return: the stop gives
// up on the receive thread after its time-out, and nothing that thread still uses (the message in
// the receive buffer, the descriptor, the media session's transfer session and receive
// descriptor) is released while that thread may still use it.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#if defined(KESTO_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

#include "../system/WaitFor.h"
#include "CMediaPacketProxy.h"
#include "CMediaSession.h"
#include "CTransferSessionTCP.h"
#include "MediaTestKit.h"

using namespace MediaTestKit;

namespace {

// An owner whose receive call waits until it is let go, then reads the whole message it was
// handed, as a frame callback does.
class CHeldOwner : public System::ISessionAction {
 public:
  int Attach(System::ITransferSession*) override { return 0; }
  int Receive(System::ITransferSession*, const uint8_t* pData, uint32_t dwLength) override {
    std::unique_lock<std::mutex> lock(m_lock);
    m_bInside = true;
    m_cvChanged.notify_all();
    m_cvChanged.wait(lock, [this] { return m_bLetGo; });
    uint32_t dwSum = 0;
    for (uint32_t i = 0; i < dwLength; ++i) dwSum += pData[i];
    m_dwSum = dwSum;
    m_bDone = true;
    m_cvChanged.notify_all();
    return 0;
  }
  int ReceiveDisconnect(System::ITransferSession*) override { return 0; }

  bool WaitInside() {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cvChanged.wait_for(lock, std::chrono::seconds(60), [this] { return m_bInside; });
  }
  void LetGo() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bLetGo = true;
    m_cvChanged.notify_all();
  }
  bool WaitDone() {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cvChanged.wait_for(lock, std::chrono::seconds(60), [this] { return m_bDone; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cvChanged;
  bool m_bInside = false;
  bool m_bLetGo = false;
  bool m_bDone = false;
  uint32_t m_dwSum = 0;
};

TEST(TransferSessionStopTest, AStopThatGivesUpOnTheReceiveThreadKeepsItsBuffer) {
  CMediaPeer cPeer;
  const int hSocket = cPeer.Connect();
  ASSERT_GE(hSocket, 0);
  ASSERT_TRUE(cPeer.Accept());
  // The session and its owner outlive the test on purpose: the thread that was let go may still
  // be inside its select loop when the test ends. Each run has its own, kept for the process.
  static auto* s_pKept = new std::vector<std::pair<CHeldOwner*, System::CTransferSessionTCP*>>;
  s_pKept->emplace_back(new CHeldOwner, new System::CTransferSessionTCP);
  CHeldOwner* pOwner = s_pKept->back().first;
  System::CTransferSessionTCP* pSession = s_pKept->back().second;
  pSession->SetStopTimeout(100);
  {
#if defined(KESTO_ADDRESS_SANITIZER)
    // A loop that gives up on its thread leaves its lock to that thread for good.
    __lsan::ScopedDisabler cLeftToTheThread;
#endif
    ASSERT_EQ(0, pSession->Start(pOwner, hSocket));
  }
  Bytes vecMessage = Header(0x1001, 0, 4096);
  Append(vecMessage, Payload(4096, 7));
  ASSERT_TRUE(cPeer.Send(vecMessage));
  ASSERT_TRUE(pOwner->WaitInside());

  // The receive thread is held in the owner's call: the stop waits its time-out and gives up.
  EXPECT_EQ(0, pSession->Stop());
  // The owner goes on reading the message it was handed.
  pOwner->LetGo();
  ASSERT_TRUE(pOwner->WaitDone());
  // A new start is refused while the old thread's descriptor is still kept.
  EXPECT_EQ(1, pSession->Start(pOwner, cPeer.Connect()));
}

// A receive action that waits until it is let go, then reads the descriptor and the data it was
// handed, as a frame callback does.
class CHeldAction : public NWCommunicationEngine::IMediaSessionReceiveAction {
 public:
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession*) override {
    std::unique_lock<std::mutex> lock(m_lock);
    m_bInside = true;
    m_cvChanged.notify_all();
    m_cvChanged.wait(lock, [this] { return m_bLetGo; });
    if (auto* pLive = dynamic_cast<NWRealStream::CMediaPacketRealStreamDepict*>(pDepict))
      m_dwSerial = pLive->m_dwPacketSerial;
    uint32_t dwSum = 0;
    for (uint32_t i = 0; i < pBlock->m_dwLength; ++i) dwSum += pBlock->m_pbyData[i];
    m_dwSum = dwSum;
    m_bDone = true;
    m_cvChanged.notify_all();
    return 0;
  }
  int SessionDisconnect(NWCommunicationEngine::IMediaSession*) override { return 0; }

  bool WaitInside() {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cvChanged.wait_for(lock, std::chrono::seconds(60), [this] { return m_bInside; });
  }
  void LetGo() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bLetGo = true;
    m_cvChanged.notify_all();
  }
  bool WaitDone() {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cvChanged.wait_for(lock, std::chrono::seconds(60), [this] { return m_bDone; });
  }
  uint32_t Serial() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dwSerial;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cvChanged;
  bool m_bInside = false;
  bool m_bLetGo = false;
  bool m_bDone = false;
  uint32_t m_dwSerial = 0;
  uint32_t m_dwSum = 0;
};

// The media session stopped while its receive action does not return: the transfer session's
// stop gives up on the receive thread, and the media session keeps the transfer session and the
// receive descriptor that thread still uses until it has ended; a new start waits for that.
TEST(TransferSessionStopTest, AMediaSessionKeepsWhatAGivenUpReceiveThreadUses) {
  NWCommunicationEngine::CMediaPacketProxy cProxy;
  cProxy.RegisterFactories();
  CMediaPeer cPeer;
  const int hSocket = cPeer.Connect();
  ASSERT_GE(hSocket, 0);
  ASSERT_TRUE(cPeer.Accept());
  CHeldAction cAction;
  {
    NWCommunicationEngine::CMediaSession cSession(&cProxy);
    auto pTransfer = std::make_unique<System::CTransferSessionTCP>();
    System::CTransferSessionTCP* pRaw = pTransfer.get();
    pRaw->SetStopTimeout(100);
    ASSERT_EQ(0, cSession.Start(std::move(pTransfer)));
    {
#if defined(KESTO_ADDRESS_SANITIZER)
      // A loop that gives up on its thread leaves its lock to that thread for good.
      __lsan::ScopedDisabler cLeftToTheThread;
#endif
      ASSERT_EQ(0, pRaw->Start(&cSession, hSocket));
    }
    ASSERT_EQ(0, cSession.SetReceiveAction(2, &cAction));
    ASSERT_TRUE(cPeer.Send(LiveItem(77, Payload(4096, 5))));
    ASSERT_TRUE(cAction.WaitInside());

    // The receive thread is held in the action: the stop waits the transfer's time-out and
    // gives up on it.
    EXPECT_EQ(0, cSession.Stop());
    // The receive state is still that thread's: no new start, no new receive action.
    EXPECT_EQ(1, cSession.Start(std::make_unique<System::CTransferSessionTCP>()));
    EXPECT_EQ(1, cSession.SetReceiveAction(2, &cAction));
    // The action goes on reading what it was handed, and the thread returns through the
    // transfer session.
    cAction.LetGo();
    ASSERT_TRUE(cAction.WaitDone());
    EXPECT_EQ(77u, cAction.Serial());
    // Once the thread has ended the session starts again.
    EXPECT_TRUE(WaitFor([&] {
      return cSession.Start(std::make_unique<System::CTransferSessionTCP>()) == 0;
    }));
    EXPECT_EQ(0, cSession.Stop());
  }
  cProxy.UnRegisterFactories();
}

}  // namespace
