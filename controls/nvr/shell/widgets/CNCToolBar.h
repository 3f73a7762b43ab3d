#pragma once

// The strip of picture buttons at the top of the main view: each button at its place of the tool
// table with its pictures from the two tool strips beside the control module (ToolBarPictures.h),
// normal, pressed, mouse over and disabled, and the talk button's other pictures while a talk
// runs. The five wide buttons carry their text beside the picture. What a click does is the main
// view's: it connects the buttons it asks for.

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

class QPushButton;

namespace NvrShell {

class CNCToolBar : public QWidget {
  Q_OBJECT

 public:
  // The pictures of a button: which strip (A the tool strip, B the file management strip) and
  // the indexes in it.
  struct tagButtonImages {
    bool bFileStrip = false;
    int32_t nNormal = -1;
    int32_t nPressed = -1;
    int32_t nHover = -1;
    int32_t nDisabled = -1;
  };
  // The pictures of a button; the talk button (1001) while bTalking shows its pressed picture at
  // rest and its normal one while pressed.
  static tagButtonImages ImagesOf(int32_t nId, bool bTalking = false);

  // The folder the tool bar's and the channel tree's pictures are read from: the control
  // module's, unless another was set (a test program, which is not the module, names the
  // module's folder of the build); an empty one sets the module's back.
  static std::string PictureFolder();
  static void SetPictureFolder(std::string strFolder);

  explicit CNCToolBar(QWidget* pParent = nullptr);

  // Makes the button of the table with that id (named "Tool<id>"), with the text beside its
  // picture when the text is not empty; null for an id the tool bar does not have.
  QPushButton* AddButton(int32_t nId, const QString& strText = QString());
  QPushButton* Button(int32_t nId) const;
  // The picture a button shows in a look (0 normal, 1 pressed, 2 mouse over, 3 disabled), null
  // when its strip is missing.
  QPixmap Picture(int32_t nId, int32_t nLook) const;
  // The strips as loaded, null when a file was missing or had another size.
  const QPixmap& ToolStrip() const { return m_toolStrip; }
  const QPixmap& FileManagementStrip() const { return m_fileStrip; }

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  // Gives the button the pictures of its state: pressed, mouse over or at rest.
  void ShowLook(QPushButton& button);

  QPixmap m_toolStrip;
  QPixmap m_fileStrip;
  std::map<int32_t, QPushButton*> m_mapButtons;
};

}  // namespace NvrShell
