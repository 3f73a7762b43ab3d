// The linkage list page over a temporary MotionRecordInfo.xml with recorded alarm
// subscriptions, and the editor's first step.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CLinkEditor.h"
#include "CLinkageController.h"
#include "SetupTestKit.h"

namespace {

using Orvane::LinkageSource;
using OrvaneSetup::CLinkageController;
using OrvaneSetup::CLinkRecordStep;
using OrvaneSetup::PendingLinkage;

using SetupTest::CRecordedAlarms;
using Calls = std::vector<std::string>;
using LogPairs = std::vector<std::pair<int32_t, std::string>>;

class LinkagePageTest : public ::testing::Test, public SetupTest::CPageFixture {
 protected:
  LinkagePageTest() : m_page(m_settings, m_log, m_clock, m_slots, LinkPath(), m_alarms) {
    Bind(0, "Gate", "m0", 0);
    Bind(1, "Hall", "m1", 1);
    Bind(4, "Gate again", "m0", 0);
  }
  std::string LinkPath() const { return m_folder.Sub("MotionRecordInfo.xml"); }
  void WriteFile(const std::string& strRows) {
    ASSERT_TRUE(PlatformTest::WriteFile(LinkPath(), "<?xml version=\"1.0\" ?>\n<MotionRecordInfo>" + strRows +
                                           "</MotionRecordInfo>\n"));
    m_page.Fill();
  }
  std::vector<std::string> Enables() const {
    std::vector<Orvane::MotionLinkage> vecRows;
    Orvane::CMotionLinkageFile::Load(LinkPath(), vecRows);
    std::vector<std::string> vecEnables;
    for (const auto& row : vecRows) {
      vecEnables.push_back(row.strSrcMAC + (row.bEnabled ? ":1" : ":0") + ":" + row.strEndTime);
    }
    return vecEnables;
  }

