#pragma once

// The time dialog: the time bar, the all-channels check box and four channel rows with check
// boxes (rows count from 0, their labels from 1), a scroll bar over the 108 rows. The check boxes
// write the engine's play flags and open or close the channels. The record type legend is four
// picture buttons (config/bmp/record_color1..4, normal picture only, so the mouse leaves them as
// they are) whose tool tips come from the language table when they are shown; the background is
// config/bmp/replytimebar.bmp, stretched. A row shows its camera's name where the device list
// gives one; the wheel beside the bar pages the rows. Under the bar a legend line names each
// colour the bar paints: each swatch's picture, small, followed by the text of its tool tip, then
// the pink of record type 4 (config/bmp/record_color5) with its own text (labels
// "LegendPicture1".."5" and "LegendText1".."5").

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>
#include <array>

#include "COstrelTexts.h"
#include "CPlaybackEngine.h"

namespace WindowKit {
class CImageButton;
}

namespace OstrelUi {

class CTimebar;

class CReplyTimeDlg : public QWidget {
 public:
  static constexpr int kRowsShown = 4;
  // The bar, the rows and the swatches fill the top 120 pixels; the legend line lies below them.
  static constexpr int kBarHeight = 120;
  static constexpr int kLegendLineHeight = 20;
  static constexpr int kHeight = kBarHeight + kLegendLineHeight;
  CReplyTimeDlg(Ostrel::CPlaybackEngine& engine, const COstrelTexts& texts, QWidget* pParent = nullptr);

  CTimebar& Bar() { return *m_pBar; }
  void SetFirstRow(int nRow);
  QCheckBox* AllChannels() { return m_pAll; }
  QCheckBox* Row(int nRow) { return m_arrRows[nRow]; }
  QString RowLabel(int nRow) const { return m_arrLabels[nRow]->text(); }
  // The tool tip of the record type legend swatch under the point; empty off the swatches.
  QString LegendTip(const QPoint& stPoint) const;
  // The legend swatch of record type 1..4.
  WindowKit::CImageButton* Swatch(int nType) const { return m_arrSwatches[nType - 1]; }

 protected:
  bool event(QEvent* pEvent) override;
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;
  void wheelEvent(QWheelEvent* pEvent) override;

 private:
  void AllToggled(bool bChecked);
  void RowToggled(int nRow, bool bChecked);
  void SetLegendTexts();

  Ostrel::CPlaybackEngine& m_engine;
  const COstrelTexts& m_texts;
  CTimebar* m_pBar = nullptr;
  QScrollBar* m_pScroll = nullptr;
  QCheckBox* m_pAll = nullptr;
  std::array<QCheckBox*, 4> m_arrRows{};
  std::array<QLabel*, 4> m_arrLabels{};
  std::array<WindowKit::CImageButton*, 4> m_arrSwatches{};
  std::array<QLabel*, 5> m_arrLegendPictures{};
  std::array<QLabel*, 5> m_arrLegendTexts{};
  QImage m_background;
  bool m_bSetting = false;
};

}  // namespace OstrelUi
