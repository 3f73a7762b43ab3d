#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "KestoHook.h"
#include "KestoQtTestApplication.h"

namespace {

// A view that keeps the hook's messages.
class CView : public QWidget {
 public:
  std::vector<std::pair<int32_t, uint32_t>> vecMessages;

 protected:
  bool event(QEvent* pEvent) override {
    if (pEvent->type() == KestoHook::kMessageEventType) {
      auto* pMessage = static_cast<KestoHook::HookMessageEvent*>(pEvent);
      vecMessages.emplace_back(pMessage->Message(), pMessage->LParam());
      return true;
    }
    return QWidget::event(pEvent);
  }
};

using M = std::vector<std::pair<int32_t, uint32_t>>;

TEST(HookTest, TabAndEscReachTheViewOnly) {
  KestoTest::QtApplication();
  CView view;
  auto* pEdit = new QLineEdit(&view);
  CView other;
  auto* pOtherEdit = new QLineEdit(&other);
  QWidget detached;  // a window of the view's, as the full-screen grid is
  detached.setProperty("kestoHookView", QVariant::fromValue(reinterpret_cast<quintptr>(&view)));
  KestoHook_Install(reinterpret_cast<uintptr_t>(&view));
  QTest::keyClick(pEdit, Qt::Key_Tab);
  QTest::keyClick(pEdit, Qt::Key_Escape);
  QTest::keyClick(pEdit, Qt::Key_A);
  QTest::keyClick(pOtherEdit, Qt::Key_Tab);
  QTest::keyClick(&detached, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ((M{{2035, 0x000F0001}, {2036, 0x00010001}, {2036, 0x00010001}}), view.vecMessages);
  EXPECT_TRUE(other.vecMessages.empty());
  UninstallHook();
  UninstallHook();
  QTest::keyClick(pEdit, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_EQ(3u, view.vecMessages.size());
}

}  // namespace
