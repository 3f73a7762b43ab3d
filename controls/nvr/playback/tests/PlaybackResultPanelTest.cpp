/*
 * Sends clicks, double clicks and wheel events to a playback result panel and checks what comes
 * out on three sides: the time bar model's level, view, range and type mask, the fake owner's
 * record of seeks and requeries, and the pixels of icons and legend compared with the image
 * functions. The fixture tests build a fresh panel over a fresh owner, so nothing carries over
 * between them. The text tests build their own panels, because the loaded language file is state
 * shared by the whole process: load it, build the panel, read the labels, then unload.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

#include "CFakeTimeBarOwner.h"
#include "CPlaybackResultPanel.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PlayerButtonImages.h"

namespace {

using NvrPlayback::CPlaybackResultPanel;
using NvrPlayback::CTimeBarModel;

// The panel's wiring offscreen: its buttons, mouse and wheel reach the model and the dialog.
class CPlaybackResultPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: Qt needs an application object before any widget is made. This is also why
    // the panel is a pointer filled here and not a plain member.
    KestoTest::QtApplication();
    m_pPanel = std::make_unique<CPlaybackResultPanel>(m_owner, nullptr);
    m_pPanel->show();
  }
  // The pixel follows the view the model has at the moment of the call, so take the point after
  // zooming or paging, not before. The row is 15 pixels below the bar's top, y = 64 with the top
  // at 49.
  QPoint OnBar(int64_t llTime) const {
    return {m_pPanel->Model().TimeToPixel(llTime), m_pPanel->Model().BarTop() + 15};
  }
  // Declared before the panel, so it is destroyed after it; the panel reports to this object for
  // as long as it lives.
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
  // The page step ends at noon: 43200 = 12 * 3600.
  EXPECT_EQ(4, model.Level());
  EXPECT_EQ(43200, model.ViewBegin());
  // Back to the whole day before the mouse steps. The view that begins at 43200 does not contain
  // 36000, 7200 or 14400, so those times would have no place on the bar.
  m_pPanel->Button(314)->click();
  EXPECT_EQ(5, model.Level());
  m_pPanel->Button(571)->click();
  EXPECT_EQ(CTimeBarModel::eRedundant, model.GetRecordSource());
  // Exactly one: the change of source asks for a new search, the zoom and page clicks before it do
  // not.
  EXPECT_EQ(1, m_owner.m_iRequeries);

  QTest::mouseDClick(m_pPanel.get(), Qt::LeftButton, Qt::NoModifier, OnBar(36000));
  ASSERT_EQ(1u, m_owner.m_seeks.size());
  // An exact match, although the time went through a whole pixel and back. Another test time has
  // to fall exactly on a pixel too.
  EXPECT_EQ(36000, m_owner.m_seeks[0]);
  // The first right click sets the start of the range, the second its end.
  QTest::mouseClick(m_pPanel.get(), Qt::RightButton, Qt::NoModifier, OnBar(7200));
  QTest::mouseClick(m_pPanel.get(), Qt::RightButton, Qt::NoModifier, OnBar(14400));
  EXPECT_EQ(7200, model.RangeStart());
  EXPECT_EQ(14400, model.RangeEnd());

  QTest::mouseClick(m_pPanel.get(), Qt::LeftButton, Qt::NoModifier,
                    m_pPanel->LegendRect(CTimeBarModel::eLegendAlarm).center());
  // 11 = 15 - 4: the click takes the alarm bit out of the full mask, and with one type missing
  // "all" is no longer checked.
  EXPECT_EQ(11u, model.GetRecordTypeMask());
  EXPECT_FALSE(model.IsLegendChecked(CTimeBarModel::eAll));
}

TEST_F(CPlaybackResultPanelTest, WheelZoomsAtTheMouse) {
  const QPoint point = OnBar(43200);
  // An angle delta of 120 is one wheel notch away from the user.
  QWheelEvent wheel(point, m_pPanel->mapToGlobal(point), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(m_pPanel.get(), &wheel);
  EXPECT_EQ(4, m_pPanel->Model().Level());
  // Noon is in the middle of the whole-day bar and stays under the mouse: the 43200 seconds now in
  // view begin half their length, 21600, before it.
  EXPECT_EQ(43200 - 21600, m_pPanel->Model().ViewBegin());
  m_owner.m_bSearched = true;
  m_owner.m_sections = {{1, 1, 22000, 30000, 0}, {1, 4, 40000, 41000, 0}, {1, 8, 50000, 60000, 0}};
  m_owner.m_bPlaying = true;
  m_owner.m_llPosition = 45000;
}

// The fixed format matters: QImage compares images of different formats as unequal, even when they
// look the same.
QImage IconImage(const QPushButton& button) {
  return button.icon().pixmap(button.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Each of the ten buttons shows its own drawn image (its text becomes the tool tip); the chosen
// button of the record-source group and of the zoom group shows the pushed look, and the look
// moves with the choice.
TEST_F(CPlaybackResultPanelTest, TheButtonsShowTheirImagesTheChosenOnesThePushedLook) {
  using NvrPlayback::EGlyphLook;
  using NvrPlayback::EPlayerGlyph;
  struct tagButton {
    int32_t nId;
    EPlayerGlyph eGlyph;
    const char* pszTip;
  };
  // The order counts: chosen() lists ids in table order, so a source button comes before a zoom
  // button in the expected lists.
  const tagButton kButtons[] = {
      {572, EPlayerGlyph::eSourceNormal, "normal"}, {566, EPlayerGlyph::eSourceAlarm, "alarm"},
      {571, EPlayerGlyph::eSourceRedundant, "redun"}, {313, EPlayerGlyph::eZoomIn, "+"},
      {314, EPlayerGlyph::eZoomDay, ""},           {315, EPlayerGlyph::eZoomOut, "-"},
      {307, EPlayerGlyph::eFirstPage, "|<"},        {308, EPlayerGlyph::ePreviousPage, "<"},
      {309, EPlayerGlyph::eNextPage, ">"},          {310, EPlayerGlyph::eLastPage, ">|"}};
  // Returns 1 for pushed, 0 for normal and -1 for neither. It uses the button without a null
  // check, so the loop that asserts the buttons must run before the first call.
  const auto lookOf = [&](const tagButton& b) -> int {
    const QPushButton& button = *m_pPanel->Button(b.nId);
    const QImage shown = IconImage(button);
    if (shown == NvrPlayback::PlayerGlyphImage(b.eGlyph, EGlyphLook::ePushed, button.iconSize())) return 1;
    if (shown == NvrPlayback::PlayerGlyphImage(b.eGlyph, EGlyphLook::eNormal, button.iconSize())) return 0;
    return -1;
  };
  const auto chosen = [&] {
    std::vector<int32_t> vecChosen;
    for (const tagButton& b : kButtons) {
      const int nLook = lookOf(b);
      // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda returns a
      // vector.
      EXPECT_NE(-1, nLook) << b.nId << " shows another image";
      if (nLook == 1) vecChosen.push_back(b.nId);
    }
    return vecChosen;
  };
  for (const tagButton& b : kButtons) {
    QPushButton* pButton = m_pPanel->Button(b.nId);
    ASSERT_NE(nullptr, pButton) << b.nId;
    EXPECT_TRUE(pButton->text().isEmpty()) << b.nId;
    EXPECT_EQ(QString::fromLatin1(b.pszTip), pButton->toolTip()) << b.nId;
    // The image fits inside the button's frame: 30 x 24 buttons for source and zoom, 24 x 24 for
    // the pages.
    EXPECT_EQ(pButton->size() - QSize(4, 4), pButton->iconSize()) << b.nId;
  }
  EXPECT_EQ(QSize(30, 24), m_pPanel->Button(572)->size());
  EXPECT_EQ(QSize(24, 24), m_pPanel->Button(307)->size());
  EXPECT_EQ((std::vector<int32_t>{572, 314}), chosen()) << "normal and whole day at start";

  struct tagStep {
    int32_t nClick;
    std::vector<int32_t> vecChosen;
  };
  // The steps build on each other. 309 belongs to neither group and leaves the pair as it was; 314
  // near the end restores the whole day, level 5, from which the wheel below reaches 4.
  const tagStep kSteps[] = {
      {313, {572, 313}}, {309, {572, 313}}, {566, {566, 313}}, {315, {566, 315}},
      {571, {571, 315}}, {314, {571, 314}}, {572, {572, 314}},
  };
  for (const tagStep& step : kSteps) {
    m_pPanel->Button(step.nClick)->click();
    EXPECT_EQ(step.vecChosen, chosen()) << "after " << step.nClick;
  }
  // The wheel changes the level, not the chosen zoom button.
  const QPoint point = OnBar(43200);
  QWheelEvent wheel(point, m_pPanel->mapToGlobal(point), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(m_pPanel.get(), &wheel);
  EXPECT_EQ(4, m_pPanel->Model().Level());
  EXPECT_EQ((std::vector<int32_t>{572, 314}), chosen());
  // A disabled button shows the grey look.
  m_pPanel->Button(309)->setEnabled(false);
  // The disabled mode is requested explicitly, as IconImage takes the icon's normal mode. 20 x 20
  // is the 24 x 24 page button less 4 each way.
  EXPECT_EQ(NvrPlayback::PlayerGlyphImage(EPlayerGlyph::eNextPage, EGlyphLook::eDisabled, QSize(20, 20)),
            m_pPanel->Button(309)->icon().pixmap(QSize(20, 20), QIcon::Disabled).toImage().convertToFormat(
                QImage::Format_ARGB32_Premultiplied));
}

// The legend is drawn with the record-type pictures, checked or not as the legend stands.
TEST_F(CPlaybackResultPanelTest, TheLegendShowsTheRecordTypePictures) {
  // Each call to grab() paints the panel anew, so no repaint has to be awaited after a click. The
  // cut must have the pictures' own size, or the comparison fails.
  const auto drawnAt = [&](int32_t iItem) {
    const QImage panel = m_pPanel->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    return panel.copy(QRect(m_pPanel->LegendRect(iItem).topLeft(), QSize(13, 12)));
  };
  const auto picture = [](int32_t iItem, bool bChecked) {
    return NvrPlayback::RecordTypeImage(iItem, bChecked).convertToFormat(QImage::Format_ARGB32);
  };
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(picture(i, true), drawnAt(i)) << i;
  QTest::mouseClick(m_pPanel.get(), Qt::LeftButton, Qt::NoModifier,
                    m_pPanel->LegendRect(CTimeBarModel::eManual).center());
  EXPECT_EQ(picture(CTimeBarModel::eManual, false), drawnAt(CTimeBarModel::eManual));
  EXPECT_EQ(picture(CTimeBarModel::eAll, false), drawnAt(CTimeBarModel::eAll));
  EXPECT_EQ(picture(CTimeBarModel::eLegendNormal, true), drawnAt(CTimeBarModel::eLegendNormal));
  QTest::mouseClick(m_pPanel.get(), Qt::LeftButton, Qt::NoModifier,
                    m_pPanel->LegendRect(CTimeBarModel::eManual).center());
  // The second click restores the last missing type, and "all" is checked again without being
  // clicked itself.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(picture(i, true), drawnAt(i)) << i;
}

// An English session: the drawn legend labels come from the English file.
TEST(CPlaybackResultPanelTextTest, TheLegendSpeaksTheLanguageOfTheFile) {
  KestoTest::QtApplication();
  std::string strEnglish = NVRPLAYBACK_LANGUAGE_FOLDER;
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strEnglish + "/Config_EN/ChinesePRC.xml"));
  NvrPlaybackTest::CFakeOwner owner;
  CPlaybackResultPanel panel(owner, nullptr);
  const char* const apszEnglish[5] = {"All", "Normal", "Manual", "Alarm", "Motion"};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(panel.LegendText(i), QString::fromUtf8(apszEnglish[i])) << i;
  // Unloading also keeps the English texts from reaching later tests in the same process.
  NvrCommon::LanguageDoc::Unload();
  // Without a file the panel keeps its own texts.
  CPlaybackResultPanel own(owner, nullptr);
  EXPECT_EQ(own.LegendText(0), QStringLiteral("所有"));
}

// In every session each legend label, drawn after its picture, ends before the next item's
// picture begins, and the legend stays inside the panel.
TEST(CPlaybackResultPanelTextTest, TheLegendLabelsDoNotRunIntoTheNextItem) {
  KestoTest::QtApplication();
  const std::string strFolder = NVRPLAYBACK_LANGUAGE_FOLDER;
  NvrPlaybackTest::CFakeOwner owner;
  const QFontMetrics metrics(CPlaybackResultPanel::LabelFont());
  for (const char* pszFolder : {"Config", "Config_EN", "Config_RU", "Config_TC"}) {
    SCOPED_TRACE(pszFolder);
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strFolder + "/" + pszFolder + "/ChinesePRC.xml"));
    CPlaybackResultPanel panel(owner, nullptr);
    for (int32_t i = 0; i < 5; ++i) {
      // The first x after the label: the picture, a gap of 4 pixels, then the text's advance in
      // the font the panel names for its labels.
      const int32_t iLabelEnd = panel.LegendRect(i).left() + NvrPlayback::kRecordTypeImageWidth + 4 +
                                metrics.horizontalAdvance(panel.LegendText(i));
      if (i < 4) {
        EXPECT_LT(iLabelEnd, panel.LegendRect(i + 1).left()) << panel.LegendText(i).toStdString();
      } else {
        // Equality is allowed here: the end is exclusive, and the panel's last pixel column is
        // kWidth - 1. Between items the test is strict, so at least one pixel stays free.
        EXPECT_LE(iLabelEnd, CPlaybackResultPanel::kWidth);
      }
    }
  }
  NvrCommon::LanguageDoc::Unload();
}

}  // namespace
