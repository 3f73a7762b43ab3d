/*
 * Gives the pages their texts, labelled controls, device access and prompts. Text look-ups go
 * through LanguageText, and control ids are set on labels and buttons so that ApplyPageTexts can
 * reach them later. The prompts live in one process-wide record of functions that starts with the
 * real boxes and choosers and can be changed member by member.
 */
#include "PageSupport.h"

#include <QDateTime>
#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "ActiveDeviceContext.h"
#include "CWidgetTextTarget.h"
#include "ConfigText.h"
#include "ControlUtilities.h"
#include "LanguageDoc.h"
#include "UserRights.h"

namespace NvrConfig {

namespace {

// Builds a full set, so no member is empty until someone clears it. For fnAsk and fnTell the key
// itself is the default, so a missing text still shows something in the box.
tagPagePrompts DefaultPrompts() {
  tagPagePrompts stPrompts;
  stPrompts.fnAsk = [](QWidget* pOwner, const char* pszKey) {
    return NvrCommon::AskQuestion(pOwner, PageText(NvrCommon::kPromptCaptionKey, "Prompt"), PageText(pszKey, pszKey));
  };
  stPrompts.fnTell = [](QWidget* pOwner, const char* pszKey) {
    QMessageBox::information(pOwner, PageText(NvrCommon::kPromptCaptionKey, "Prompt"), PageText(pszKey, pszKey));
  };
  stPrompts.fnTellText = [](QWidget* pOwner, const QString& strText) {
    QMessageBox::information(pOwner, QString(), strText);
  };
  stPrompts.fnSavePath = [](QWidget* pOwner, const QString& strName, const QString& strFilter) {
    return QFileDialog::getSaveFileName(pOwner, QString(), strName, strFilter);
  };
  stPrompts.fnOpenPath = [](QWidget* pOwner, const QString& strFilter) {
    return QFileDialog::getOpenFileName(pOwner, QString(), QString(), strFilter);
  };
  stPrompts.fnFolder = [](QWidget* pOwner) {
    return QFileDialog::getExistingDirectory(pOwner, QString::fromStdString(NvrCommon::LoadResString(4211)));
  };
  // The right is asked at each call, so the answer follows the current state of UserRights.
  stPrompts.fnHasRight = [](int32_t nRight) { return NvrCommon::UserRights::Instance().HasRight(nRight, 0, false); };
  return stPrompts;
}

}  // namespace

std::string RawText(const char* pszKey) { return LanguageText(pszKey, QString()).toStdString(); }

QString PageText(const char* pszKey, const char* pszDefault) { return LanguageText(pszKey, QString::fromUtf8(pszDefault)); }

// Scans once from left to right: "%d of %s %%" with "3" and "a" gives "3 of a %". Inserted
// arguments are not scanned again, so a percent sign inside one stays as it is.
QString FormatText(const QString& strFormat, std::initializer_list<QString> arguments) {
  QString strOut;
  auto it = arguments.begin();
  for (int i = 0; i < strFormat.size(); ++i) {
    const QChar c = strFormat[i];
    if (c == u'%' && i + 1 < strFormat.size()) {
      const QChar next = strFormat[i + 1];
      if (next == u'%') {
        strOut += u'%';
        ++i;
        continue;
      }
      if (next == u's' || next == u'd' || next == u'u') {
        // With the arguments used up, the placeholder is dropped and nothing is put in its place;
        // surplus arguments are ignored.
        if (it != arguments.end()) strOut += *it++;
        ++i;
        continue;
      }
    }
    // Other characters are copied, including a percent sign at the end or before an unread
    // conversion: "%5d" stays "%5d" and takes no argument.
    strOut += c;
  }
  return strOut;
}

void ApplyPageTexts(QWidget* pPage, const char* pszDialogKey) {
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, pszDialogKey, pPage);
}

QLabel* IdLabel(QWidget* pParent, int32_t nControlId, const char* pszText) {
  auto* pLabel = new QLabel(QString::fromUtf8(pszText), pParent);
  NvrCommon::SetControlId(pLabel, nControlId);
  return pLabel;
}

std::vector<QPushButton*> AddButtonRow(QWidget* pPage, QBoxLayout* pLayout,
                                       std::initializer_list<std::pair<int32_t, const char*>> buttons) {
  auto* pRow = new QHBoxLayout;
  // The stretch comes before the buttons and takes the spare width, which pushes them to the
  // right.
  pRow->addStretch();
  std::vector<QPushButton*> vecButtons;
  for (const auto& [nId, pszText] : buttons) {
    auto* pButton = new QPushButton(QString::fromUtf8(pszText), pPage);
    NvrCommon::SetControlId(pButton, nId);
    pRow->addWidget(pButton);
    vecButtons.push_back(pButton);
  }
  pLayout->addLayout(pRow);
  return vecButtons;
}

tagLocalTime PcLocalTime() {
  // The clock is read once, so date and time belong to the same moment even around midnight.
  const QDateTime now = QDateTime::currentDateTime();
  return {now.date().year(), now.date().month(), now.date().day(),
          now.time().hour(), now.time().minute(), now.time().second()};
}

NCL::ICiu& PageCiu() { return NCL::Ciu(); }
// Read from the active device context at each call, so no copy of the handle is kept here.
int32_t PageUser() { return NvrCommon::ActiveDeviceContext().nLoginHandle; }

// Returns the record itself, not a copy: a member replaced through it stays in force for all pages
// until ResetPagePrompts.
tagPagePrompts& PagePrompts() {
  static tagPagePrompts s_stPrompts = DefaultPrompts();
  return s_stPrompts;
}

// Assigns into the same record, so references taken from PagePrompts earlier stay valid and see
// the defaults.
void ResetPagePrompts() { PagePrompts() = DefaultPrompts(); }

}  // namespace NvrConfig
