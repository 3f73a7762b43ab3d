#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QxRuntimeError.h"
#include "SafePointer.h"

using namespace Technic;

namespace {

struct Tracked {
  explicit Tracked(int* pDeleted) : m_pDeleted(pDeleted) {}
  ~Tracked() { ++*m_pDeleted; }
  int value = 7;
  int* m_pDeleted;
};

std::string ThrownText(const std::function<void()>& action) {
  try {
    action();
  } catch (const QxRuntimeError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(SafePointerTest, LastReleaseDeletesTheObjectAndFreesItsSlot) {
  int iDeleted = 0;
  const uint32_t dwUsedBefore = SafePointerRegistry::instance().usedSlots();
  {
    SafePointer<Tracked> first(new Tracked(&iDeleted));
    EXPECT_EQ(dwUsedBefore + 1, SafePointerRegistry::instance().usedSlots());
    {
      SafePointer<Tracked> second(first);
      EXPECT_EQ(2, first.slot()->llReferences);
      EXPECT_EQ(7, second->value);
    }
    EXPECT_EQ(0, iDeleted);
    SafePointer<Tracked> other(new Tracked(&iDeleted));
    other = first;  // the other object goes
    EXPECT_EQ(1, iDeleted);
    EXPECT_EQ(first.get(), other.get());
  }
  EXPECT_EQ(2, iDeleted);
  EXPECT_EQ(dwUsedBefore, SafePointerRegistry::instance().usedSlots());
}

TEST(SafePointerTest, MisuseIsReported) {
  const std::string strType = typeid(Tracked).name();
  EXPECT_EQ("SafePointer Report:" + strType + " Construct from NULL original pointer",
            ThrownText([] { SafePointer<Tracked> p(nullptr); }));
  int iDeleted = 0;
  SafePointer<Tracked> p(new Tracked(&iDeleted));
  // A slot whose count already reached 0: its object is gone.
  const int64_t llCount = p.slot()->llReferences;
  p.slot()->llReferences = 0;
  EXPECT_EQ("SafePointer Report:" + strType + " Already destructed 3", ThrownText([&] { SafePointer<Tracked> q(p); }));
  p.slot()->llReferences = llCount;
  // A slot that holds another object.
  const void* pHeld = p.slot()->pObject;
  p.slot()->pObject = &iDeleted;
  EXPECT_EQ("not valid pointer in inc_reference ", ThrownText([&] { SafePointer<Tracked> q(p); }));
  p.slot()->pObject = pHeld;
}

TEST(SafePointerRegistryTest, DoubleFreeThrowsAndTheLastFreedSlotWaits) {
  SafePointerRegistry registry;
  int aObjects[4];
  PointerSlot* pA = registry.registerPointer(&aObjects[0], "int");
  PointerSlot* pB = registry.registerPointer(&aObjects[1], "int");
  registry.freeSlot(pB, "int");
  // The slot freed last is not handed out by the very next registration.
  PointerSlot* pC = registry.registerPointer(&aObjects[2], "int");
  EXPECT_NE(pB, pC);
  registry.freeSlot(pA, "int");
  const std::string strText = [&] {
    try {
      registry.freeSlot(pA, "int");
    } catch (const QxRuntimeError& e) {
      return std::string(e.what());
    }
    return std::string();
  }();
  EXPECT_EQ(0u, strText.find("double free poniter(0x"));
}

TEST(SafePointerRegistryTest, GrowsIn128SlotStepsUpTo20096) {
  SafePointerRegistry registry;
  EXPECT_EQ(128u, registry.slotCount());
  std::vector<int> vecObjects(20'097);
  for (int i = 0; i < 129; ++i) registry.registerPointer(&vecObjects[i], "int");
  EXPECT_EQ(256u, registry.slotCount());
  // The hint's slot (0 at the start) is never taken, so 20,095 registrations fill the registry.
  // Warnings are printed above 19,000 slots: they go to the test's output.
  for (int i = 129; i < 20'095; ++i) registry.registerPointer(&vecObjects[i], "int");
  EXPECT_EQ(20'096u, registry.slotCount());
  EXPECT_THROW(registry.registerPointer(&vecObjects[20'095], "int"), QxRuntimeError);
  EXPECT_EQ(20'095u, registry.usedSlots());
  EXPECT_EQ(20'096u, registry.slotCount());
}
