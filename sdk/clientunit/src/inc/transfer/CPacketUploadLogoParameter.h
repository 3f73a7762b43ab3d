#pragma once

// The picture description inside a logo upload's create (element "UploadLogoParameter"): the
// picture value, five parameters whose meaning lies with the device (child element "Parameter"
// with the attributes Parameter_0 to Parameter_4, all five written) and the picture's length in
// bytes.

#include <cstdint>

#include "ISerializeXMLObject.h"
#include "TSerializeXMLArray.h"

namespace NWRemoteCommand {

class CPacketUploadLogoParameter : public SerializeObject::ISerializeXMLObject {
 public:
  static constexpr int kParameterCount = 5;

  CPacketUploadLogoParameter() { m_arrParameter.SetCaption("Parameter"); }

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "UploadLogoParameter";
    return 0;
  }

  // eLogoPictureType, written as a number.
  uint32_t m_dwLogoPictureValue = 0;
  SerializeObject::TSerializeXMLArray<uint32_t, kParameterCount> m_arrParameter;
  uint32_t m_dwBufLen = 0;
};

}  // namespace NWRemoteCommand
