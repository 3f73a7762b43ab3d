#pragma once

// The snapshot preview: the small window that shows a snapshot right after it was taken, with a
// link that opens the picture's folder. A live-view owner and the remote playback window each
// hold one; it is made at the first snapshot and then only shown and hidden (closing it hides it
// until the next snapshot).

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;

namespace NvrShell {

class CCapturePreview : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kPictureWidth = 352;
  static constexpr int kPictureHeight = 288;

  explicit CCapturePreview(QWidget* pOwner);

  // Shows the window over its owner and draws the snapshot file into it.
  void ShowPicture(const QString& strPath);
  // Draws the file (a BMP or JPEG by its exact extension) and points the folder link at its
  // folder: 0, or 1 for a missing or empty file (nothing changes on screen then).
  int32_t LoadPicture(const QString& strPath);
  // The folder the link opens (empty before the first picture).
  QString LinkFolder() const;

 private:
  QLabel* m_pPicture = nullptr;
  QPushButton* m_pFolderLink = nullptr;
};

}  // namespace NvrShell
