#pragma once

// The device manager's small input dialogs and its slot list without their widgets: the add
// device form (protocol, address, port, account, P2P channel boxes), the add NVR channels form,
// and the slot list's refresh texts, colours and record control button.

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ChannelRecord.h"
#include "DetectedRow.h"

namespace Orvane {

// The add device dialog's inputs and what its OK does with them.
class CAddDeviceForm {
 public:
  static constexpr int32_t kProtocolPrivate = 0;
  static constexpr int32_t kProtocolOnvif = 1;
  static constexpr int32_t kProtocolP2P = 2;
  static constexpr int kBoxes = 16;
  // The channel count list's entries.
  static constexpr std::array<int32_t, 4> kCounts{1, 4, 8, 16};

  struct Device {
    std::string strAddress;
    std::string strPort;
    std::string strUser;
    std::string strPassword;
    int32_t nProtocol = 0;
  };
  struct Outcome {
    // A message (resource name) and the dialog stays open, or the devices and it closes.
    std::string strMessageId;
    std::vector<Device> vecDevices;
    bool bClose = false;
  };

  // The defaults at opening: private protocol, port "5050", the account, count "1", box 1 only.
  CAddDeviceForm(std::string strUser, std::string strPassword);

  // A protocol chosen: the port becomes "5050" (private) or "80", the address is cleared.
  void SetProtocol(int32_t nProtocol);
  // A channel count chosen (index into kCounts): the first n boxes enabled and checked, the
  // others disabled and unchecked.
  void SetCountIndex(int32_t nIndex);
  void SetBoxChecked(int nBox, bool bChecked);

  int32_t Protocol() const { return m_nProtocol; }
  bool IsP2P() const { return m_nProtocol == kProtocolP2P; }
  int32_t CountIndex() const { return m_nCountIndex; }
  bool IsBoxEnabled(int nBox) const { return m_abEnabled[static_cast<std::size_t>(nBox)]; }
  bool IsBoxChecked(int nBox) const { return m_abChecked[static_cast<std::size_t>(nBox)]; }
  // The captions of the first two rows (resource names).
  const char* AddressCaptionId() const { return IsP2P() ? "IDS_DIALOG_CLOUND_ID" : "IDS_DIALOG_DEVICE_IP"; }
  const char* PortCaptionId() const { return IsP2P() ? "IDS_DIALOG_CHANNEL_NUM" : "IDS_DIALOG_CMD_PORT"; }

  // The texts as typed (never trimmed).
  std::string strAddress;
  std::string strPort = "5050";
  std::string strUser;
  std::string strPassword;

  Outcome Ok() const;

 private:
  int32_t m_nProtocol = kProtocolPrivate;
  int32_t m_nCountIndex = 0;
  std::array<bool, kBoxes> m_abEnabled{};
  std::array<bool, kBoxes> m_abChecked{};
};

// The add NVR channels dialog: 16 boxes for channels 0 to 15, some hidden by the count.
class CAddNvrChannelsForm {
 public:
  static constexpr int kBoxes = 16;
  explicit CAddNvrChannelsForm(int32_t nChannelCount) : m_nCount(nChannelCount) {}

  // Count 4 shows boxes 1-4, count 8 boxes 1-8, any other count all 16.
  bool IsBoxVisible(int nBox) const;
  // The select-all box: every box, hidden ones included, takes its state.
  void SelectAll(bool bChecked) { m_abChecked.fill(bChecked); }
  void SetBoxChecked(int nBox, bool bChecked) { m_abChecked[static_cast<std::size_t>(nBox)] = bChecked; }
  bool IsBoxChecked(int nBox) const { return m_abChecked[static_cast<std::size_t>(nBox)]; }
  // The channels OK hands to the device manager: the checked ones below the count (at most 16),
  // ascending. The dialog's result is 1 when there is any.
  std::vector<int32_t> Channels() const;

 private:
  int32_t m_nCount;
  std::array<bool, kBoxes> m_abChecked{};
};

// The slot list's texts and colours and the record control button's decisions.
struct SlotRowTexts {
  std::string strOnline;
  std::string strOffline;
  std::string strRecordOn;
  std::string strRecordOff;
  std::string strButtonStart;
  std::string strButtonStop;
  std::string strLoginRefused;  // the state of a slot whose device refused the login
};

// The 1 s refresh: the state text of column 4 (by the address the row shows in column 2; a refused
// login keeps its reason, as the list's fill shows it) and
// the record text of column 8.
std::string SlotStateText(const ChannelRecord& stSlot, const std::string& strShownAddress,
                          const SlotRowTexts& stTexts);
std::string SlotRecordText(const ChannelRecord& stSlot, const SlotRowTexts& stTexts);
// Column 4 is drawn red while the slot is not streaming.
inline bool IsSlotStateRed(const ChannelRecord& stSlot) { return stSlot.m_nLinkStatus != eLinkStreaming; }
// The detected rows whose address is drawn red: the same address in another row or in a slot.
std::set<std::size_t> TwinAddressRows(const std::vector<DetectedRow>& vecRows,
                                      const std::function<bool(const std::string&)>& fnBoundAddress);

// The record control button over column 8 of the selected slot row.
class CSlotRecordButton {
 public:
  // Start: the manual recording start (0 when it started); Stop: the manual stop of a window.
  CSlotRecordButton(SlotRowTexts stTexts, std::function<int32_t(int32_t)> fnStart,
                    std::function<void(int32_t)> fnStop)
      : m_stTexts(std::move(stTexts)), m_fnStart(std::move(fnStart)), m_fnStop(std::move(fnStop)) {}

  // The selected row changed or the list was drawn: hidden without a selected row with a type;
  // on a new row the caption follows its record state.
  void Place(int32_t nSelectedRow, const ChannelRecord& stSlot);
  // A click: starts manual recording of a window that does not record, stops a manual one,
  // leaves a plan or alarm recording running.
  void Click(const ChannelRecord& stSlot);

  int32_t Index() const { return m_nIndex; }
  bool IsShown() const { return m_nIndex >= 0; }
  const std::string& Caption() const { return m_strCaption; }

 private:
  SlotRowTexts m_stTexts;
  std::function<int32_t(int32_t)> m_fnStart;
  std::function<void(int32_t)> m_fnStop;
  int32_t m_nIndex = -1;
  std::string m_strCaption;
};

// The diagnosis list: one row per window with a device address, in window order, with the
// resource names of its link state and reason as the status was when the list was made.
struct DiagnosisRow {
  int32_t nWindow = 0;
  std::string strName;
  std::string strStateId;
  std::string strReasonId;  // empty: no reason
};
DiagnosisRow DiagnosisRowOf(int32_t nWindow, const ChannelRecord& stSlot);
// Columns 1 and 2 are red while the link is neither up nor being re-established.
inline bool IsDiagnosisRed(int32_t nLinkStatus) {
  return nLinkStatus != eLinkStreaming && nLinkStatus != eLinkConnecting;
}

}  // namespace Orvane
