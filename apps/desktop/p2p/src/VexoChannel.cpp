/*
 * Forwards channel operations to the library with the handle held at that moment. The handle is
 * atomic: release swaps it for 0, so a release on one thread is seen by later calls on others,
 * which then find no channel. stop keeps the handle and allows another start, while release is
 * final for the object.
 */
#include "VexoChannel.h"

#include "VexoListenerTables.h"

namespace Orvane {

std::shared_ptr<VexoChannel> VexoChannel::create(VexoCHandle hClient, DataSourceListener* pListener) {
  if (hClient == 0) return nullptr;
  VexoCHandle hChannel = 0;
  // The listener goes in as the bare user data of the table's functions, so it has to outlive the
  // channel. Success needs both a zero result and a nonzero handle.
  if (vexo_cclient_vexochannel_create(&hChannel, hClient, &ChannelListenerTable(), pListener) != 0 ||
      hChannel == 0) {
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<VexoChannel>(new VexoChannel(hChannel));
}

int32_t VexoChannel::setMetaData(const std::string& strDeviceId, const std::string& strUserName,
                                 const std::string& strPassword, int32_t nChannel, int32_t nMode,
                                 int32_t nKind) {
  // Read once, so that the test and the call see the same handle even if release runs in between.
  const VexoCHandle hChannel = handle();
  if (hChannel == 0) return -1;
  return vexo_cclient_vexochannel_setMetaData(hChannel, strDeviceId.c_str(), strUserName.c_str(),
                                              strPassword.c_str(), nChannel, nMode, nKind);
}

int32_t VexoChannel::start() {
  const VexoCHandle hChannel = handle();
  return hChannel == 0 ? -1 : vexo_cclient_vexochannel_start(hChannel);
}

void VexoChannel::stop() {
  const VexoCHandle hChannel = handle();
  if (hChannel != 0) vexo_cclient_vexochannel_stop(hChannel);
}

void VexoChannel::release() {
  // The exchange gives the handle to one caller only, so an explicit release followed by the
  // destructor releases the library's channel once.
  const VexoCHandle hChannel = m_hChannel.exchange(0);
  if (hChannel != 0) vexo_cclient_vexochannel_release(hChannel);
}

int32_t VexoChannel::sendPTZCmd(int32_t nCommand, int32_t nSpeed) {
  return vexo_cclient_vexochannel_sendPTZCmd(handle(), nCommand, nSpeed);
}

int32_t VexoChannel::searchRemoteFile(uint32_t dwMaskLow, uint32_t dwMaskHigh, int32_t nType,
                                      int32_t nStartYear, int32_t nStartMonth, int32_t nStartDay,
                                      int32_t nStartHour, int32_t nEndYear, int32_t nEndMonth,
                                      int32_t nEndDay, int32_t nEndHour) {
  // The end is filled up to the last second of its hour, so a search from hour 8 to hour 8 still
  // covers 08:00:00 to 08:59:59.
  return vexo_cclient_vexochannel_searchRemoteFile(handle(), dwMaskLow, dwMaskHigh, nType, nStartYear,
                                                   nStartMonth, nStartDay, nStartHour, 0, 0, nEndYear,
                                                   nEndMonth, nEndDay, nEndHour, 59, 59);
}

int32_t VexoChannel::remoteFileRequest(const std::string& strName) {
  return vexo_cclient_vexochannel_remoteFileRequest(handle(), strName.c_str());
}

int32_t VexoChannel::remoteFileCtrlRequest(int32_t nCode, int32_t a, int32_t b, int32_t c) {
  return vexo_cclient_vexochannel_remoteFileCtrlRequest(handle(), nCode, a, b, c);
}

}  // namespace Orvane
