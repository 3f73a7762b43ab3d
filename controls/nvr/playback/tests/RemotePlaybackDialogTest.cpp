#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>
#include <memory>

#include "CMyCalendarWidget.h"
#include "CPlaybackResultPanel.h"
#include "CRemotePlaybackDialog.h"
#include "DVSADevice.h"
#include "KestoQtTestApplication.h"
#include "NclTestSupport.h"
#include "PlaybackTestSections.h"

namespace {

using NvrPlayback::CRemotePlaybackDialog;

using NvrPlaybackTest::Section;

// The window's wiring offscreen over the fake unit: one checked channel, Query and Play through
// the buttons, the month's marks in the calendar, the speed text.
class CRemotePlaybackDialogTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    KestoTest::QtApplication();
    NclTest::tagLoginBlocks blocks(4);
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("10.0.0.9");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
    m_fake.SetDataExistMask(0x10);  // day 5
    m_pDialog = std::make_unique<CRemotePlaybackDialog>(
        *m_pDevice, [](int32_t) { return true; }, [] { return NvrCommon::SCalendarDate{2024, 3, 1}; });
  }
  void TearDown() override {
    m_pDialog.reset();
    m_pDevice.reset();
    CNclTest::TearDown();
  }
  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  std::unique_ptr<CRemotePlaybackDialog> m_pDialog;
};

TEST_F(CRemotePlaybackDialogTest, OneCheckedChannelQueryAndPlay) {
  QTreeWidget& tree = m_pDialog->Channels();
  ASSERT_EQ(4, tree.topLevelItemCount());
  EXPECT_EQ(Qt::Checked, tree.topLevelItem(0)->checkState(0));
  tree.topLevelItem(2)->setCheckState(0, Qt::Checked);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(i == 2 ? Qt::Checked : Qt::Unchecked, tree.topLevelItem(i)->checkState(0)) << i;
  }
  // The month's marks of the first session reached the calendar's cells (March 2024 begins on a
  // Friday: day 5 is cell 9).
  EXPECT_TRUE(m_pDialog->Calendar().Model().Cells()[9].bMarked);
  EXPECT_EQ(5, m_pDialog->Calendar().Model().Cells()[9].iDay);

  m_fake.ClearCalls();
  m_fake.QueueSectionQueryAnswer(Section("20240301060000", "20240301070000"));
  m_pDialog->Button(586)->click();
  ASSERT_EQ(1u, m_fake.CallsOf("KestoCIU_HistoryStreamMultiTypeQueryConnect").size());
  ASSERT_NE(nullptr, m_pDialog->Controller().Sections());
  EXPECT_EQ(1u, m_pDialog->Controller().Sections()->size());
  m_pDialog->Button(318)->click();
  EXPECT_EQ(1, m_pDialog->Controller().PlayState());
  // The stream is the checked channel's (index 2).
  const auto creates = m_fake.CallsOf("KestoCIU_HistoryStreamMultiTypeCreate");
  ASSERT_EQ(1u, creates.size());
  HistoryStreamCreatePara stCreate{};
  std::memcpy(&stCreate, creates[0].vecRecord.data(), sizeof stCreate);
  EXPECT_EQ(2u, stCreate.m_dwChannel);
  m_pDialog->Button(234)->click();
  EXPECT_TRUE(m_pDialog->SpeedText().endsWith(QStringLiteral("2 X"))) << m_pDialog->SpeedText().toStdString();
  m_pDialog->Button(223)->click();
  EXPECT_EQ(0, m_pDialog->Controller().PlayState());
  EXPECT_TRUE(m_pDialog->SpeedText().isEmpty());
}

}  // namespace
