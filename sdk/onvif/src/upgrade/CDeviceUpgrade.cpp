#include "CDeviceUpgrade.h"

#include <climits>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>

#include "COnvifGlobalObject.h"
#include "CRequestContext.h"
#include "CUpgradeProgress.h"
#include "HttpDigestRetry.h"
#include "OnvifLog.h"
#include "OnvifRequests.h"
#include "soapDeviceBindingProxy.h"
#include "soapH.h"

namespace CommandInfo {

namespace {

constexpr const char* kFunction = "CommandInfo::CDeviceUpgrade::Upgrade";
// The content id and type of the image's MIME part. Given with the cid: prefix, gSOAP writes the
// reference as href="cid:qwer" and the part's header as "Content-ID: <qwer>", the standard forms
// (without it both would carry the bare id, which devices do not resolve).
char kContentId[] = "cid:qwer";
char kContentType[] = "application/octet-stream";

FileUploadStatus Status(uint32_t dwBytes, uint32_t dwStatus) {
  FileUploadStatus stStatus{};
  stStatus.m_dwBytesSent = dwBytes;
  stStatus.m_dwStatus = dwStatus;
  return stStatus;
}

// gSOAP's HTTP Digest plugin stores a whole message that has attachments before it sends it (so
// that it could hash the body), which would hold the image a second time and send nothing until
// it is copied. While the request carries no HTTP Digest credentials nothing needs the body
// first, so the message is sent as it is written, from the image itself. The hook before this one
// (the plugin's) is kept per context, under a lock: the library keeps no thread-local data, which
// a host that unloads it would leave behind in its threads.
using InitSend = int (*)(struct soap*);
std::mutex g_initSendLock;
std::map<struct soap*, InitSend> g_mapInitSend;

InitSend PluginInitSend(struct soap* pSoap) {
  std::lock_guard<std::mutex> guard(g_initSendLock);
  auto found = g_mapInitSend.find(pSoap);
  return found != g_mapInitSend.end() ? found->second : nullptr;
}

int SendAsWritten(struct soap* pSoap) {
  const InitSend pfnPluginInitSend = PluginInitSend(pSoap);
  const int nError = pfnPluginInitSend != nullptr ? pfnPluginInitSend(pSoap) : SOAP_OK;
  if (nError == SOAP_OK && pSoap->userid == nullptr && pSoap->passwd == nullptr &&
      (pSoap->mode & SOAP_IO) == SOAP_IO_STORE) {
    pSoap->omode = (pSoap->omode & ~SOAP_IO) | SOAP_IO_BUFFER;
    pSoap->mode = (pSoap->mode & ~SOAP_IO) | SOAP_IO_BUFFER;
  }
  return nError;
}

// The request: the image goes out as the Firmware element's xop:Include, which gSOAP sends as an
// MTOM attachment straight from the buffer, without a copy.
int SendUpgrade(Application::CClient& client, struct soap* pSoap, uint8_t* pbyImage,
                uint64_t nLength) {
  if (client.PrepareSoap(pSoap) == nullptr) return 1;
  pSoap->omode =
      (pSoap->omode & ~(SOAP_IO | SOAP_ENC_DIME | SOAP_ENC_MIME | SOAP_ENC_MTOM | SOAP_ENC_ZLIB)) |
      SOAP_IO_BUFFER | SOAP_ENC_MIME | SOAP_ENC_MTOM;
  tt__AttachmentData stFirmware;
  stFirmware.xop__Include.__ptr = pbyImage;
  stFirmware.xop__Include.__size = static_cast<int>(nLength);
  stFirmware.xop__Include.id = kContentId;
  stFirmware.xop__Include.type = kContentType;
  _tds__UpgradeSystemFirmware stRequest;
  stRequest.Firmware = &stFirmware;
  _tds__UpgradeSystemFirmwareResponse stAnswer;
  DeviceBindingProxy proxy(pSoap);
  const std::string strUrl = client.GetDeviceServiceAddress();
  if (client.PrepareSoap(pSoap) == nullptr) return 1;
  const InitSend pfnPluginInitSend = pSoap->fprepareinitsend;
  {
    std::lock_guard<std::mutex> guard(g_initSendLock);
    g_mapInitSend[pSoap] = pfnPluginInitSend;
  }
  pSoap->fprepareinitsend = &SendAsWritten;
  const int nError = SoapStack::CallWithHttpDigest(pSoap, [&] {
    return proxy.UpgradeSystemFirmware(strUrl.c_str(), nullptr, &stRequest, stAnswer);
  });
  pSoap->fprepareinitsend = pfnPluginInitSend;
  {
    std::lock_guard<std::mutex> guard(g_initSendLock);
    g_mapInitSend.erase(pSoap);
  }
  if (nError != SOAP_OK) {
    Application::LogSoapError(kFunction, __LINE__, pSoap);
    ONVIF_LOG_FAILED_AS(kFunction);
    return 1;
  }
  return 0;
}

}  // namespace

bool CDeviceUpgrade::ReadFirmwareFile(const std::string& strPath,
                                      std::unique_ptr<uint8_t[]>& pImage, uint64_t& nLength) {
  const char* pszError = nullptr;
  FILE* pFile = std::fopen(strPath.c_str(), "rb");
  if (pFile == nullptr) {
    pszError = "File error";
  } else {
    long nEnd = -1;
    if (std::fseek(pFile, 0, SEEK_END) == 0) nEnd = std::ftell(pFile);
    // The image travels as one attachment, whose size gSOAP counts in an int.
    if (nEnd < 0 || nEnd > INT_MAX || std::fseek(pFile, 0, SEEK_SET) != 0) {
      pszError = "File error";
    } else {
      nLength = static_cast<uint64_t>(nEnd);
      pImage.reset(new (std::nothrow) uint8_t[nLength > 0 ? nLength : 1]);
      if (!pImage) {
        pszError = "Memory error";
      } else if (std::fread(pImage.get(), 1, nLength, pFile) != nLength) {
        pszError = "Reading error";
      }
    }
    std::fclose(pFile);
  }
  if (pszError == nullptr) return true;
  std::fputs(pszError, stderr);
  std::fputs("\nreadFile fail\n", stderr);
  pImage.reset();
  nLength = 0;
  return false;
}

int CDeviceUpgrade::Upgrade(int nHandle) {
  Application::COnvifGlobalObject& global = Application::COnvifGlobalObject::Instance();
  CUploadSlotTable& slots = global.UploadSlots();
  tagUploadJob stJob;
  if (slots.Job(nHandle, stJob) != CUploadSlotTable::SLOT_OPEN) {
    ONVIF_LOG_FAILED_AS(kFunction);
    return 1;
  }
  // The slot's session must still be there: a session that logged out in between is reported as
  // a failed upgrade, without a request.
  Application::CClient* pClient = nullptr;
  if (global.ClientManager().GetUsedClient(stJob.hUser, pClient) != 0 ||
      !pClient->User().IsLoggedIn()) {
    ONVIF_LOG_FAILED_AS(kFunction);
    slots.Report(nHandle, Status(1, kStatusFailed));
    return 1;
  }
  std::unique_ptr<uint8_t[]> pImage;
  uint64_t nLength = 0;
  if (!ReadFirmwareFile(stJob.strLocalPath, pImage, nLength)) {
    slots.Report(nHandle, Status(0, kStatusUnreadable));
    return 1;
  }
  int nResult = 1;
  {
    Application::CRequestContext context(*pClient);
    if (context.Get() == nullptr) {
      ONVIF_LOG_FAILED_AS(kFunction);
    } else {
      slots.Report(nHandle, Status(1, kStatusInProgress));
      CUpgradeProgress progress(nLength, [&slots, nHandle](uint32_t dwBytes) {
        slots.Report(nHandle, Status(dwBytes, kStatusInProgress));
      });
      nResult = SendUpgrade(*pClient, context.Get(), pImage.get(), nLength);
      // The progress ends before the final report, so that none follows it.
      progress.Stop();
    }
  }
  slots.Report(nHandle, Status(1, nResult == 0 ? kStatusFinished : kStatusFailed));
  return nResult;
}

}  // namespace CommandInfo
