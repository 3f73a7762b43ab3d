/*
 * Two QWidget pages, each owning its model by value and keeping a reference to the CCameraTabModel
 * it was built with. The controls are public, so code outside the class can reach them, while
 * Model() exposes the state behind them.
 */
#pragma once

// The users group's pages (user accounts 407, online users 6620) with the user, rights and
// answer-IP dialogs: thin windows over UserPagesModel.h.

#include <QWidget>

#include <functional>
#include <memory>

#include "UserPagesModel.h"

class QCheckBox;
class QPushButton;
class QTableWidget;
class QTimer;

namespace CameraConfig {

class CUserPageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CUserPageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  int32_t SelectedRecord() const;
  // The reference points into this widget and ends with it, so a caller must not keep it longer.
  CUserPageModel& Model() { return m_model; }

  QTableWidget* m_pList = nullptr;   // 665
  QPushButton* m_pAdd = nullptr;     // 666
  QPushButton* m_pDelete = nullptr;  // 667
  QPushButton* m_pEdit = nullptr;    // 668
  QPushButton* m_pRights = nullptr;  // 669

 private:
  void UpdateButtons();
  void RunUserDialog(int32_t nRecord);
  // Held by reference, not owned: the tab model must outlive the page.
  CCameraTabModel& m_tabs;
  CUserPageModel m_model;
};

class COnlineUsersWidget : public QWidget {
  Q_OBJECT

 public:
  explicit COnlineUsersWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  void PollTick();
  COnlineUsersModel& Model() { return m_model; }

  QTableWidget* m_pList = nullptr;        // 7113
  QPushButton* m_pDisconnect = nullptr;   // 1
  QPushButton* m_pIpManagement = nullptr;  // 2
  QCheckBox* m_pRestriction = nullptr;    // 294

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;

 private:
  CCameraTabModel& m_tabs;
  COnlineUsersModel m_model;
  QTimer* m_pTimer = nullptr;
};

}  // namespace CameraConfig