  CRecordedAlarms m_alarms;
  CLinkageController m_page;
};

constexpr const char* kTwoRows =
    "<MotionRecord srcMAC=\"m0\" nSrcDevChannel=\"0\" endTime=\"30\" enable=\"1\" />"
    "<MotionRecord srcMAC=\"m1\" nSrcDevChannel=\"1\" endTime=\"60\" enable=\"0\" />"
    "<MotionRecord srcMAC=\"gone\" nSrcDevChannel=\"2\" endTime=\"5\" enable=\"x\" />";

TEST_F(LinkagePageTest, FillListsRowsAndSubscribesTheEnabledOnes) {
  WriteFile(kTwoRows);
  ASSERT_EQ(3u, m_page.Rows().size());
  EXPECT_EQ("Gate", m_page.Rows()[0].strName);  // the first window of the source
  EXPECT_EQ("30", m_page.Rows()[0].strSeconds);
  EXPECT_TRUE(m_page.Rows()[0].bEnabled);
  EXPECT_FALSE(m_page.Rows()[1].bEnabled);
  EXPECT_EQ("", m_page.Rows()[2].strName);
  EXPECT_FALSE(m_page.Rows()[2].bEnabled);
  EXPECT_EQ((Calls{"+m0/0"}), m_alarms.Take());
}

TEST_F(LinkagePageTest, SaveUpdatesTheSourcesRowInPlaceOrAppends) {
  WriteFile(kTwoRows);
  m_alarms.Take();
  // Stored "0", saved enabled: updated in place and subscribed.
  EXPECT_EQ("", m_page.SaveLinkage({"Hall", {"m1", 1}, 900, true}));
  EXPECT_EQ("900", m_page.Rows()[1].strSeconds);
  EXPECT_EQ(3u, m_page.Rows().size());
  EXPECT_EQ((Calls{"+m1/1"}), m_alarms.Take());
  // Already on: no second subscription. Saved stopped: the subscription stays.
  EXPECT_EQ("", m_page.SaveLinkage({"Gate", {"m0", 0}, 0, true}));
  EXPECT_EQ("", m_page.SaveLinkage({"Hall", {"m1", 1}, 20, false}));
  EXPECT_TRUE(m_alarms.Take().empty());
  // A new source is appended, subscribed when enabled.
  EXPECT_EQ("", m_page.SaveLinkage({"Far", {"m9", 3}, 15, true}));
  EXPECT_EQ("Far", m_page.Rows()[3].strName);
  EXPECT_EQ((Calls{"+m9/3"}), m_alarms.Take());
  EXPECT_EQ((std::vector<std::string>{"m0:1:0", "m1:0:20", "gone:0:5", "m9:1:15"}), Enables());
  EXPECT_TRUE(LogRows().empty());
}

TEST_F(LinkagePageTest, MissingFileIsCreatedByTheFirstSave) {
  m_page.Fill();
  EXPECT_TRUE(m_page.Rows().empty());
  // Start and delete on no file change nothing and report nothing.
  EXPECT_EQ("", m_page.Start());
  EXPECT_EQ("", m_page.Delete());
  EXPECT_EQ("", m_page.SaveLinkage({"Gate", {"m0", 0}, 10, false}));
  EXPECT_EQ((std::vector<std::string>{"m0:0:10"}), Enables());
  EXPECT_TRUE(m_alarms.Take().empty());
}

TEST_F(LinkagePageTest, StartStopAndDeleteActOnTickedRows) {
  WriteFile(kTwoRows);
  m_alarms.Take();
  // Start on an enabled row and on an odd enable text: only the second changes.
  m_page.SetChecked(0, true);
  m_page.SetChecked(2, true);
  EXPECT_EQ("", m_page.Start());
  EXPECT_TRUE(m_page.Rows()[2].bEnabled);
  EXPECT_EQ((Calls{"+gone/2"}), m_alarms.Take());
  EXPECT_EQ((std::vector<std::string>{"m0:1:30", "m1:0:60", "gone:1:5"}), Enables());

  m_page.SetChecked(2, false);
  EXPECT_EQ("", m_page.Stop());
  EXPECT_FALSE(m_page.Rows()[0].bEnabled);
  EXPECT_EQ((Calls{"-m0/0"}), m_alarms.Take());

  // Delete: the ticked rows go, from the last to the first in the log.
  m_page.SelectAll(false);
  m_page.SetChecked(0, true);
  m_page.SetChecked(2, true);
  EXPECT_EQ("", m_page.Delete());
  ASSERT_EQ(1u, m_page.Rows().size());
  EXPECT_EQ("Hall", m_page.Rows()[0].strName);
  EXPECT_EQ((Calls{"-m0/0", "-gone/2"}), m_alarms.Take());  // in file order
  EXPECT_EQ((std::vector<std::string>{"m1:0:60"}), Enables());
  EXPECT_EQ((LogPairs{{20, "Gate"}, {20, ""}, {21, "Gate"}, {19, ""}, {19, "Gate"}}), LogRows());

  // Nothing ticked: the file is read and written unchanged.
  m_page.SelectAll(false);
  EXPECT_EQ("", m_page.Delete());
  EXPECT_EQ((std::vector<std::string>{"m1:0:60"}), Enables());
}

TEST_F(LinkagePageTest, AFileThatCannotBeChangedIsReportedAndTheListKept) {
  WriteFile(kTwoRows);
  m_alarms.Take();
  // The file turns unreadable after the list was filled.
  ASSERT_TRUE(PlatformTest::WriteFile(LinkPath(), "<MotionRecord srcMAC=\"m0\""));
  m_page.SetChecked(1, true);
  EXPECT_EQ("IDS_TIP_SAVE_FAILED", m_page.Start());
  EXPECT_FALSE(m_page.Rows()[1].bEnabled);
  EXPECT_EQ("IDS_TIP_SAVE_FAILED", m_page.Delete());
  EXPECT_EQ(3u, m_page.Rows().size());
  EXPECT_TRUE(m_alarms.Take().empty());
  // The log rows come before the change and stay.
  EXPECT_EQ((LogPairs{{20, "Hall"}, {19, "Hall"}}), LogRows());
}

TEST_F(LinkagePageTest, EditOpensEmptyOrWithTheOneTickedRow) {
  WriteFile(kTwoRows);
  EXPECT_FALSE(m_page.BeginEdit().bRow);
  m_page.SetChecked(1, true);
  const OrvaneSetup::LinkEditStart stStart = m_page.BeginEdit();
  EXPECT_TRUE(stStart.bRow);
  EXPECT_EQ("60", stStart.row.strSeconds);
  m_page.SetChecked(0, true);
  EXPECT_EQ("IDS_TIP_MOTION_CHANNEL_EDIT", m_page.BeginEdit().strMessageId);
}

// The first step: one window at most, the end mode and the seconds.
TEST_F(LinkagePageTest, RecordStepChoosesOneWindowAndTheRecordingLength) {
  Bind(2, "Empty", "m2", 0, "");
  CLinkRecordStep step(m_slots);
  step.Fill();
  ASSERT_EQ(3u, step.Tree().Entries().size());  // windows 0, 1 and 4
  PendingLinkage stPending;
  int32_t nWindow = -1;
  EXPECT_EQ("IDS_TIP_LINK_CHANNEL", step.Next(900, stPending, nWindow));

  // The root gives way to the first window; a second box leaves only that one; a click on the
  // checked box keeps it; a click on a text clears every mark.
  step.Tree().ClickRootBox();
  EXPECT_EQ((std::vector<int32_t>{0}), step.Tree().Chosen());
  EXPECT_FALSE(step.Tree().RootChecked());
  step.Tree().ClickBox(1);
  EXPECT_EQ((std::vector<int32_t>{1}), step.Tree().Chosen());
  step.Tree().ClickBox(1);
  EXPECT_EQ((std::vector<int32_t>{1}), step.Tree().Chosen());
  step.Tree().ClickText();
  EXPECT_TRUE(step.Tree().Chosen().empty());

  // Automatic end: the record file length at Next (15 minutes: 900 s).
  step.Tree().ClickBox(1);
  ASSERT_EQ("", step.Next(900, stPending, nWindow));
  EXPECT_EQ(1, nWindow);
  EXPECT_EQ("Hall", stPending.strName);
  EXPECT_EQ((LinkageSource{"m1", 1}), stPending.source);
  EXPECT_EQ(900, stPending.nSeconds);
  EXPECT_TRUE(stPending.bEnabled);

  struct Case {
    const char* pszTyped;
    int32_t nSeconds;
  };
  step.SetAutoEnd(false);
  step.SetEnabled(false);
  for (const Case& stCase : {Case{"", 0}, Case{"45", 45}, Case{"4a5", 45},
                             Case{"99999999999", INT32_MAX}}) {
    step.SetSecondsText(stCase.pszTyped);
    ASSERT_EQ("", step.Next(900, stPending, nWindow));
    EXPECT_EQ(stCase.nSeconds, stPending.nSeconds) << stCase.pszTyped;
    EXPECT_FALSE(stPending.bEnabled);
  }

  // Reset keeps the enable box; an existing linkage comes back timed with its seconds; a source
  // bound to no window changes nothing.
  step.Reset();
  EXPECT_TRUE(step.AutoEnd());
  EXPECT_EQ("10", step.SecondsText());
  EXPECT_FALSE(step.Enabled());
  EXPECT_TRUE(step.Tree().Chosen().empty());
  step.LoadLinkage({"gone", 2}, "5", true);
  EXPECT_TRUE(step.AutoEnd());
  step.LoadLinkage({"m0", 0}, "30", true);
  EXPECT_EQ((std::vector<int32_t>{0}), step.Tree().Chosen());
  EXPECT_FALSE(step.AutoEnd());
  EXPECT_EQ("30", step.SecondsText());
  EXPECT_TRUE(step.Enabled());
}

}  // namespace
