// What the generated bindings need beside themselves, compiled in one translation unit so that the
// large generated headers are parsed once for all of it:
// - gSOAP's plugins: WS-Security (the virtual device checks every UsernameToken with it) with its
//   digest and cipher helpers and the WS-Addressing plugin it calls, HTTP Digest authentication
//   (client and server), and the thread kit both use;
// - gSOAP's timeval serializer for xsd:dateTime, which wsse.h requires;
// - the namespace table every context starts with (all the generated .nsmap files are the same);
// - the serializer of the library's own header member (OnvifHeaderRecord.h): writing hands the
//   record to its writer; reading never takes an element (none is ever sent under this name), so
//   an element of that name is ignored like any unknown header element;
// - the library's own reader of tt:VideoEncoderConfiguration (VideoEncoderReader.cpp);
// - the enumeration look-up every generated text-to-value conversion calls
//   (GenerateOnvifBindings.cmake, step 3c).

#include "DeviceBinding.nsmap"
#include "custom/struct_timeval.c"
#include "plugin/httpda.c"
#include "plugin/mecevp.c"
#include "plugin/smdevp.c"
#include "plugin/threads.c"
#include "plugin/wsaapi.c"
#include "plugin/wsseapi.c"

#include <strings.h>

#include "OnvifReaderLog.h"
#include "VideoEncoderReader.cpp"

SOAP_FMAC3 void SOAP_FMAC4 soap_default_wsse__KestoHeaderRecord(struct soap*,
                                                                OnvifHeaderRecord* pRecord) {
  *pRecord = OnvifHeaderRecord{};
}

SOAP_FMAC3 void SOAP_FMAC4 soap_serialize_wsse__KestoHeaderRecord(struct soap*,
                                                                  const OnvifHeaderRecord*) {}

SOAP_FMAC3 int SOAP_FMAC4 soap_out_wsse__KestoHeaderRecord(struct soap* pSoap, const char*, int,
                                                           const OnvifHeaderRecord* pRecord,
                                                           const char*) {
  if (pRecord == nullptr || pRecord->m_pfnWriter == nullptr) return SOAP_OK;
  return pRecord->m_pfnWriter(pSoap, pRecord);
}

SOAP_FMAC3 OnvifHeaderRecord* SOAP_FMAC4 soap_in_wsse__KestoHeaderRecord(struct soap* pSoap,
                                                                         const char*,
                                                                         OnvifHeaderRecord*,
                                                                         const char*) {
  pSoap->error = SOAP_TAG_MISMATCH;
  return nullptr;
}

// The exact text first, as gSOAP looks it up. Cameras also answer values in a letter case of their
// own ("Auto" for AUTO, "On" for ON): a text that equals exactly one of the type's values when case
// is ignored reads as that value. A text that matches none, or several values differing only in
// case, is refused as gSOAP refuses it (null).
const struct soap_code_map* OnvifEnumCode(const struct soap_code_map* pMap, const char* pszText) {
  if (pMap == nullptr || pszText == nullptr) return nullptr;
  if (const struct soap_code_map* pExact = soap_code(pMap, pszText)) return pExact;
  const struct soap_code_map* pFound = nullptr;
  for (const struct soap_code_map* pEntry = pMap; pEntry->string != nullptr; ++pEntry) {
    if (strcasecmp(pEntry->string, pszText) != 0) continue;
    if (pFound != nullptr) return nullptr;
    pFound = pEntry;
  }
  return pFound;
}
