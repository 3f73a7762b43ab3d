#include "TransferTimeouts.h"

#include "CAttributeProxy.h"
#include "CGlobalObject.h"
#include "KestoClient.h"

namespace NWTransfer {

uint32_t MediaTimeoutMs() {
  uint32_t dwValue = Attribute::CAttributeProxy::kDefaultMediaTimeoutMs;
  if (CGlobalObject::Instance().AttributeProxy().Get(KESTO_ATTRIBUTE_MEDIA_TIMEOUT, dwValue) != 0)
    dwValue = Attribute::CAttributeProxy::kDefaultMediaTimeoutMs;
  return dwValue;
}

}  // namespace NWTransfer
