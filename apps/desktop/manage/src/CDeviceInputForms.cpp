/*
 * Holds the rules behind the device dialogs and leaves the drawing to others. The two add forms
 * keep the user's choices and turn them into devices or channel numbers, while the free functions
 * derive row texts and marks from the slot records and rows handed to them. The record button
 * remembers the row it was placed for, so Place has to run before Click has an effect.
 */
#include "CDeviceInputForms.h"

#include <algorithm>
#include <map>

namespace Orvane {

CAddDeviceForm::CAddDeviceForm(std::string strUserIn, std::string strPasswordIn)
    : strUser(std::move(strUserIn)), strPassword(std::move(strPasswordIn)) {
  SetCountIndex(0);
}

void CAddDeviceForm::SetProtocol(int32_t nProtocol) {
  // Out-of-range protocols are pulled to the nearest valid one. The address is dropped because a
  // cloud id typed for P2P means nothing as an IP address, and the reverse.
  m_nProtocol = std::clamp(nProtocol, kProtocolPrivate, kProtocolP2P);
  strPort = m_nProtocol == kProtocolPrivate ? "5050" : "80";
  strAddress.clear();
}

void CAddDeviceForm::SetCountIndex(int32_t nIndex) {
  m_nCountIndex = std::clamp(nIndex, 0, static_cast<int32_t>(kCounts.size()) - 1);
  const int32_t nCount = kCounts[static_cast<std::size_t>(m_nCountIndex)];
  for (int n = 0; n < kBoxes; ++n) {
    // Choosing a count discards earlier ticks: with a count of 4, boxes 0 to 3 become enabled and
    // ticked, and the rest disabled and unticked.
    m_abEnabled[static_cast<std::size_t>(n)] = n < nCount;
    m_abChecked[static_cast<std::size_t>(n)] = n < nCount;
  }
}

void CAddDeviceForm::SetBoxChecked(int nBox, bool bChecked) {
  if (nBox < 0 || nBox >= kBoxes || !IsBoxEnabled(nBox)) return;
  m_abChecked[static_cast<std::size_t>(nBox)] = bChecked;
}

CAddDeviceForm::Outcome CAddDeviceForm::Ok() const {
  Outcome stOutcome;
  if (strAddress.empty()) {
    stOutcome.strMessageId = IsP2P() ? "IDS_TIP_CLOULDID_NOT_EMPTY" : "IDS_TIP_DEVICE_IP";
    return stOutcome;
  }
  stOutcome.bClose = true;
  if (IsP2P()) {
    for (int n = 0; n < kBoxes; ++n) {
      if (!IsBoxChecked(n)) continue;
      // A P2P device carries the box number in its port field: boxes 0 and 2 ticked give two
      // devices with the same cloud id and the ports "0" and "2".
      stOutcome.vecDevices.push_back(Device{strAddress, std::to_string(n), strUser, strPassword, m_nProtocol});
    }
  } else {
    stOutcome.vecDevices.push_back(Device{strAddress, strPort, strUser, strPassword, m_nProtocol});
  }
  return stOutcome;
}

bool CAddNvrChannelsForm::IsBoxVisible(int nBox) const {
  if (m_nCount == 4) return nBox < 4;
  if (m_nCount == 8) return nBox < 8;
  return true;
}

std::vector<int32_t> CAddNvrChannelsForm::Channels() const {
  std::vector<int32_t> vecChannels;
  // The limit keeps the index inside the box array when a recorder has more channels than there
  // are boxes. Ticks at or above the channel count are left out.
  const int32_t nCount = std::min(m_nCount, static_cast<int32_t>(kBoxes));
  for (int32_t n = 0; n < nCount; ++n) {
    if (m_abChecked[static_cast<std::size_t>(n)]) vecChannels.push_back(n);
  }
  return vecChannels;
}

std::string SlotStateText(const ChannelRecord& stSlot, const std::string& strShownAddress,
                          const SlotRowTexts& stTexts) {
  // The status belongs to the slot's present address, so a row still showing another address gets
  // no text.
  if (stSlot.m_strIp.empty() || strShownAddress != stSlot.m_strIp) return {};
  if (stSlot.m_nLinkStatus == eLinkStreaming) return stTexts.strOnline;
  return stSlot.m_nLinkStatus == eLinkLoginRefused ? stTexts.strLoginRefused : stTexts.strOffline;
}

std::string SlotRecordText(const ChannelRecord& stSlot, const SlotRowTexts& stTexts) {
  if (stSlot.m_strRecordState == kRecordOn) return stTexts.strRecordOn;
  if (stSlot.m_strRecordState == kRecordOff) return stTexts.strRecordOff;
  return {};
}

std::set<std::size_t> TwinAddressRows(const std::vector<DetectedRow>& vecRows,
                                      const std::function<bool(const std::string&)>& fnBoundAddress) {
  // Counts first, then marks, so the earlier twin is found as well: the addresses A, B, A mark
  // rows 0 and 2. An empty address is not looked up among the bound ones.
  std::map<std::string, int> mapCount;
  for (const DetectedRow& stRow : vecRows) ++mapCount[stRow.Column(DetectedRow::eAddress)];
  std::set<std::size_t> setRed;
  for (std::size_t i = 0; i < vecRows.size(); ++i) {
    const std::string& strAddress = vecRows[i].Column(DetectedRow::eAddress);
    if (mapCount[strAddress] > 1 || (!strAddress.empty() && fnBoundAddress(strAddress))) setRed.insert(i);
  }
  return setRed;
}

void CSlotRecordButton::Place(int32_t nSelectedRow, const ChannelRecord& stSlot) {
  if (nSelectedRow < 0 || stSlot.m_strType.empty()) {
    m_nIndex = -1;
    return;
  }
  // The caption is set only when the row changes, so one set by Click stays while the same row is
  // placed again. The index -1 forces a fresh caption next time.
  if (nSelectedRow != m_nIndex) {
    if (stSlot.m_strRecordState == kRecordOff) m_strCaption = m_stTexts.strButtonStart;
    if (stSlot.m_strRecordState == kRecordOn) m_strCaption = m_stTexts.strButtonStop;
    m_nIndex = nSelectedRow;
  }
}

void CSlotRecordButton::Click(const ChannelRecord& stSlot) {
  if (m_nIndex < 0) return;
  if (stSlot.m_strRecordState == kRecordOff) {
    // A nonzero result means the recording did not start, so the caption stays.
    if (m_fnStart(m_nIndex) != 0) return;
    m_strCaption = m_stTexts.strButtonStop;
    return;
  }
  if (stSlot.m_strRecordState == kRecordOn && stSlot.m_nRecordType == eRecordManual) m_fnStop(m_nIndex);
  m_strCaption = m_stTexts.strButtonStart;
}

DiagnosisRow DiagnosisRowOf(int32_t nWindow, const ChannelRecord& stSlot) {
  DiagnosisRow stRow;
  stRow.nWindow = nWindow;
  stRow.strName = stSlot.m_strName;
  const int32_t nStatus = stSlot.m_nLinkStatus;
  if (nStatus == eLinkStreaming) {
    stRow.strStateId = "IDS_DEVSTATE_LINKED";
  } else if (nStatus == eLinkConnecting) {
    stRow.strStateId = "IDS_DEVSTATE_LINKING";
  } else {
    stRow.strStateId = "IDS_DEVSTATE_LINKERR";
    // 2 to 7 name reasons 1 to 6; a failed login (0) shares the reason of a failed step (2).
    const int32_t nReasonStatus = nStatus == eLinkNotConnected ? eLinkStepFailed : nStatus;
    if (nReasonStatus >= 2 && nReasonStatus <= 7) {
      // Status 5 gives IDS_DEVSTATE_LINKERR_4; a status outside the range leaves the reason empty.
      stRow.strReasonId = "IDS_DEVSTATE_LINKERR_" + std::to_string(nReasonStatus - 1);
    }
  }
  return stRow;
}

}  // namespace Orvane
