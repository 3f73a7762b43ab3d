#pragma once

// The motion area grid (template 171) over CMotionArea: a child laid over the live preview that
// covers the whole picture and draws only translucent colours (alpha 160 of 255), so that the
// picture shows through its cells without a window manager's help: marked cells
// RGB(40, 121, 49), lines RGB(240, 247, 157), unmarked cells nothing. The left button marks,
// the right one clears.

#include <QWidget>

#include "CMotionArea.h"

namespace OrvaneSetup {

class CMoveAreaDlg : public QWidget {
 public:
  static constexpr int32_t kTemplateId = 171;
  static constexpr int32_t kOpacity = 160;
  explicit CMoveAreaDlg(CMotionArea& area, QWidget* pParent = nullptr);
  CMotionArea& Area() { return m_area; }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  CMotionArea& m_area;
};

}  // namespace OrvaneSetup
