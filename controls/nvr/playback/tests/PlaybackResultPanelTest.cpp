#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "CFakeTimeBarOwner.h"
#include "CPlaybackResultPanel.h"
#include "KestoQtTestApplication.h"

namespace {

using NvrPlayback::CPlaybackResultPanel;
using NvrPlayback::CTimeBarModel;

// The panel's wiring offscreen: its buttons, mouse and wheel reach the model and the dialog.
class CPlaybackResultPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    m_pPanel = std::make_unique<CPlaybackResultPanel>(m_owner, nullptr);
    m_pPanel->show();
  }
  QPoint OnBar(int64_t llTime) const {
    return {m_pPanel->Model().TimeToPixel(llTime), m_pPanel->Model().BarTop() + 15};
  }
  NvrPlaybackTest::CFakeOwner m_owner;
  std::unique_ptr<CPlaybackResultPanel> m_pPanel;
};

TEST_F(CPlaybackResultPanelTest, ButtonsMouseAndLegend) {
  CTimeBarModel& model = m_pPanel->Model();
  EXPECT_EQ(39, model.BarLeft());
  EXPECT_EQ(49, model.BarTop());
  ASSERT_NE(nullptr, m_pPanel->Button(313));
  m_pPanel->Button(313)->click();
  m_pPanel->Button(309)->click();
  EXPECT_EQ(4, model.Level());
  EXPECT_EQ(43200, model.ViewBegin());
  m_pPanel->Button(314)->click();
  EXPECT_EQ(5, model.Level());
  m_pPanel->Button(571)->click();
  EXPECT_EQ(CTimeBarModel::eRedundant, model.GetRecordSource());
  EXPECT_EQ(1, m_owner.m_iRequeries);

  QTest::mouseDClick(m_pPanel.get(), Qt::LeftButton, Qt::NoModifier, OnBar(36000));
  ASSERT_EQ(1u, m_owner.m_seeks.size());
  EXPECT_EQ(36000, m_owner.m_seeks[0]);
  QTest::mouseClick(m_pPanel.get(), Qt::RightButton, Qt::NoModifier, OnBar(7200));
  QTest::mouseClick(m_pPanel.get(), Qt::RightButton, Qt::NoModifier, OnBar(14400));
  EXPECT_EQ(7200, model.RangeStart());
  EXPECT_EQ(14400, model.RangeEnd());

  QTest::mouseClick(m_pPanel.get(), Qt::LeftButton, Qt::NoModifier,
                    CPlaybackResultPanel::LegendRect(CTimeBarModel::eLegendAlarm).center());
  EXPECT_EQ(11u, model.GetRecordTypeMask());
  EXPECT_FALSE(model.IsLegendChecked(CTimeBarModel::eAll));
}

TEST_F(CPlaybackResultPanelTest, WheelZoomsAtTheMouse) {
  const QPoint point = OnBar(43200);
  QWheelEvent wheel(point, m_pPanel->mapToGlobal(point), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(m_pPanel.get(), &wheel);
  EXPECT_EQ(4, m_pPanel->Model().Level());
  EXPECT_EQ(43200 - 21600, m_pPanel->Model().ViewBegin());
  m_owner.m_bSearched = true;
  m_owner.m_sections = {{1, 1, 22000, 30000, 0}, {1, 4, 40000, 41000, 0}, {1, 8, 50000, 60000, 0}};
  m_owner.m_bPlaying = true;
  m_owner.m_llPosition = 45000;
}

}  // namespace
