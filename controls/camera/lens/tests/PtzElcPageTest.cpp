/*
 * Drives the lens page as live Qt widgets on top of a fake configuration unit and compares what
 * the widgets show with what the fake receives. Changes leave the page as queued calls, so a write
 * can be checked only after the event loop has run. The cases follow one click, list choice and
 * slider move to the unit, the hiding and reloading of controls, and the scroll arithmetic. Two
 * environment variables make the last case also save a picture of the page.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

#include "CPtzElcPage.h"
#include "ElcTestSupport.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "ShellTexts.h"

namespace {

using namespace CameraLens;

class CPtzElcPageTest : public CameraLensTest::CElcTest {
 protected:
  // A QWidget cannot be constructed before the application object exists, so that comes ahead of
  // the base fixture's set-up.
  void SetUp() override {
    KestoTest::QtApplication();
    CElcTest::SetUp();
  }

  // Waits for the page's queued writes to reach the unit.
  bool WaitForWrites(std::size_t nCount) {
    // qWaitFor keeps processing events while it waits, which is what delivers the queued writes; a
    // plain sleep would not. The 60000 ms are only an upper limit.
    return QTest::qWaitFor([&] { return Sent().size() >= nCount; }, 60000);
  }
};

TEST_F(CPtzElcPageTest, ClicksReachTheCameraThroughThePostedValue) {
  CPtzElcPage page(114, UnitConfigCalls());
  page.Controller().SetMessage([](const std::string&, const std::string&) {});
  page.resize(320, 400);
  page.show();
  // Showing the page has already read the unit, so the record is cleared to hold only what the
  // clicks cause.
  m_fake.ClearCalls();
  auto* pOn = qobject_cast<QRadioButton*>(page.ControlWidget(7113));
  ASSERT_NE(nullptr, pOn);
  pOn->click();
  ASSERT_TRUE(WaitForWrites(1));
  EXPECT_EQ(1u, Sent()[0].dwAssist);
  EXPECT_EQ(1, Sent()[0].Word(CameraLensTest::MainWord(kBackLight)));
  EXPECT_TRUE(pOn->isChecked());
  EXPECT_FALSE(qobject_cast<QRadioButton*>(page.ControlWidget(7114))->isChecked());

  auto* pWdr = qobject_cast<QComboBox*>(page.ControlWidget(229));
  ASSERT_NE(nullptr, pWdr);
  auto* pRatio = qobject_cast<QComboBox*>(page.ControlWidget(7419));
  EXPECT_EQ(8, pRatio->count());
  EXPECT_EQ("0", pRatio->currentText());  // the stored 12 in mode 2
  pWdr->setCurrentIndex(4);
  // setCurrentIndex alone does not emit activated, the signal the page listens to, so the user's
  // choice is completed by hand. The ratio list grows from 8 to 16 entries within this call,
  // before the write is delivered.
  emit pWdr->activated(4);
  EXPECT_EQ(16, pRatio->count());
  EXPECT_EQ("12", pRatio->currentText());
  ASSERT_TRUE(WaitForWrites(2));
  EXPECT_EQ(5u, Sent()[1].dwAssist);

  auto* pShutter = qobject_cast<QSlider*>(page.ControlWidget(7139));
  // The handle is not held down here, so valueChanged passes the page's guard at once without a
  // release.
  pShutter->setValue(9);
  ASSERT_TRUE(WaitForWrites(3));
  EXPECT_EQ(9, Sent()[2].Word(CameraLensTest::MainWord(kShutterSpeed)));
  EXPECT_EQ("9", qobject_cast<QLabel*>(page.ControlWidget(7267))->text());
}

TEST_F(CPtzElcPageTest, ShowingReloadsAndTypeOneTwentyOneHides) {
  CPtzElcPage page(121, UnitConfigCalls());
  page.resize(320, 400);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, 60000));
  for (int32_t nId : {334, 7142, 7276, 273, 7259, 7136}) EXPECT_FALSE(page.ControlWidget(nId)->isVisible()) << nId;
  for (int32_t nId : {7434, 232, 229, 7139}) EXPECT_TRUE(page.ControlWidget(nId)->isVisible()) << nId;
  m_pMain->anChannel[0][kShutterSpeed] = 17;
  ScriptBlocks();
  // A second show is what triggers the reload, so the 17 placed in the fake can reach the slider
  // only through it.
  page.hide();
  page.show();
  EXPECT_EQ(17, qobject_cast<QSlider*>(page.ControlWidget(7139))->value());
}

TEST_F(CPtzElcPageTest, TheScrollBarStepsByThePageRule) {
  CPtzElcPage page(114, UnitConfigCalls());
  page.resize(320, 300);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, 60000));
  const int32_t nLargest = page.FullHeight() - page.height();
  ASSERT_GT(nLargest, 1000);  // the panel is much taller than the tab
  QScrollBar& bar = page.ScrollBar();
  EXPECT_EQ(nLargest, bar.maximum());
  EXPECT_EQ(page.width(), bar.geometry().right() + 1);
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // With a range of 1200, for example, a line step is 60 and a page step 120, giving position 180
  // after both. The minimum of 5 matters only for short ranges.
  EXPECT_EQ(std::max(5, nLargest / 20), page.ScrollPosition());
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(std::max(5, nLargest / 20) + std::max(5, nLargest / 10), page.ScrollPosition());
  EXPECT_EQ(-page.ScrollPosition(), page.findChild<QWidget*>("LensPanel")->y());
  bar.triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(nLargest, page.ScrollPosition());
  // The wheel over a list the user has not clicked into scrolls the page and changes nothing.
  bar.setValue(0);
  m_fake.ClearCalls();
  auto* pWdr = page.ControlWidget(229);
  // The event is sent straight to the list, which has no focus, so the page's event filter has to
  // catch it.
  const QPoint point = pWdr->rect().center();
  QWheelEvent wheel(point, pWdr->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(pWdr, &wheel);
  EXPECT_EQ(std::max(5, nLargest / 20), page.ScrollPosition());
  EXPECT_EQ(2, qobject_cast<QComboBox*>(pWdr)->currentIndex());
  // A write would still be waiting in the queue, so the events must run before an empty record
  // proves anything.
  QApplication::processEvents();
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_SetConfig").empty());
  // A new size scrolls back to the top.
  page.resize(320, 320);
  EXPECT_EQ(0, page.ScrollPosition());
  if (const char* pszShot = std::getenv("KESTO_LENS_SCREENSHOT")) {
    // A picture for people to look at, with the texts of a language file when one is named.
    if (const char* pszLanguage = std::getenv("KESTO_LENS_LANGUAGE")) {
      NvrShell::LanguageText("IDS_PROMPT");
      NvrCommon::LanguageDoc().LoadFile(pszLanguage);
      // Texts are looked up while a page is constructed, so a new page is needed to show the
      // language just loaded.
      CPtzElcPage shown(114, UnitConfigCalls());
      shown.resize(360, 700);
      shown.show();
      shown.ScrollBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
      shown.ScrollBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
      shown.grab().save(QString::fromLocal8Bit(pszShot));
      return;
    }
    page.resize(360, 700);
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    page.grab().save(QString::fromLocal8Bit(pszShot));
  }
}

}  // namespace
