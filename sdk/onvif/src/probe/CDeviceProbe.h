#pragma once

// Application::CDeviceProbe: finds ONVIF devices on the local network with WS-Discovery (April
// 2005: SOAP 1.2 over UDP, group 239.255.255.250, port 3702). A search chooses the local address to
// search from, sends one multicast Probe from it on a thread of its own, collects every answer for
// as long as answers keep coming, waits a little longer and then reports each device once through
// the host's callback, and finally calls the DetectOver callback. The list of found devices also
// serves the login: a device found by a running search is logged in at the service address it
// announced; one it has not found is probed directly first.
//
// Threads: Start and Research run on the caller's thread (the address choice too); the search,
// its receive, the reports and the DetectOver callback run on the search thread; a directed
// probe made for a login runs on that login's thread and its report reaches the callback there.
// The list is guarded by its mutex; callbacks are called with a copy, never under the mutex.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CMutex.h"
#include "ClientApiTypes.h"
#include "DeviceRecord.h"

namespace Application {

class IAddressChoice;

class CDeviceProbe {
 public:
  static constexpr int kStateIdle = 2;
  static constexpr int kStateStarted = 4;
  static constexpr int kStateFinished = 5;
  static constexpr uint16_t kDiscoveryPort = 3702;
  static constexpr uint32_t kMaxLocalAddresses = 10;

  // How long a search listens (seconds without an answer) and waits before it reports; tests
  // shorten them.
  struct Timing {
    int nReceiveTimeoutSeconds = 3;
    uint32_t dwReportDelayMs = 8000;
  };

  CDeviceProbe();
  ~CDeviceProbe();
  CDeviceProbe(const CDeviceProbe&) = delete;
  CDeviceProbe& operator=(const CDeviceProbe&) = delete;

  // The host's callback of the reports (OnvifClient_DeviceProbeStart keeps it before a start).
  void SetCallBack(DeviceProbeCallBack pfnCallBack) { m_pfnCallBack = pfnCallBack; }
  // Starts a search. 0 or 1 (a start that finds no local address to search from ends at once,
  // DetectOver called, and leaves the searcher idle).
  int Start();
  // Empties the list and searches again; only while started. 0 or 1.
  int Research();
  // One multicast search and the reports; 0, or 1 when refused or the reporting stopped.
  int Search();
  // With an address: a directed Probe to it; without: the multicast Probe. 0; 1 when the search is
  // over or not started.
  int DeviceProbe(const char* pszAddress, uint16_t wPort);
  // The multicast Probe from the local address (dotted); its answers go to InsertDevice.
  int Probe(const char* pszLocalAddress);
  // A directed Probe to the device's address and port from the local address. 0 or 1.
  int ProbePoint(const char* pszDeviceAddress, const char* pszLocalAddress, uint16_t wPort);
  // One datagram of the multicast search, from its sender. 0; 1 when the search is over.
  int InsertDevice(const char* pszSender, uint16_t wPort, const char* pData, std::size_t length);
  // The login's look-up: the first device with this address text and port, probed directly when
  // the search has not found it. 0 (copied out) or 1.
  int GetDevice(const char* pszAddress, uint16_t wPort, DeviceRecord& stDevice);

  // The DetectOver callback, called once at the end of every search.
  void SetDetectOver(DetectOverCallBack pfnDetectOver) { m_pfnDetectOver = pfnDetectOver; }
  // The toggle of OnvifClient_DeviceProbeStart: answers whether this call starts a search.
  bool FlipToggle();

  // What the search chooses the local address with (null: the library's default).
  void SetAddressChoice(IAddressChoice* pChoice) { m_pAddressChoice = pChoice; }
  void SetTiming(const Timing& stTiming) { m_stTiming = stTiming; }
  // Ends a search thread that still runs (its reports are cut short) and waits for it.
  void JoinSearch();
  // Back to the state after load: no search, the toggle clear, the list, callbacks and timing
  // reset (the tests' fresh start).
  void Reset();

  int State() const { return m_nState.load(); }
  bool IsBusy() const { return m_bBusy.load(); }
  uint32_t ChosenAddress() const { return m_dwChosenAddress.load(); }
  std::vector<DeviceRecord> Devices() const;

 private:
  int ChoseIPandCreatProc();
  // A start or research that found no local address (only the loop-back, or no network up, or
  // the user chose none): back to idle with the toggle clear, the DetectOver callback called. 1.
  int EndFailedStart();
  void SearchThreadProc();
  // Takes the answer's record when its address is new; answers whether it was appended.
  bool AppendIfNew(const DeviceRecord& stDevice, bool bMatchPort);
  void Report(const DeviceRecord& stDevice);
  static void OnDatagram(const char* pszSender, uint16_t wPort, const char* pData,
                         std::size_t length, void* pUser);

  std::atomic<int> m_nState{kStateIdle};
  std::atomic<DeviceProbeCallBack> m_pfnCallBack{nullptr};
  std::atomic<DetectOverCallBack> m_pfnDetectOver{nullptr};
  std::vector<DeviceRecord> m_vecDevices;
  mutable System::CMutex m_listLock;

  uint32_t m_adwLocalAddresses[kMaxLocalAddresses] = {};
  uint32_t m_dwLocalCount = 0;
  std::atomic<uint32_t> m_dwChosenAddress{0};
  std::atomic<bool> m_bBusy{false};
  std::atomic<bool> m_bSearchOver{false};
  std::atomic<bool> m_bToggle{false};
  IAddressChoice* m_pAddressChoice = nullptr;
  Timing m_stTiming;

  std::thread m_searchThread;
  std::mutex m_waitLock;
  std::condition_variable m_waitCondition;
  bool m_bCancelWait = false;
};

// Reads a ProbeMatches datagram by plain text search into the record (which holds the sender's
// address and port): endpoint, service address and, from that URL, address and port. 0; 1 when
// the datagram names no endpoint or no XAddrs (or one of 256 characters or more).
int ParseProbeMatch(const char* pData, std::size_t length, DeviceRecord& stDevice);

// Takes the address and port out of a service URL ("http://A[:P]/..."): the address when it is
// shorter than nAddressLimit characters, the port when it has at most 5 digits (else 80). false
// when the URL is no http:// URL or names no address that can be taken.
bool AddressFromServiceUrl(const std::string& strUrl, std::size_t nAddressLimit,
                           DeviceRecord& stDevice);

// The DeviceProbeInfo that reports a device: its address at byte 10, the port at 78, 1001 at 84
// and 0x5040 at 92, everything else zero.
DeviceProbeInfo MakeProbeInfo(const DeviceRecord& stDevice);

}  // namespace Application
