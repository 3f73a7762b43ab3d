#pragma once

// The snapshot viewer: one picture of a channel at a time with its path as a link, previous and
// next through the snapshot index across days (CSnapViewerModel). The link shows the file in the
// system's file manager: through D-Bus (org.freedesktop.FileManager1.ShowItems) with the file's
// URL as an argument, else the folder through QDesktopServices; the path never goes through a
// shell.

#include <QDialog>
#include <functional>
#include <string>

#include "CSnapViewerModel.h"

class QLabel;
class QUrl;

namespace WindowKit {
class CImageButton;
}

namespace OrvaneUi {

class CSnapDlg : public QDialog {
 public:
  CSnapDlg(const QString& strTitle, Orvane::CSnapViewerModel& model, QWidget* pParent = nullptr);

  // Today's newest row of the channel becomes current; the picture is shown.
  void Show(const std::string& strPath, const std::string& strChannelKey);
  void OnPrevious();
  void OnNext();
  void OnLink();

  QLabel* Picture() const { return m_pPicture; }
  QLabel* Link() const { return m_pLink; }
  // The previous (1073), next (1074) and close (1009) buttons; null for another id.
  WindowKit::CImageButton* Button(int32_t nId) const;
  Orvane::CSnapViewerModel& Model() { return m_model; }

  // Shows the file in the file manager of the session bus, else opens its folder; false when
  // neither way could be taken.
  static bool ShowInFileManager(const std::string& strPath);
  // The same on a given bus (by its name in QDBusConnection), with the folder's opening given.
  static bool ShowInFileManager(const std::string& strPath, const QString& strBusName,
                                const std::function<bool(const QUrl&)>& fnOpenFolder);

 protected:
  // Every showing centres the viewer on the desktop.
  void showEvent(QShowEvent* pEvent) override;

 private:
  void Refresh();

  Orvane::CSnapViewerModel& m_model;
  QLabel* m_pPicture;
  QLabel* m_pLink;
  WindowKit::CImageButton* m_pPrevious;
  WindowKit::CImageButton* m_pNext;
  WindowKit::CImageButton* m_pClose;
};

}  // namespace OrvaneUi
