#pragma once

// A push button drawn from three BMP pictures: image 1 normally, image 2 while the left button is
// down on it, image 3 while the mouse is over it; a missing picture is simply not drawn (the
// button still works). An optional caption is drawn in black over the picture, centred in the box
// of the character-width rule (CaptionBox.h), with 12 pixels a character for a Chinese system
// language unless the caption is one of "...", "<", "<<", ">", ">>".
//
// Clicks arrive as QAbstractButton::clicked; the control id (WindowKit::SetControlId) tells the
// command.
//
// Options (all off unless set, so the default button behaves as above): a fourth picture (the
// record player's disabled look); the owner latches the button by putting a picture on show
// (ShowImage) and switching effects off, with which mouse moves, leaving, button down and up no
// longer change the picture, and unlatches by switching effects on; a hand cursor while the mouse
// is over the button; a list of further captions counted at 6 pixels a character on a Chinese
// system (the record player's speed texts).

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

namespace WindowKit {

class CImageButton : public QAbstractButton {
 public:
  explicit CImageButton(QWidget* pParent = nullptr, int32_t nControlId = 0);

  // Loads the pictures (an empty path: none), makes image 1 current and repaints.
  void SetBitmaps(const std::string& strNormal, const std::string& strPressed = {},
                  const std::string& strMouseOver = {}, const std::string& strFourth = {});
  // Puts picture 1 to 4 on show (a missing picture draws nothing) and repaints.
  void ShowImage(int32_t nImage);
  // Effects on (the default): the mouse switches the pictures. Off: the picture on show stays.
  void SetEffects(bool bOn) { m_bEffects = bOn; }
  bool Effects() const { return m_bEffects; }
  void SetHandCursor(bool bOn) { m_bHandCursor = bOn; }
  // Captions counted at 6 pixels a character on a Chinese system too, beside "...", "<", "<<",
  // ">" and ">>".
  void SetNarrowCaptions(std::vector<std::string> vecCaptions) { m_vecNarrow = std::move(vecCaptions); }
  // The pixels a character of the caption counts by the character-width rule.
  int32_t CaptionCharacterWidth() const;
  // Sets the caption and switches caption drawing on.
  void SetButtonText(const QString& strText);
  void SetChineseLanguage(bool bChinese) { m_bChinese = bChinese; }
  void SetDpiScale(double dScale) { m_dScale = dScale; }
  // Where the caption is drawn: the rule's box, kept inside the button.
  QRect CaptionRect() const;
  // Left-aligned in the box instead of centred (the default).
  void SetCaptionLeftAligned(bool bLeft) { m_bCaptionLeft = bLeft; }
  bool CaptionLeftAligned() const { return m_bCaptionLeft; }
  // The widget's own font instead of the chrome's Arial at 10 x dpi / 80 pixels.
  void SetCaptionInWidgetFont(bool bOn) { m_bWidgetFont = bOn; }
  // The font the caption is drawn in.
  QFont CaptionFont() const;

  // 1 to 4: the picture drawn now (a state whose picture is missing keeps the one before).
  int32_t CurrentImage() const { return m_nCurrent; }
  // Picture 1 to 4 as loaded (null when missing or out of range).
  QImage Image(int32_t nImage) const { return nImage >= 1 && nImage <= 4 ? m_aImages[nImage - 1] : QImage(); }
  bool HasCaption() const { return m_bCaptionOn; }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void enterEvent(QEnterEvent* pEvent) override;
  void leaveEvent(QEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  void MakeCurrent(int32_t nImage);
  void Hovered();

  QImage m_aImages[4];
  int32_t m_nCurrent = 1;
  bool m_bTracking = false;
  bool m_bCaptionOn = false;
  bool m_bChinese = false;
  double m_dScale = 1.0;
  bool m_bEffects = true;
  bool m_bHandCursor = false;
  bool m_bCaptionLeft = false;
  bool m_bWidgetFont = false;
  std::vector<std::string> m_vecNarrow;
};

// The name of the picture button of the desktop program elsewhere in the suite.
using CButtonST = CImageButton;

}  // namespace WindowKit
