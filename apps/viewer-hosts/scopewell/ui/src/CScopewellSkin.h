#pragma once

// Scopewell's two skinned widgets: a panel that stretches a bitmap over itself (the main window,
// the pages and the button bar) and CButtonST, a push button drawn from the three state bitmaps
// mouse_1.bmp (normal), mouse_2.bmp (pressed) and mouse_3.bmp (hover) with a black caption. The
// pictures lie in config/bmp of the program folder; a missing one leaves the widget plain.
// CButtonPNG, the live view's picture button, draws PNG files with per-pixel alpha (normal,
// pressed and hover image) and shows its own tooltip, at most 400 pixels wide.

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <string>

#include "CImageButton.h"

namespace Scopewell {

// The picture of that name in <program folder>/config/bmp (null when missing).
QPixmap SkinPicture(const char* pszName);

class CBitmapPanel : public QWidget {
 public:
  explicit CBitmapPanel(QWidget* pParent = nullptr, const char* pszPicture = "statebar.bmp");

 protected:
  void paintEvent(QPaintEvent* pEvent) override;

 private:
  QPixmap m_background;
};

// The screen's horizontal logical pixels per inch over 96 (1 without a screen): the scale of the
// button bar and of the buttons' caption boxes.
float ScreenDpiScale(const QWidget* pWidget);

// The window kit's three-picture button with Scopewell's caption: the default GUI font,
// left-aligned in the character-width box, the box scaled by the screen's DPI scale (12 pixels a
// character on a Chinese system, except "...", "<", "<<", ">", ">>").
class CButtonST : public WindowKit::CImageButton {
 public:
  CButtonST(const QString& strCaption, QWidget* pParent);

 protected:
  void paintEvent(QPaintEvent* pEvent) override;

 private:
  bool m_bHasPicture = false;
};

// The image with its colour channels multiplied by its alpha (channel x alpha / 255, rounded
// down), ready to be blended; an image without alpha comes back as it is.
QImage PremultipliedPicture(const QImage& image);

class CButtonPNG : public QAbstractButton {
 public:
  explicit CButtonPNG(QWidget* pParent);

  void SetToolTipText(const QString& strText);
  // The normal image also becomes the image shown; an empty path keeps the current image.
  void SetNormalImage(const QString& strPath);
  void SetPressedImage(const QString& strPath) { m_strPressed = strPath; }
  void SetHoverImage(const QString& strPath) { m_strHover = strPath; }
  QString CurrentImage() const { return m_strCurrent; }
  QString NormalImage() const { return m_strNormal; }
  QString HoverImage() const { return m_strHover; }
  QString PressedImage() const { return m_strPressed; }
  QString ToolTipText() const { return m_strTip; }
  // The tooltip window (null until the first event reached the button) and whether a mouse
  // move activated it.
  QLabel* ToolTipWindow() const { return m_pTip; }
  bool ToolTipActive() const { return m_bTipActive; }

 protected:
  bool event(QEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;
  void leaveEvent(QEvent* pEvent) override;

 private:
  void Show(const QString& strPath);
  void CreateToolTip();
  void ShowToolTip();

  QString m_strCurrent, m_strNormal, m_strPressed, m_strHover;
  QString m_strTip;
  QLabel* m_pTip = nullptr;
  QTimer m_tipDelay;
  QRect m_tipRect;
  QPoint m_lastMouse;
  bool m_bTipActive = false;
  bool m_bTipMade = false;
  bool m_bMouseOutside = true;
};

}  // namespace Scopewell
