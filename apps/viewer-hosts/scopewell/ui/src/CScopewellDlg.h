#pragma once

// Scopewell's windows: the full-screen main window with its button bar and three pages, the live
// view (device tree, the viewer control LumiraView, the PTZ and tool buttons), the device list
// and the folders page. Every video action is one dispatch call on the control by its id.

#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CLumiraViewHost.h"
#include "CScopewellSkin.h"
#include "CLanguageRes.h"
#include "CScopewellShell.h"
#include "CSecretBox.h"
#include "CVariant.h"
#include "CWakeUpListener.h"

namespace Scopewell {

// The viewer control in its window, called by dispatch id.
using CLumiraviewctrl1 = LumiraView::CLumiraViewHost;

QString ProgramIconPath();
// The live view tree's node pictures, drawn by the build into config/bmp: 0 all devices, 1 a
// device, 2 a channel (the order of the tree's image list).
QString TreePicturePath(int32_t iPicture);

using MessageFunction = std::function<void(const std::string& strId)>;

class CLiveViewPage : public CBitmapPanel {
 public:
  CLiveViewPage(QWidget* pParent, CLumiraviewctrl1& control, const Orvane::CLanguageRes& language);
  void FillDeviceTree();
  void ClearDeviceTree();
  QTreeWidget* Tree() { return m_pTree; }
  // The double click on a tree node (what the tree's signal runs).
  void OnDeviceTreeDblClick(QTreeWidgetItem* pItem);
  CButtonPNG* Button(const std::string& strName);

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  void Layout();
  void UpdateToggles();

  CLumiraviewctrl1& m_control;
  const Orvane::CLanguageRes& m_language;
  QTreeWidget* m_pTree;
  std::vector<tagDeviceRow> m_vecDevices;
  std::vector<std::pair<std::string, CButtonPNG*>> m_vecButtons;
  bool m_bRecording = false, m_bSoundOn = false, m_bTalking = false;
};

// The live view page, page 0 of the main window, under its window name.
using CRealTimeVideoDlg = CLiveViewPage;

class CDeviceListPage : public CBitmapPanel {
 public:
  CDeviceListPage(QWidget* pParent, const Orvane::CLanguageRes& language, KestoPlatform::CSecretBox& secrets,
                  MessageFunction message, std::function<bool()> confirmDelete);
  void OnAddDevice();
  void OnModifyDevice();
  void OnDeleteDevice();
  void SaveDevices();
  void OnDeviceListClick();
  QTableWidget* List() { return m_pList; }
  QLineEdit *m_pCloudId, *m_pName, *m_pUser, *m_pPassword;
  QComboBox* m_pChannels;

 private:
  void Refill();
  tagDeviceRow Fields() const;

  const Orvane::CLanguageRes& m_language;
  KestoPlatform::CSecretBox& m_secrets;
  MessageFunction m_message;
  std::function<bool()> m_confirmDelete;
  CScopewellDeviceList m_devices;
  QTableWidget* m_pList;
};

// The device list page, page 1 of the main window, under its window name.
using CDeviceManageDlg = CDeviceListPage;

class CScopewellDlg;

// The About box: the program icon, the program name and version, in Chinese in a Chinese session
// and in English in any other.
class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* pParent);
  static constexpr const char* kCaption = "\u5173\u4e8e Scopewell";
  static constexpr const char* kVersionText = "Scopewell\uff0c1.0 \u7248";
  static constexpr const char* kEnglishCaption = "About Scopewell";
  static constexpr const char* kEnglishVersionText = "Scopewell, version 1.0";
};

class CFoldersPage : public CBitmapPanel {
 public:
  CFoldersPage(QWidget* pParent, CScopewellDlg& shell, const Orvane::CLanguageRes& language);
  void OnRecordPathBrowse();
  void OnSnapshotPathBrowse();
  QLineEdit *m_pRecord, *m_pSnapshot;

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  CScopewellDlg& m_shell;
};

// The folders page, page 2 of the main window, under its window name.
using CInfoManageDlg = CFoldersPage;

class CScopewellDlg : public CBitmapPanel {
 public:
  explicit CScopewellDlg(std::string strProgramFolder, MessageFunction message = nullptr,
                         std::function<bool()> confirmDelete = nullptr);
  ~CScopewellDlg() override;

  void ShowPage(ePage eRequested);
  void RefreshPaths();
  void LayOut(const QRect& screen);
  // The live view's control (null when libLumiraView.so could not be loaded).
  CLumiraviewctrl1& Control() { return m_control; }
  int32_t PathFlags() const { return m_iMissingPathFlags; }
  void SetPathFlag(int32_t iBit, bool bMissing);
  std::string RecordFolder() const { return m_strRecordFolder; }
  std::string SnapshotFolder() const { return m_strSnapshotFolder; }
  void ReReadRecordFolder();
  void ReReadSnapshotFolder();
  CLiveViewPage* LiveView() { return m_pLiveView; }
  CDeviceListPage* Devices() { return m_pDevices; }
  CFoldersPage* Folders() { return m_pFolders; }
  QAbstractButton* BarButton(int32_t i) { return m_apBarButtons[i]; }
  void Message(const std::string& strId);

  // The wake-up listener on 127.0.0.1 (0: a port the system picks); false when it cannot bind,
  // and Scopewell then runs without it. Every datagram shows the main window.
  bool StartWakeUpListener(uint16_t wPort);
  uint16_t WakeUpPort() const { return m_listener.Port(); }
  int32_t WakeUps() const { return m_iWakeUps; }
  // The window menu (a right click on the window): a separator and the About item, command 0x0010.
  static constexpr int32_t kAboutCommand = 0x0010;
  static constexpr const char* kAboutItem = "\u5173\u4e8e Scopewell(&A)...";
  static constexpr const char* kEnglishAboutItem = "&About Scopewell...";
  QMenu* SystemMenu() { return m_pSystemMenu; }
  // A command of the window menu: the About item opens the About box modally.
  void OnSysCommand(int32_t iCommand);

 protected:
  void keyPressEvent(QKeyEvent* pEvent) override;
  void contextMenuEvent(QContextMenuEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  Orvane::CLanguageRes m_language;
  KestoPlatform::CSecretBox m_secrets;
  MessageFunction m_message;
  CLumiraviewctrl1 m_control;
  CBitmapPanel* m_pBar;
  QAbstractButton* m_apBarButtons[4] = {};
  CLiveViewPage* m_pLiveView;
  CDeviceListPage* m_pDevices;
  CFoldersPage* m_pFolders;
  std::string m_strRecordFolder, m_strSnapshotFolder;
  int32_t m_iMissingPathFlags = 0;
  float m_fDpiScale = 1.0f;
  QMenu* m_pSystemMenu;
  int32_t m_iWakeUps = 0;
  // Last: it stops first, so no wake-up reaches a window that is going.
  Orvane::CWakeUpListener m_listener;
};

}  // namespace Scopewell
