// The live-view cells' buttons show the pictures drawn at build time, offscreen.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QToolButton>

#include <set>
#include <string>
#include <vector>

#include "CLiveGridWidget.h"
#include "KestoQtTestApplication.h"
#include "PreviewToolbarPicture.h"

namespace {

// Checks the toolbar pictures in two places: in the strip file that lies beside the module, and in
// the icons that a live cell's buttons show. The first test cuts the strip into columns of equal
// width and counts glyph pixels in each; the second renders each button's icon and compares it
// with those before it. Both create the Qt application first, because widgets and pixmaps cannot
// be made without one.
TEST(LiveCellPicturesTest, TheBuildDrewTheStripBesideTheModule) {
  KestoTest::QtApplication();
  const std::string strModule = TARSEL_PATH;
  const QImage strip(QString::fromStdString(strModule.substr(0, strModule.rfind('/')) + "/" +
                                            NvrShell::kPreviewToolbarFile));
  ASSERT_FALSE(strip.isNull());
  EXPECT_EQ(strip.width(), NvrShell::kPreviewPictureWidth * NvrShell::kPreviewPictureCount);
  EXPECT_EQ(strip.height(), NvrShell::kPreviewPictureHeight);
  // Each of the 32 pictures holds a glyph: pixels other than the mask colour.
  for (int n = 0; n < NvrShell::kPreviewPictureCount; ++n) {
    // Picture n begins at column n times the picture width, so the x offset below stays inside one
    // picture.
    int nGlyph = 0;
    for (int y = 0; y < strip.height(); ++y)
      for (int x = 0; x < NvrShell::kPreviewPictureWidth; ++x)
        nGlyph += QColor(strip.pixel(n * NvrShell::kPreviewPictureWidth + x, y)) != NvrShell::PreviewToolbarMaskColor();
    EXPECT_GT(nGlyph, 10) << "picture " << n;
  }
}

TEST(LiveCellPicturesTest, EveryCellButtonShowsItsOwnPictureAndItsHelpText) {
  KestoTest::QtApplication();
  NvrShell::CLiveGridWidget grid;
  grid.resize(800, 600);
  NvrShell::CLiveCellWidget* pCell = grid.Cell(0);
  std::vector<QImage> vecPictures;
  std::set<QString> setTips;
  // The range is inclusive and covers eight ids, which is why eight distinct tips are expected
  // after the loop.
  for (int nId = 1100; nId <= 1107; ++nId) {
    QToolButton* pButton = pCell->Button(nId);
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->toolButtonStyle(), Qt::ToolButtonIconOnly) << nId;
    ASSERT_FALSE(pButton->icon().isNull()) << nId;
    const QImage picture = pButton->icon().pixmap(pButton->iconSize()).toImage();
    EXPECT_EQ(picture.size(), QSize(16, 15)) << nId;
    for (const QImage& other : vecPictures) EXPECT_NE(picture, other) << nId << ": each button its own picture";
    vecPictures.push_back(picture);
    EXPECT_FALSE(pButton->toolTip().isEmpty()) << nId;
    setTips.insert(pButton->toolTip());
  }
  EXPECT_EQ(setTips.size(), 8u);
  // Sound and recording show another picture while on.
  for (int nId : {1104, 1105}) {
    const QIcon icon = pCell->Button(nId)->icon();
    // Normal mode is asked for in both states, so only the on/off state can make the two images
    // differ.
    const QImage off = icon.pixmap(QSize(16, 15), QIcon::Normal, QIcon::Off).toImage();
    const QImage on = icon.pixmap(QSize(16, 15), QIcon::Normal, QIcon::On).toImage();
    EXPECT_NE(off, on) << nId;
  }
}

}  // namespace
