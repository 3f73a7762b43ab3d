#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "CMyCalendarWidget.h"
#include "ControlUtilities.h"
#include "KestoQtTestApplication.h"

namespace {

using NvrCommon::CCalendarModel;
using NvrCommon::CMyCalendarWidget;

// The window over the model, offscreen: opening, a day picked by the mouse, the month buttons and
// the marks drawn into their cells.
class CCalendarWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    NvrCommon::SetResourceLanguage(1);
    m_pOwner = std::make_unique<QWidget>();
    m_pOwner->resize(400, 300);
    m_pCalendar = new CMyCalendarWidget(m_pOwner.get(), 10, 10,
                                        [] { return NvrCommon::SCalendarDate{2025, 1, 15}; });
  }
  void TearDown() override {
    m_pOwner.reset();
    NvrCommon::ResetControlUtilities();
  }
  QPoint CenterOf(int32_t iCell) const {
    const auto rect = CCalendarModel::CellRect(iCell);
    return {(rect.iLeft + rect.iRight) / 2, (rect.iTop + rect.iBottom) / 2};
  }
  // January 2025 begins on a Wednesday (three leading cells).
  static int32_t CellOfJanuaryDay(int32_t iDay) { return iDay + 2; }

  std::unique_ptr<QWidget> m_pOwner;
  CMyCalendarWidget* m_pCalendar = nullptr;
};

TEST_F(CCalendarWidgetTest, OpensPicksADayAndSteps) {
  QSignalSpy notifications(m_pCalendar, &CMyCalendarWidget::Notification);
  EXPECT_EQ(QRect(10, 28, 200, 20), m_pCalendar->geometry());
  m_pCalendar->SetEnable(true);
  EXPECT_EQ(CCalendarModel::kOpenedHeight, m_pCalendar->height());
  EXPECT_EQ(10, m_pCalendar->x());
  ASSERT_EQ(1, notifications.count());
  EXPECT_EQ(NvrCommon::kCalendarOpened, notifications.takeFirst().at(0).toInt());

  QTest::mouseClick(m_pCalendar, Qt::LeftButton, Qt::NoModifier, CenterOf(CellOfJanuaryDay(22)));
  ASSERT_EQ(1, notifications.count());
  EXPECT_EQ(NvrCommon::kCalendarDayPicked, notifications.takeFirst().at(0).toInt());
  int32_t iDay = 0, iMonth = 0, iYear = 0;
  m_pCalendar->GetDate(iDay, iMonth, iYear);
  EXPECT_EQ(22, iDay);
  EXPECT_EQ(QStringLiteral("          22 / 01 / 2025"), m_pCalendar->DateLine());

  // The buttons at y 24: month back, month forward, year back, year forward in that order.
  std::vector<QPushButton*> steps;
  for (QPushButton* pButton : m_pCalendar->findChildren<QPushButton*>()) {
    if (pButton->isVisibleTo(m_pCalendar) && pButton->y() == 24) steps.push_back(pButton);
  }
  ASSERT_EQ(4u, steps.size());
  std::sort(steps.begin(), steps.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  steps[1]->click();
  steps[3]->click();
  m_pCalendar->GetDate(iDay, iMonth, iYear);
  EXPECT_EQ(2, iMonth);
  EXPECT_EQ(2026, iYear);
  EXPECT_EQ(QStringLiteral("          22 / 02 / 2026"), m_pCalendar->DateLine());
  EXPECT_EQ(0, notifications.count());
}

TEST_F(CCalendarWidgetTest, MarkedDaysAreFilledWithTheirColour) {
  m_pCalendar->SetEnable(true);
  m_pCalendar->SetBkColor(QColor(255, 255, 238));
  uint8_t abFlags[31] = {};
  uint32_t adwColors[31] = {};
  abFlags[8] = 1;
  adwColors[8] = NvrCommon::kCalendarMarkGreen;
  m_pCalendar->SetDayMarks(abFlags, adwColors);
  const QImage image = m_pCalendar->grab().toImage();
  const QPoint marked = CenterOf(CellOfJanuaryDay(9)) + QPoint(-8, 6);
  const QPoint unmarked = CenterOf(CellOfJanuaryDay(10)) + QPoint(-8, 6);
  EXPECT_EQ(QColor(0, 255, 0), image.pixelColor(marked));
  EXPECT_EQ(QColor(255, 255, 238), image.pixelColor(unmarked));
}

}  // namespace
