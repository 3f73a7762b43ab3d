#include <gtest/gtest.h>

#include "CAttribute.h"
#include "CAttributeCaptureDump.h"
#include "CAttributeProxy.h"
#include "CGlobalObject.h"
#include "KestoClient.h"
#include "LogCapture.h"

namespace {

struct tagDefault {
  uint32_t dwIndex;
  uint32_t dwValue;
};
constexpr tagDefault kDefaults[] = {{1, 10000}, {2, 30000}, {3, 30000}, {4, 3000}};

// The exports work on the one global store and need no started library; every test leaves the
// library stopped and the store at its defaults.
class AttributeExportTest : public ::testing::Test {
 protected:
  void SetUp() override { KestoClient_Stop(); }
  void TearDown() override {
    for (const tagDefault& stDefault : kDefaults)
      KestoClient_SetAttribute(stDefault.dwIndex, stDefault.dwValue);
  }
};

TEST(AttributeProxyTest, ConstructionSetsTheFourDefaults) {
  Attribute::CAttributeProxy cProxy;
  for (const tagDefault& stDefault : kDefaults) {
    uint32_t dwValue = 0;
    bool bValid = false;
    EXPECT_EQ(0, cProxy.Get(stDefault.dwIndex, dwValue)) << stDefault.dwIndex;
    EXPECT_EQ(stDefault.dwValue, dwValue) << stDefault.dwIndex;
    EXPECT_EQ(0, cProxy.State(stDefault.dwIndex, bValid));
    EXPECT_TRUE(bValid);
  }
}

TEST(AttributeProxyTest, EmptySlotAndOutOfRangeRefuseWithTheIndexLogged) {
  Attribute::CAttributeProxy cProxy;
  CLogCapture cLog;
  uint32_t dwValue = 77;
  bool bValid = true;
  EXPECT_EQ(1, cProxy.Get(0, dwValue));
  EXPECT_EQ(1, cProxy.Set(5, 1));
  EXPECT_EQ(1, cProxy.State(0xFFFFFFFFu, bValid));
  EXPECT_EQ(77u, dwValue);
  EXPECT_EQ(1u,
            cLog.Count({"[Sarvik] CAttributeProxy.cpp Attribute::CAttributeProxy::Get ", " 0.\n"}));
  EXPECT_EQ(1u, cLog.Count({"Attribute::CAttributeProxy::Set ", " 5.\n"}));
  EXPECT_EQ(1u, cLog.Count({"Attribute::CAttributeProxy::State ", " 4294967295.\n"}));
}

TEST(AttributeProxyTest, AttributeWithoutValueFailsUntilSet) {
  Attribute::CAttribute cAttribute;
  CLogCapture cLog;
  uint32_t dwValue = 5;
  bool bValid = true;
  EXPECT_EQ(1, cAttribute.Get(dwValue));
  EXPECT_EQ(5u, dwValue);
  EXPECT_EQ(1u, cLog.Count({"Attribute::CAttribute::Get", "Failed."}));
  EXPECT_EQ(0, cAttribute.GetState(bValid));
  EXPECT_FALSE(bValid);
  EXPECT_EQ(0, cAttribute.Set(0));
  EXPECT_EQ(0, cAttribute.Get(dwValue));
  EXPECT_EQ(0u, dwValue);
  EXPECT_EQ(0, cAttribute.GetState(bValid));
  EXPECT_TRUE(bValid);
}

TEST(AttributeProxyTest, CaptureDumpSwitchStaysZero) {
  Attribute::CAttributeProxy cProxy;
  Attribute::IAttribute& cSwitch = cProxy.CaptureDump();
  uint32_t dwValue = 9;
  bool bValid = false;
  EXPECT_EQ(0, cSwitch.GetState(bValid));
  EXPECT_TRUE(bValid);
  EXPECT_EQ(1, cSwitch.Set(1));
  EXPECT_EQ(1, cSwitch.Set(0xFFFFFFFFu));
  EXPECT_EQ(0, cSwitch.Get(dwValue));
  EXPECT_EQ(0u, dwValue);
  EXPECT_EQ(0, cSwitch.Set(0));
}

TEST_F(AttributeExportTest, DefaultsAreReadWithoutAStartedLibrary) {
  for (const tagDefault& stDefault : kDefaults) {
    uint32_t dwValue = 0;
    EXPECT_EQ(0, KestoClient_GetAttribute(stDefault.dwIndex, &dwValue)) << stDefault.dwIndex;
    EXPECT_EQ(stDefault.dwValue, dwValue) << stDefault.dwIndex;
  }
}

TEST_F(AttributeExportTest, RoundTripKeepsEachAttributeApart) {
  for (uint32_t dwIndex = 1; dwIndex <= 4; ++dwIndex)
    ASSERT_EQ(0, KestoClient_SetAttribute(dwIndex, 1000 * dwIndex + 1));
  ASSERT_EQ(0, KestoClient_SetAttribute(1, 0));  // 0 is a value like any other
  for (uint32_t dwIndex = 1; dwIndex <= 4; ++dwIndex) {
    uint32_t dwValue = 1;
    EXPECT_EQ(0, KestoClient_GetAttribute(dwIndex, &dwValue));
    EXPECT_EQ(dwIndex == 1 ? 0u : 1000 * dwIndex + 1, dwValue) << dwIndex;
  }
  uint32_t dwValue = 0;
  ASSERT_EQ(0, KestoClient_SetAttribute(2, 5000));
  EXPECT_EQ(0, CGlobalObject::Instance().AttributeProxy().Get(2, dwValue));
  EXPECT_EQ(5000u, dwValue);
}

TEST_F(AttributeExportTest, IndexOutsideOneToFourIsRefusedWithTheIndexLogged) {
  for (uint32_t dwIndex : {0u, 5u, 0xFFFFFFFFu}) {
    CLogCapture cLog;
    uint32_t dwValue = 123;
    EXPECT_EQ(4, KestoClient_GetAttribute(dwIndex, &dwValue)) << dwIndex;
    EXPECT_EQ(4, KestoClient_SetAttribute(dwIndex, 7)) << dwIndex;
    EXPECT_EQ(123u, dwValue);
    std::string number = " " + std::to_string(dwIndex) + ".\n";
    EXPECT_EQ(1u, cLog.Count({"KestoClient_GetAttribute", number})) << dwIndex;
    EXPECT_EQ(1u, cLog.Count({"KestoClient_SetAttribute", number})) << dwIndex;
  }
  uint32_t dwValue = 0;
  EXPECT_EQ(0, KestoClient_GetAttribute(1, &dwValue));
  EXPECT_EQ(10000u, dwValue);
}

TEST_F(AttributeExportTest, NullValuePointerIsRefused) {
  CLogCapture cLog;
  EXPECT_EQ(4, KestoClient_GetAttribute(1, nullptr));
  EXPECT_EQ(1u, cLog.Count(
                    {"[Sarvik] KestoClientAttribute.cpp KestoClient_GetAttribute ", " Failed.\n"}));
}

}  // namespace
