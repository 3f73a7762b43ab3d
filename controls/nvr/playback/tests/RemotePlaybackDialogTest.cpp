/*
 * Tests the playback dialog through its own buttons, and the pictures drawn for them. The dialog
 * tests click buttons by id and then look at the calls the fake unit recorded, the controller's
 * state and what the window shows. The unit's answers are scripted ahead, because a click runs its
 * query before it returns; a stream needs Query (586) and then Play (318). The picture tests need
 * no device: they draw glyphs and record-type images and compare pixels, stating which looks must
 * differ and which must be equal.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CCapturePreview.h"
#include "CMyCalendarWidget.h"
#include "CPlaybackResultPanel.h"
#include "CRemotePlaybackDialog.h"
#include "DVSADevice.h"
#include "KestoQtTestApplication.h"
#include "NclTestSupport.h"
#include "PlatformTestFolder.h"
#include "PlaybackTestSections.h"
#include "PlayerButtonImages.h"

namespace {

using NvrPlayback::CRemotePlaybackDialog;

using NvrPlaybackTest::Section;

// The window's wiring offscreen over the fake unit: one checked channel, Query and Play through
// the buttons, the month's marks in the calendar, the speed text.
class CRemotePlaybackDialogTest : public NclTest::CNclTest {
 protected:
  // The order matters: the application must exist before the first widget, the login answers
  // before Login, and the day mask before the dialog, whose calendar is expected to be marked
  // without any further call.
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
  // The dialog was built on *m_pDevice, so it goes first; the device was logged in on the base
  // fixture's fake unit, so the base is torn down last.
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
  // Checking one channel takes the check off the others: the loop finds index 0, checked at the
  // start, unchecked again.
  tree.topLevelItem(2)->setCheckState(0, Qt::Checked);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(i == 2 ? Qt::Checked : Qt::Unchecked, tree.topLevelItem(i)->checkState(0)) << i;
  }
  // The month's marks of the first session reached the calendar's cells (March 2024 begins on a
  // Friday: day 5 is cell 9).
  EXPECT_TRUE(m_pDialog->Calendar().Model().Cells()[9].bMarked);
  EXPECT_EQ(5, m_pDialog->Calendar().Model().Cells()[9].iDay);

  // Drops the calls of login and construction, so the counts below hold just what the clicks
  // cause.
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
  // The fake keeps the record as raw bytes; they are copied into a typed struct instead of being
  // read through a cast pointer.
  std::memcpy(&stCreate, creates[0].vecRecord.data(), sizeof stCreate);
  EXPECT_EQ(2u, stCreate.m_dwChannel);
  m_pDialog->Button(234)->click();
  EXPECT_TRUE(m_pDialog->SpeedText().endsWith(QStringLiteral("2 X"))) << m_pDialog->SpeedText().toStdString();
  m_pDialog->Button(223)->click();
  EXPECT_EQ(0, m_pDialog->Controller().PlayState());
  EXPECT_TRUE(m_pDialog->SpeedText().isEmpty());
}

// The row of player buttons in the order they stand.
constexpr int32_t kRowIds[] = {318, 216, 223, 212, 234, 235, 236, 237, 238, 239, 240, 233, 312, 313};

TEST_F(CRemotePlaybackDialogTest, TheFourteenPlayerButtonsStandInOneRowOfImages) {
  // The first button serves as the anchor: in the normal view only the spacing is fixed, not where
  // the row stands.
  const QPushButton* pFirst = m_pDialog->Button(kRowIds[0]);
  ASSERT_NE(nullptr, pFirst);
  const auto checkRow = [&](int32_t x0, int32_t y0, const char* pszWhen) {
    for (size_t i = 0; i < std::size(kRowIds); ++i) {
      const QPushButton* pButton = m_pDialog->Button(kRowIds[i]);
      ASSERT_NE(nullptr, pButton) << kRowIds[i];
      // Each button is 24 wide with a gap of 5, so the fourteenth (i = 13) starts at x0 + 377.
      EXPECT_EQ(QRect(x0 + static_cast<int32_t>(i) * 29, y0, 24, 23), pButton->geometry())
          << kRowIds[i] << " " << pszWhen;
    }
  };
  checkRow(pFirst->x(), pFirst->y(), "normal");
  for (const int32_t nId : kRowIds) {
    const QPushButton* pButton = m_pDialog->Button(nId);
    EXPECT_TRUE(pButton->text().isEmpty()) << nId;
    EXPECT_FALSE(pButton->toolTip().isEmpty()) << nId;
    ASSERT_FALSE(pButton->icon().isNull()) << nId;
  }
  // A Qt button with auto-repeat keeps emitting clicks while it is held down; 212 does so, Play
  // must not.
  EXPECT_TRUE(m_pDialog->Button(212)->autoRepeat());
  EXPECT_FALSE(m_pDialog->Button(318)->autoRepeat());
  // Enlarged: the row moves under the video, from x 180, 30 pixels above the bottom.
  m_pDialog->OnEnlarge();
  checkRow(180, m_pDialog->height() - 30, "enlarged");
  m_pDialog->OnEnlarge();
  checkRow(pFirst->x(), pFirst->y(), "back");
}

TEST_F(CRemotePlaybackDialogTest, ContrastBrightnessAndSoundButtonsReachThePlayingStream) {
  // Stopped, the buttons do nothing.
  m_fake.ClearCalls();
  for (const int32_t nId : {236, 237, 238, 239, 240}) m_pDialog->Button(nId)->click();
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_StreamChangeContrast").empty());
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_StreamChangeBright").empty());
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_StreamPlaySound").empty());

  m_fake.QueueSectionQueryAnswer(Section("20240301060000", "20240301070000"));
  m_pDialog->Button(586)->click();
  m_pDialog->Button(318)->click();
  ASSERT_EQ(1, m_pDialog->Controller().PlayState());
  NCL::Playback* pSession = m_pDialog->Controller().Session();
  ASSERT_NE(nullptr, pSession);
  struct SPress {
    int32_t nId;
    const char* pszCall;
    int64_t llLevel;  // -1: no level sent
  };
  // Levels start at 8 when the stream opens.
  const SPress aPresses[] = {{236, "KestoCIU_StreamChangeContrast", 9}, {237, "KestoCIU_StreamChangeContrast", 8},
                             {237, "KestoCIU_StreamChangeContrast", 7}, {238, "KestoCIU_StreamChangeBright", 9},
                             {239, "KestoCIU_StreamChangeBright", 8},   {240, "KestoCIU_StreamPlaySound", -1},
                             {240, "KestoCIU_StreamStopSound", -1}};
  for (const SPress& press : aPresses) {
    // Cleared before every press, so that exactly one call can be demanded although several
    // presses reach the same function.
    m_fake.ClearCalls();
    m_pDialog->Button(press.nId)->click();
    const auto calls = m_fake.CallsOf(press.pszCall);
    ASSERT_EQ(1u, calls.size()) << press.nId;
    // at() throws when the call has no arguments, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(pSession->GetStreamHandle(), calls[0].vecArguments.at(0)) << press.nId;
    if (press.llLevel >= 0) {
      EXPECT_EQ(press.llLevel, calls[0].vecArguments.at(1)) << press.nId;
    }
  }
  // Contrast went 8, 9, 8, 7 and brightness 8, 9, 8; the second press of 240 turned the sound off
  // again.
  EXPECT_EQ(7, pSession->GetContrast());
  EXPECT_EQ(8, pSession->GetBright());
  EXPECT_FALSE(pSession->IsSoundOn());
}

// A snapshot while playing: the box tells the file, and closing it shows the live view's preview
// window, owned by this dialog, with the picture and the link to its folder. The next snapshot
// shows the same window again with the new picture.
TEST_F(CRemotePlaybackDialogTest, ASnapshotOpensThePreviewWithThePictureAndItsFolder) {
  PlatformTest::CTempFolder folder;
  NvrPlayback::tagLocalStore store;
  store.currentDisk = [&folder] { return folder.Path(); };
  // The same name comes back for every shot; the second picture is expected as shot(2).bmp, next
  // to the shot.bmp the first round left on disk.
  store.snapshotPath = [&folder] { return folder.Sub("images/playback/shot.bmp"); };
  m_pDialog->SetLocalStore(store);
  m_pDialog->show();
  m_fake.QueueSectionQueryAnswer(Section("20240301060000", "20240301070000"));
  m_pDialog->Button(586)->click();
  m_pDialog->Button(318)->click();
  ASSERT_EQ(1, m_pDialog->Controller().PlayState());

  struct SShot {
    const char* pszFile;
    Qt::GlobalColor eColour;
  };
  // Two plain colours tell whether the second round shows its own picture or still the first.
  const SShot aShots[] = {{"shot.bmp", Qt::red}, {"shot(2).bmp", Qt::blue}};
  for (const SShot& shot : aShots) {
    const std::string strExpected = folder.Sub(std::string("images/playback/") + shot.pszFile);
    m_fake.ClearCalls();
    m_pDialog->Button(233)->click();
    ASSERT_EQ(1u, m_fake.CallsOf("KestoCIU_StreamSnapShot").size()) << shot.pszFile;
    // The player writes the picture; the box names it.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(shot.eColour);
    // Saved before the box is closed, because closing it is what brings up the preview of this
    // file.
    ASSERT_TRUE(picture.save(QString::fromStdString(strExpected), "BMP"));
    QMessageBox* pBox = nullptr;
    // The click has returned with the box still open, so the box must not block in a loop of its
    // own. Picking the visible one skips a closed box of the round before that may still be a
    // child.
    for (QMessageBox* p : m_pDialog->findChildren<QMessageBox*>()) {
      if (p->isVisible()) pBox = p;
    }
    ASSERT_NE(nullptr, pBox) << shot.pszFile;
    EXPECT_EQ(QString::fromStdString(strExpected), pBox->text());
    pBox->button(QMessageBox::Ok)->click();

    NvrShell::CCapturePreview* pPreview = m_pDialog->CapturePreview();
    ASSERT_NE(nullptr, pPreview) << "the snapshot shows the preview window";
    EXPECT_EQ(m_pDialog.get(), pPreview->parentWidget());
    EXPECT_TRUE(pPreview->isVisible());
    const QPixmap shown = pPreview->findChild<QLabel*>("Picture")->pixmap();
    ASSERT_FALSE(shown.isNull()) << shot.pszFile;
    EXPECT_EQ(QColor(shot.eColour), shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2));
    EXPECT_EQ(QString::fromStdString(folder.Sub("images/playback")), pPreview->LinkFolder());
    pPreview->findChild<QPushButton*>("CloseButton")->click();
    EXPECT_FALSE(pPreview->isVisible()) << "closing only hides it";
  }
  EXPECT_EQ(1, static_cast<int>(m_pDialog->findChildren<NvrShell::CCapturePreview*>().size())) << "one window, shown again";
}

// Every glyph is drawn, each differs from the others, and the looks differ in their ink.
TEST(PlayerButtonImages, EachGlyphIsDrawnDistinctInEachLook) {
  using NvrPlayback::EGlyphLook;
  using NvrPlayback::EPlayerGlyph;
  std::vector<QImage> drawn;
  // The cast relies on the enumerators running from 0 to kPlayerGlyphCount - 1 without gaps.
  for (int32_t n = 0; n < NvrPlayback::kPlayerGlyphCount; ++n) {
    const auto eGlyph = static_cast<EPlayerGlyph>(n);
    const QImage normal = NvrPlayback::PlayerGlyphImage(eGlyph, EGlyphLook::eNormal);
    const QImage disabled = NvrPlayback::PlayerGlyphImage(eGlyph, EGlyphLook::eDisabled);
    ASSERT_EQ(QSize(20, 19), normal.size()) << n;
    int32_t nInked = 0;
    bool bCornersClear = true;
    for (int32_t y = 0; y < normal.height(); ++y) {
      for (int32_t x = 0; x < normal.width(); ++x) {
        // The limit of 200 counts firm strokes, not the fainter pixels of soft edges.
        if (qAlpha(normal.pixel(x, y)) > 200) ++nInked;
      }
    }
    // Column 19 is the last one, so these are the two upper corners; the glyph must leave them
    // fully transparent.
    for (const QPoint corner : {QPoint(0, 0), QPoint(19, 0)}) {
      if (qAlpha(normal.pixel(corner)) != 0) bCornersClear = false;
    }
    EXPECT_GT(nInked, 20) << n;
    // Of 20 x 19 = 380 pixels the ink must cover 21 to 189: neither an empty picture nor a filled
    // block passes.
    EXPECT_LT(nInked, 20 * 19 / 2) << n;
    EXPECT_TRUE(bCornersClear) << n;
    // The disabled look is grey: equal red, green and blue wherever it is inked.
    for (int32_t y = 0; y < disabled.height(); ++y) {
      for (int32_t x = 0; x < disabled.width(); ++x) {
        const QColor c = QColor::fromRgba(disabled.pixel(x, y));
        if (c.alpha() == 255) {
          ASSERT_EQ(c.red(), c.green()) << n;
          ASSERT_EQ(c.green(), c.blue()) << n;
        }
      }
    }
    EXPECT_NE(normal, NvrPlayback::PlayerGlyphImage(eGlyph, EGlyphLook::eHover)) << n;
    // Each glyph meets all earlier ones, so every pair is compared once; it joins the list only
    // afterwards, or it would match itself.
    for (size_t k = 0; k < drawn.size(); ++k) EXPECT_NE(drawn[k], normal) << n << " looks like " << k;
    drawn.push_back(normal);
  }
}

// The pushed look is an opaque sunken field with the glyph moved down and right; a chosen
// button's icon shows it in every state, another button's icon its three own looks.
TEST(PlayerButtonImages, TheChosenLookIsPushedInEveryState) {
  KestoTest::QtApplication();  // the icons hold pixmaps
  using NvrPlayback::EGlyphLook;
  using NvrPlayback::EPlayerGlyph;
  const QSize size(26, 20);
  for (const EPlayerGlyph eGlyph : {EPlayerGlyph::eSourceNormal, EPlayerGlyph::eZoomDay, EPlayerGlyph::eZoomIn}) {
    const QImage pushed = NvrPlayback::PlayerGlyphImage(eGlyph, EGlyphLook::ePushed, size);
    const QImage normal = NvrPlayback::PlayerGlyphImage(eGlyph, EGlyphLook::eNormal, size);
    ASSERT_EQ(size, pushed.size());
    ASSERT_EQ(size, normal.size());
    EXPECT_NE(normal, pushed);
    EXPECT_EQ(0, qAlpha(normal.pixel(0, 0)));
    for (const QPoint point : {QPoint(0, 0), QPoint(25, 19), QPoint(25, 0)}) {
      EXPECT_EQ(255, qAlpha(pushed.pixel(point))) << point.x() << "," << point.y();
    }
    // QImage counts a different pixel format as a difference, so the icon's pixmap is brought to
    // the format of the drawn glyph before the comparison.
    const auto image = [&](const QIcon& icon, QIcon::Mode eMode) {
      return icon.pixmap(size, eMode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QIcon chosen = NvrPlayback::PlayerGlyphIcon(eGlyph, true, size);
    const QIcon plain = NvrPlayback::PlayerGlyphIcon(eGlyph, false, size);
    // Active is the mode Qt uses under the mouse, so a chosen button must not change its look on
    // hover or when disabled.
    for (const QIcon::Mode eMode : {QIcon::Normal, QIcon::Active, QIcon::Disabled}) {
      EXPECT_EQ(pushed, image(chosen, eMode)) << eMode;
    }
    EXPECT_EQ(normal, image(plain, QIcon::Normal));
    EXPECT_EQ(NvrPlayback::PlayerGlyphImage(eGlyph, EGlyphLook::eHover, size), image(plain, QIcon::Active));
    EXPECT_EQ(NvrPlayback::PlayerGlyphImage(eGlyph, EGlyphLook::eDisabled, size), image(plain, QIcon::Disabled));
  }
}

// The record-type pictures: 13 x 12, each type in its colour of the time bar ("all" in the four
// quarters), a dark frame and a white check mark when checked; faded towards white, with a grey
// frame and no mark, when not.
TEST(PlayerButtonImages, RecordTypePicturesShowTheirColoursCheckedOrFaded) {
  struct tagCase {
    int32_t iItem;
    QPoint point;
    QRgb rgbColour;
  };
  // Items 1 to 4 have one colour and need one point; item 0 has a point in each quarter. All
  // points lie inside the outer ring of pixels, where the frame is.
  const tagCase kCases[] = {
      {1, {10, 9}, qRgb(0, 0, 255)},   {2, {10, 9}, qRgb(255, 255, 0)}, {3, {10, 9}, qRgb(255, 0, 0)},
      {4, {10, 9}, qRgb(0, 255, 0)},   {0, {1, 2}, qRgb(0, 0, 255)},    {0, {7, 1}, qRgb(255, 255, 0)},
      {0, {2, 10}, qRgb(255, 0, 0)},   {0, {10, 9}, qRgb(0, 255, 0)},
  };
  for (const tagCase& c : kCases) {
    const QImage checked = NvrPlayback::RecordTypeImage(c.iItem, true);
    const QImage unchecked = NvrPlayback::RecordTypeImage(c.iItem, false);
    ASSERT_EQ(QSize(13, 12), checked.size());
    ASSERT_EQ(QSize(13, 12), unchecked.size());
    // Setting the alpha bits makes the pixel comparable with qRgb, whose alpha is 255, so only the
    // colour decides.
    EXPECT_EQ(c.rgbColour, checked.pixel(c.point) | 0xFF000000u) << c.iItem << " at " << c.point.x();
    const QColor full = QColor::fromRgb(c.rgbColour);
    const QColor faded = QColor::fromRgb(unchecked.pixel(c.point));
    EXPECT_NE(full, faded) << c.iItem;
    // Fading towards white can only raise a channel: blue (0, 0, 255) may gain red and green but
    // must lose no blue.
    EXPECT_GE(faded.red(), full.red()) << c.iItem;
    EXPECT_GE(faded.green(), full.green()) << c.iItem;
    EXPECT_GE(faded.blue(), full.blue()) << c.iItem;
    // The hue stays: the strongest channel of the colour is still the strongest.
    EXPECT_EQ(std::max({full.red(), full.green(), full.blue()}) == full.blue(),
              std::max({faded.red(), faded.green(), faded.blue()}) == faded.blue()) << c.iItem;
    // qGray weighs the channels into one brightness from 0 to 255; the limits 64 and 100 keep a
    // gap between the two frames.
    EXPECT_LT(qGray(checked.pixel(0, 0)), 64) << "dark frame";
    EXPECT_GT(qGray(unchecked.pixel(0, 0)), 100) << "grey frame";
  }
  for (int32_t iItem = 0; iItem < 5; ++iItem) {
    const auto whitePixels = [](const QImage& image) {
      int32_t nWhite = 0;
      for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
          if ((image.pixel(x, y) | 0xFF000000u) == qRgb(255, 255, 255)) ++nWhite;
        }
      }
      return nWhite;
    };
    EXPECT_GT(whitePixels(NvrPlayback::RecordTypeImage(iItem, true)), 3) << "the check mark of " << iItem;
    // This also bounds the fading: no pixel, not even of the faded colour, may reach full white.
    EXPECT_EQ(0, whitePixels(NvrPlayback::RecordTypeImage(iItem, false))) << iItem;
    for (int32_t iOther = 0; iOther < iItem; ++iOther) {
      EXPECT_NE(NvrPlayback::RecordTypeImage(iOther, true), NvrPlayback::RecordTypeImage(iItem, true));
    }
  }
  // With NVR_SCREENSHOT_DIR set, a sheet of every picture, eight times enlarged, to look at.
  if (const char* pszFolder = std::getenv("NVR_SCREENSHOT_DIR")) {
    using NvrPlayback::EGlyphLook;
    // A source pixel becomes 4 x 4 on the sheet, so a 26 x 20 glyph takes 104 x 80 in a cell of
    // 120 x 96.
    constexpr int32_t kZoom = 4;
    // The height is two rows of four looks at 96 each, 768, plus 120 for the record-type strip; it
    // therefore holds two rows of 14 glyphs, 28 at the most.
    QImage sheet(kZoom * 30 * NvrPlayback::kPlayerGlyphCount / 2 + 20, kZoom * 24 * 8 + 120, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    for (int32_t n = 0; n < NvrPlayback::kPlayerGlyphCount; ++n) {
      // Glyph 15, for example, goes to column 1 and row 1: x is 120, y is 384, and its four looks
      // follow below in steps of 96.
      const int32_t x = kZoom * 30 * (n % 14);
      const int32_t y = kZoom * 24 * 4 * (n / 14);
      int32_t iLook = 0;
      for (const EGlyphLook eLook : {EGlyphLook::eNormal, EGlyphLook::eHover, EGlyphLook::eDisabled, EGlyphLook::ePushed}) {
        const QImage glyph = NvrPlayback::PlayerGlyphImage(static_cast<NvrPlayback::EPlayerGlyph>(n), eLook, QSize(26, 20));
        painter.drawImage(QRect(x, y + iLook * kZoom * 24, 26 * kZoom, 20 * kZoom), glyph);
        ++iLook;
      }
    }
    for (int32_t iItem = 0; iItem < 5; ++iItem) {
      for (const bool bChecked : {true, false}) {
        // Pairs stand 130 apart with the unchecked picture 60 to the right; at 52 wide the two do
        // not touch. The strip starts at y 778, below the glyph rows.
        painter.drawImage(QRect(iItem * 130 + (bChecked ? 0 : 60), kZoom * 24 * 8 + 10, 13 * kZoom, 12 * kZoom),
                          NvrPlayback::RecordTypeImage(iItem, bChecked));
      }
    }
    painter.end();
    sheet.save(QString::fromUtf8(pszFolder) + QStringLiteral("/button-images.png"));
  }
}

}  // namespace
