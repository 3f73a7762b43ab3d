#pragma once

// The device functions page (370) and the codec resource distribution dialog (327): thin windows
// over FunctionsPageModel.h. A switch clicked stores its word and hands the refresh message to
// the dialog's tab control.

#include <QDialog>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

#include "FunctionsPageModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace CameraConfig {

class CResourceDistributeDlg : public QDialog {
  Q_OBJECT

 public:
  using FnMessage = std::function<void(const QString& strText, const std::string& strCaptionKey)>;
  using FnAsk = std::function<bool(const std::string& strTextKey)>;
  CResourceDistributeDlg(CCameraTabModel& tabs, FnMessage fnMessage, FnAsk fnAsk, QWidget* pParent = nullptr);
  void OnOk();

  QComboBox* m_pMode = nullptr;   // 7090
  QCheckBox* m_apBoxes[16] = {};  // 7091..7106
  QLabel* m_pNote = nullptr;      // 7107

 private:
  void ShowMode(int32_t nMode);
  CResourceDistributeModel m_model;
  FnMessage m_fnMessage;
  FnAsk m_fnAsk;
};

class CFunctionsPageWidget : public QWidget {
  Q_OBJECT

 public:
  using FnRefresh = std::function<void(uint32_t dwMessage)>;
  CFunctionsPageWidget(CCameraTabModel& tabs, FnRefresh fnRefresh, QWidget* pParent = nullptr);
  void Refresh();
  // The storage question (string 4694) and how the distribution dialog runs (tests answer).
  void SetQuestion(std::function<bool()> fn) { m_fnAskStorage = std::move(fn); }
  void SetDialogRunner(std::function<int(CResourceDistributeDlg&)> fn) { m_fnRun = std::move(fn); }
  void SetMessageHandler(CResourceDistributeDlg::FnMessage fn) { m_fnMessage = std::move(fn); }
  void SetModeQuestion(CResourceDistributeDlg::FnAsk fn) { m_fnAskMode = std::move(fn); }

  std::map<int32_t, QCheckBox*> m_mapBoxes;  // by control id
  QPushButton* m_pResource = nullptr;         // 7089

 private:
  CCameraTabModel& m_tabs;
  CFunctionsPageModel m_model;
  FnRefresh m_fnRefresh;
  std::function<bool()> m_fnAskStorage;
  std::function<int(CResourceDistributeDlg&)> m_fnRun;
  CResourceDistributeDlg::FnMessage m_fnMessage;
  CResourceDistributeDlg::FnAsk m_fnAskMode;
};

}  // namespace CameraConfig
