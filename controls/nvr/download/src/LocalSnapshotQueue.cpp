#include "LocalSnapshotQueue.h"

#include "ControlUtilities.h"
#include "IMP4Play.h"

namespace NvrDownload {

namespace {

// The caption of a snapshot's notice in the string table.
constexpr uint32_t kPromptCaptionId = 4004;

}  // namespace

LocalSnapshotQueue& LocalSnapshotQueue::Instance() {
  static LocalSnapshotQueue s_queue;
  return s_queue;
}

void LocalSnapshotQueue::Add(int32_t nPort, const std::string& strPath) {
  std::lock_guard<std::mutex> guard(m_lock);
  // A multimap keeps equal keys in the order they were added.
  m_mapRequests.emplace(nPort, strPath);
}

bool LocalSnapshotQueue::Take(int32_t nPort, std::string& strPath) {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_mapRequests.find(nPort);
  if (it == m_mapRequests.end()) return false;
  strPath = std::move(it->second);
  m_mapRequests.erase(it);
  return true;
}

void LocalSnapshotQueue::SetPointerMember(ISnapshotOwner* pOwner) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_pOwner = pOwner;
}

ISnapshotOwner* LocalSnapshotQueue::GetOwner() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_pOwner;
}

void LocalSnapshotQueue::NotifySaved(const std::string& strPath) {
  const std::string strCaption = NvrCommon::LoadResString(kPromptCaptionId);
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_pOwner != nullptr) m_pOwner->PostSnapshotSaved(strPath, strCaption);
}

void LocalSnapshotQueue::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapRequests.clear();
  m_pOwner = nullptr;
}

void LocalSnapshotDisplayCallback(int32_t nPort, const uint8_t* pbyBuffer, int32_t nSize, int32_t nWidth,
                                  int32_t nHeight, uint32_t, int32_t nType, int32_t) {
  std::string strPath;
  if (!LocalSnapshotQueue::Instance().Take(nPort, strPath)) return;
  // The request is used up either way; only a written file is told. The notice is posted: a
  // message box here would hold the player's thread until the user closed it.
  if (Player().ConvertToBmpFile(pbyBuffer, nSize, nWidth, nHeight, nType, strPath.c_str()) != 0)
    LocalSnapshotQueue::Instance().NotifySaved(strPath);
}

}  // namespace NvrDownload
