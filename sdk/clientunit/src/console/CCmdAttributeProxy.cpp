#include "CCmdAttributeProxy.h"

#include "CGlobalObject.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace CommandRPCInterface {

namespace {

constexpr uint32_t kFirstIndex = 1;
constexpr uint32_t kLastIndex = 4;
// The pause after each listed line, so that a slow console peer keeps up.
constexpr uint32_t kLinePauseMs = 100;

bool InRange(long lIndex) { return lIndex >= kFirstIndex && lIndex <= kLastIndex; }

std::vector<CommandRPC::CCommandRPCMethodTable::tagMethod> Methods() {
  return {
      {"ShowAttribute",
       {},
       [](const CommandRPC::CCommandWords&) {
         const Attribute::CAttributeProxy& cProxy = CGlobalObject::Instance().AttributeProxy();
         for (uint32_t dwIndex = kFirstIndex; dwIndex <= kLastIndex; ++dwIndex) {
           bool bValid = false;
           if (cProxy.State(dwIndex, bValid) != 0 || !bValid) continue;
           uint32_t dwValue = 0;
           if (cProxy.Get(dwIndex, dwValue) != 0) {
             CommandRPC::ConsolePrint("[%s : %d] AttributeProxy Get:%d failed.",
                                      "CommandRPCInterface::CCmdAttributeProxy::ShowAttribute",
                                      __LINE__, static_cast<int>(dwIndex));
             return;
           }
           CommandRPC::ConsolePrint("[%s : %d] index:%d attribute:%d\n",
                                    "CommandRPCInterface::CCmdAttributeProxy::ShowAttribute",
                                    __LINE__, static_cast<int>(dwIndex), static_cast<int>(dwValue));
           System::Sleep(kLinePauseMs);
         }
       }},
      {"GetAttribute",
       {"int"},
       [](const CommandRPC::CCommandWords& cWords) {
         const long lIndex = cWords.Number(0);
         if (!InRange(lIndex)) {
           CommandRPC::ConsolePrint("[%s : %d] index:%d failed.",
                                    "CommandRPCInterface::CCmdAttributeProxy::GetAttribute",
                                    __LINE__, static_cast<int>(lIndex));
           return;
         }
         const Attribute::CAttributeProxy& cProxy = CGlobalObject::Instance().AttributeProxy();
         const uint32_t dwIndex = static_cast<uint32_t>(lIndex);
         bool bValid = false;
         if (cProxy.State(dwIndex, bValid) != 0 || !bValid) return;
         uint32_t dwValue = 0;
         if (cProxy.Get(dwIndex, dwValue) != 0) {
           CommandRPC::ConsolePrint("[%s : %d] AttributeProxy Get:%d failed.",
                                    "CommandRPCInterface::CCmdAttributeProxy::GetAttribute",
                                    __LINE__, static_cast<int>(dwIndex));
           return;
         }
         CommandRPC::ConsolePrint("[%s : %d] index:%d attribute:%d\n",
                                  "CommandRPCInterface::CCmdAttributeProxy::GetAttribute", __LINE__,
                                  static_cast<int>(dwIndex), static_cast<int>(dwValue));
       }},
      {"SetAttribute",
       {"int", "int"},
       [](const CommandRPC::CCommandWords& cWords) {
         const long lIndex = cWords.Number(0);
         if (!InRange(lIndex)) {
           CommandRPC::ConsolePrint("[%s : %d] index:%d failed.",
                                    "CommandRPCInterface::CCmdAttributeProxy::SetAttribute",
                                    __LINE__, static_cast<int>(lIndex));
           return;
         }
         const uint32_t dwIndex = static_cast<uint32_t>(lIndex);
         const uint32_t dwValue = static_cast<uint32_t>(cWords.Number(1));
         if (CGlobalObject::Instance().AttributeProxy().Set(dwIndex, dwValue) != 0)
           CommandRPC::ConsolePrint("[%s : %d] AttributeProxy Set:%d failed.",
                                    "CommandRPCInterface::CCmdAttributeProxy::SetAttribute",
                                    __LINE__, static_cast<int>(dwIndex));
       }},
  };
}

}  // namespace

CCmdAttributeProxy::CCmdAttributeProxy()
    : CCommandRPCMethodTable("CCmdAttributeProxy", Methods()) {}

}  // namespace CommandRPCInterface
