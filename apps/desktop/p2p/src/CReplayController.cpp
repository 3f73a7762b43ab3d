/*
 * Runs the remote replay: a search empties the rows, AddFile fills them again, and Play requests
 * the chosen row's file over the channel. Open has to come first, as it readies the player port
 * and starts the channel. The slider's position, maximum and texts are kept here in whole seconds,
 * while play times and seeks are in milliseconds. Without a channel the local state still changes,
 * but no request is sent.
 */
#include "CReplayController.h"

#include <cstdio>

#include "MediaStreamFormat.h"

namespace Orvane {

namespace {

constexpr int32_t kReplayMode = 2;
constexpr int32_t kReplayKind = 2;
constexpr uint32_t kSoundVolume = 0xFFFE;

}  // namespace

CReplayController::CReplayController(std::shared_ptr<VexoChannel> pChannel, IPlayerLibrary& player,
                                     TextLookup fnText, ReplayTarget stTarget)
    : m_pChannel(std::move(pChannel)),
      m_player(player),
      m_fnText(std::move(fnText)),
      m_stTarget(std::move(stTarget)) {}

void CReplayController::Open(uintptr_t hSurface) {
  const int32_t nPort = DataSourceReplay::kReplayPort;
  m_player.SetStreamOpenMode(nPort, 1);
  // The player's stream is opened before the channel starts, so that the first frames find an open
  // port.
  m_player.OpenStream(nPort, MediaStreamFormat::kFileHeaderTemplate, MediaStreamFormat::kFileHeaderSize,
                      IPlayerLibrary::kStreamBufferBytes);
  if (m_player.Play(nPort, hSurface) == 0) m_player.CloseStream(nPort);
  m_player.SetVolume(nPort, kSoundVolume);
  m_player.PlaySound(nPort);
  if (!m_pChannel) return;
  m_pChannel->setMetaData(m_stTarget.strDeviceId, m_stTarget.strUserName, m_stTarget.strPassword,
                          m_stTarget.nChannel, kReplayMode, kReplayKind);
  m_pChannel->start();
}

void CReplayController::Close() {
  m_player.CloseStream(DataSourceReplay::kReplayPort);
  // Stopped, not released: the channel is shared with its owner and can be started again by the
  // next Open.
  if (m_pChannel) m_pChannel->stop();
}

void CReplayController::Search(const ReplayDate& stStart, int32_t nStartHour, const ReplayDate& stEnd,
                               int32_t nEndHour, int32_t nTypeItem) {
  // Old rows go even when no search can be sent, so the list does not show results of an earlier
  // query.
  m_vecRows.clear();
  // The channel mask as a 64-bit value: the low half, then the sign extension of the low half.
  const uint32_t dwMaskLow = m_stTarget.nChannel >= 0 && m_stTarget.nChannel < 32
                                 ? 1u << m_stTarget.nChannel
                                 : 0u;
  // Channel 3 gives low 8 and high 0; channel 31 gives low 0x80000000, which is negative as a
  // signed value, and so high 0xFFFFFFFF. A channel outside 0 to 31 gives an empty mask.
  const uint32_t dwMaskHigh = static_cast<int32_t>(dwMaskLow) < 0 ? 0xFFFFFFFFu : 0u;
  // A selection outside the type table falls back to its first entry.
  const std::size_t nItem = nTypeItem >= 0 && nTypeItem < static_cast<int32_t>(kTypeValues.size())
                                ? static_cast<std::size_t>(nTypeItem)
                                : 0;
  if (!m_pChannel) return;
  m_pChannel->searchRemoteFile(dwMaskLow, dwMaskHigh, kTypeValues[nItem], stStart.nYear, stStart.nMonth,
                               stStart.nDay, nStartHour, stEnd.nYear, stEnd.nMonth, stEnd.nDay, nEndHour);
}

std::string CReplayController::TypeText(int32_t nType) const {
  for (std::size_t i = 0; i < kTypeValues.size(); ++i) {
    if (kTypeValues[i] == nType) return m_fnText(kTypeTextIds[i]);
  }
  // A type the table does not name is shown as its number.
  return std::to_string(nType);
}

int32_t CReplayController::LengthSeconds(int32_t nStartHour, int32_t nStartMinute, int32_t nStartSecond,
                                         int32_t nEndHour, int32_t nEndMinute, int32_t nEndSecond) {
  // Only times of day are known, so an end hour below the start hour means the file runs past
  // midnight. From 23:50:00 to 00:10:30 the hours are 0 - 23 + 24 = 1, and (60 + 10 - 50) * 60 +
  // 30 gives 1230 seconds.
  const int32_t nHours = nEndHour < nStartHour ? nEndHour - nStartHour + 24 : nEndHour - nStartHour;
  return (nHours * 60 + nEndMinute - nStartMinute) * 60 + nEndSecond - nStartSecond;
}

void CReplayController::AddFile(const RemoteFile& stFile) {
  ReplayRow stRow;
  // Numbered from 1 in order of arrival, starting over after each Search.
  stRow.nOrder = static_cast<int32_t>(m_vecRows.size()) + 1;
  stRow.strName = stFile.strName;
  stRow.strTypeText = TypeText(stFile.nType);
  stRow.nLengthSeconds = LengthSeconds(stFile.nStartHour, stFile.nStartMinute, stFile.nStartSecond,
                                       stFile.nEndHour, stFile.nEndMinute, stFile.nEndSecond);
  m_vecRows.push_back(std::move(stRow));
}

bool CReplayController::Play(int32_t nSelectedRow, std::string& strMessage) {
  if (nSelectedRow < 0 || nSelectedRow >= static_cast<int32_t>(m_vecRows.size())) {
    strMessage = m_fnText("IDS_TIP_SELECT_REPLAY_FILE");
    return false;
  }
  const ReplayRow& stRow = m_vecRows[static_cast<std::size_t>(nSelectedRow)];
  // An end before the start within the same hour gives a negative length, for example -600 for
  // 10:20:00 to 10:10:00; the slider then gets a maximum of 0.
  const int32_t nLength = stRow.nLengthSeconds < 0 ? 0 : stRow.nLengthSeconds;
  // Set before SetPosition, which limits the position to this maximum.
  m_nSliderMaximum = nLength;
  m_strLengthText = ClockText(nLength);
  m_bPlaying = true;
  m_bSliderHeld = false;
  SetPosition(0);
  // Requested last, when m_bPlaying is already true, so that the first play times are not ignored.
  if (m_pChannel) m_pChannel->remoteFileRequest(stRow.strName);
  return true;
}

std::string CReplayController::ClockText(int32_t nSeconds) {
  char acText[32];
  // 3725 seconds become 01:02:05; the hours are not wrapped at 24.
  std::snprintf(acText, sizeof acText, "%02d:%02d:%02d", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
  return acText;
}

void CReplayController::SetPosition(int32_t nSeconds) {
  m_nPosition = nSeconds < 0 ? 0 : nSeconds > m_nSliderMaximum ? m_nSliderMaximum : nSeconds;
  m_strPositionText = ClockText(m_nPosition);
}

void CReplayController::SliderPressed() { m_bSliderHeld = true; }

bool CReplayController::OnPlayTime(uint32_t dwTimeMs) {
  // While the user holds the slider, play times must not pull it away from the hand.
  if (!m_bPlaying || m_bSliderHeld) return false;
  const int32_t nBefore = m_nPosition;
  // Whole seconds, rounded down: 61999 ms is position 61. The result is true only when the shown
  // second changed, which spares the caller needless redraws.
  SetPosition(static_cast<int32_t>(dwTimeMs / 1000));
  return m_nPosition != nBefore;
}

void CReplayController::Control(int32_t nCode, int32_t a) {
  if (m_pChannel) m_pChannel->remoteFileCtrlRequest(nCode, a, 0, 0);
}

void CReplayController::Pause() { Control(kCodePause, 0); }

void CReplayController::Continue() { Control(kCodeContinue, 0); }

void CReplayController::Stop() {
  // Frames still on their way after the stop do not move the slider.
  m_bPlaying = false;
  Control(kCodeStop, 0);
}

void CReplayController::SeekReleased(int32_t nPosition) {
  // Ends the hold begun by SliderPressed, so that play times move the slider again.
  m_bSliderHeld = false;
  SetPosition(nPosition);
  // The slider counts seconds and the command takes milliseconds: position 90 is sent as 90000.
  Control(kCodeSeek, nPosition * 1000);
}

}  // namespace Orvane
