/*
 * Drives the real Qt pages and dialogs over the scripted camera and checks what they write into
 * the mirror and which texts they show. Modal dialogs and message boxes are replaced by handlers
 * the cases set, so a click on a button runs a scripted dialog and returns. The language cases
 * write a temporary language file and build the same widgets once with it loaded and once without.
 * The loaded texts are shared by the process, so a widget has to be built after the file is
 * chosen.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <unistd.h>

#include "CFunctionsPageWidget.h"
#include "CPtzPageWidget.h"
#include "CRecordPagesWidgets.h"
#include "CServerPageWidget.h"
#include "CStreamPagesWidgets.h"
#include "CameraFixture.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "RecordPagesModel.h"

namespace CameraConfigTest {
namespace {

// A language file of this process's own in the temporary folder.
std::filesystem::path WriteLanguageFile(const std::string& strStem, const std::string& strText) {
  // The process id in the name keeps test processes that run at the same time from overwriting
  // each other's file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / (strStem + "-" + std::to_string(::getpid()) + ".xml");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the caller loads it.
  std::ofstream(file) << strText;
  return file;
}

// Loads the file, or with bLoaded false leaves the control without a language file.
bool UseLanguageFile(bool bLoaded, const std::filesystem::path& file) {
  if (!bLoaded) {
    NvrCommon::LanguageDoc::Unload();
    return true;
  }
  // This object goes away on return, yet widgets built afterwards find the texts: they are kept
  // outside it, and Unload needs no object either.
  NvrCommon::LanguageDoc document;
  return document.LoadFile(file.string());
}

using namespace CameraConfig;

// The HD network, sub-stream and device functions windows over a camera with groups 1 and 4.
class FunctionsWidgets : public CameraFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed.
    KestoTest::QtApplication();
    ResourceDistributeChannelMask() = -1;
  }
  void Open(int32_t nChannels = 1) {
    tagCameraDevice stDevice = CameraOfType(113);
    stDevice.nChannelCount = nChannels;
    OpenGroups(stDevice, {1, 4});
  }
  // Setting the index from code does not emit activated, which Qt sends for a user's choice. The
  // signal is therefore emitted by hand, after the index is set, so that the page stores the new
  // choice.
  static void Choose(QComboBox* pCombo, int nIndex) {
    pCombo->setCurrentIndex(nIndex);
    emit pCombo->activated(nIndex);
  }
  // Gives the live working copy and not a copy of it, so the cases can both check it and write to
  // it.
  std::vector<uint8_t>& Compress() { return mirror.Working(eBlock::eCompress); }
};

TEST_F(FunctionsWidgets, HdNetPageKeepsTheUserDefinedEntryAndTakesTheTypedRate) {
  // Two capability bits are set, and the resolution list gets two entries.
  Set32(blocks[eBlock::eCompress], CompressEntry(0) + CompressChannel::kHdNetResolutionCap, 0x2 | 0x8);
  Set32(blocks[eBlock::eCompress], Compress::kHdNet + StreamRecord::kBitrateH, 2048);
  Open();
  CHdNetPageWidget page(tabs);
  EXPECT_EQ(page.m_pBitrate->currentIndex(), 1);
  EXPECT_TRUE(page.m_pInput->isHidden());
  EXPECT_EQ(page.m_pResolution->count(), 2);
  // Entry 4 is the user-defined rate. Choosing it brings up the input button, which was hidden
  // while the stored 2,048 matched entry 1, and the list has to stay on this entry instead of
  // jumping back to a fixed rate.
  Choose(page.m_pBitrate, 4);
  EXPECT_EQ(page.m_pBitrate->currentIndex(), 4);
  ASSERT_FALSE(page.m_pInput->isHidden());
  std::vector<std::string> vecMessages;
  page.SetMessageHandler([&](const std::string& strText, const std::string&) { vecMessages.push_back(strText); });
  // Stands in for running the dialog modally. The first OK, with 5121, is refused with a message
  // and the dialog stays usable; the second, with 5000, is taken. One message and a stored 5000
  // prove both steps.
  page.SetDialogRunner([](QDialog& dialog) {
    auto& valueDlg = static_cast<CRecordUserValueDlg&>(dialog);
    valueDlg.m_pValue->setText(QStringLiteral("5121"));
    valueDlg.m_pOk->click();
    valueDlg.m_pValue->setText(QStringLiteral("5000"));
    valueDlg.m_pOk->click();
    return dialog.result();
  });
  page.m_pInput->click();
  EXPECT_EQ(vecMessages, (std::vector<std::string>{"IDS_RECORD_PARAM_ERROR_02"}));
  EXPECT_EQ(Get32(Compress(), Compress::kHdNet + StreamRecord::kBitrateH), 5000);
  Choose(page.m_pResolution, 1);
  EXPECT_EQ(Get32(Compress(), Compress::kHdNet + StreamRecord::kResolution), 1);
}

TEST_F(FunctionsWidgets, SubStreamPageHidesItsRowsWhenOff) {
  Open();
  {
    CSubStreamPageWidget page(tabs);
    EXPECT_TRUE(page.m_pBitrate->isHidden());
  }
  // Written straight into the working copy after the first page is gone; the second page reads it
  // when it is built.
  Set32(Compress(), CompressEntry(0) + CompressChannel::kSubStream + SubStream::kEnable, 1);
  CSubStreamPageWidget page(tabs);
  EXPECT_FALSE(page.m_pBitrate->isHidden());
  // Filling the lists must not count as a choice. If Refresh wrote anything back, merely showing
  // the page would leave the block changed.
  const std::vector<uint8_t> vecBefore = Compress();
  page.Refresh();
  EXPECT_EQ(Compress(), vecBefore);
  Choose(page.m_pBitrate, 5);
  Choose(page.m_pFrameRate, 4);
  EXPECT_EQ(Get32(Compress(), CompressEntry(0) + CompressChannel::kSubStream + SubStream::kBitrate), 512);
  // Row 4 is the full rate entry, stored as 255 and not as a number of frames taken from its text.
  EXPECT_EQ(Get32(Compress(), CompressEntry(0) + CompressChannel::kSubStream + SubStream::kFrameRate), 255);
}

// Goes from a click on a page's box to the block sent to the camera. The resource words are set
// before opening, and building the page is enough to apply the stored mask 0x1.
TEST_F(FunctionsWidgets, FunctionSwitchesAndTheDistributionDialog) {
  auto& vecCustom = blocks[eBlock::eCustom];
  Set32(vecCustom, Custom::kResourceValid, 1);
  Set32(vecCustom, Custom::kResourceMode, 1);
  Set32(vecCustom, Custom::kResourceMask, 0x1);
  Open(8);
  std::vector<uint32_t> vecRefresh;
  CFunctionsPageWidget page(tabs, [&](uint32_t dwMessage) { vecRefresh.push_back(dwMessage); });
  EXPECT_EQ(ResourceDistributeChannelMask(), 0x1);
  // The page is never shown, so isVisible would be false for every box; isHidden tells which ones
  // the page itself has hidden.
  EXPECT_FALSE(page.m_mapBoxes.at(657)->isHidden());
  EXPECT_TRUE(page.m_mapBoxes.at(654)->isHidden());
  page.m_mapBoxes.at(662)->click();
  EXPECT_EQ(vecRefresh, (std::vector<uint32_t>{20011}));
  EXPECT_EQ(Get32(mirror.Working(eBlock::eCustom), 80), 1);
  ASSERT_FALSE(page.m_pResource->isHidden());
  std::vector<QString> vecMessages;
  page.SetMessageHandler([&](const QString& strText, const std::string&) { vecMessages.push_back(strText); });
  bool bAsked = false;
  // The answer would be yes, but the mode stays at 1 in this case, so the question must not come
  // up at all.
  page.SetModeQuestion([&](const std::string&) { return bAsked = true; });
  page.SetDialogRunner([&](CResourceDistributeDlg& dialog) {
    EXPECT_EQ(dialog.m_pMode->currentIndex(), 1);
    EXPECT_TRUE(dialog.m_apBoxes[0]->isChecked());
    EXPECT_TRUE(dialog.m_apBoxes[8]->isHidden());
    dialog.m_apBoxes[1]->setChecked(true);
    dialog.m_apBoxes[2]->setChecked(true);
    dialog.OnOk();  // three channels, mode 1 of 8 allows two
    dialog.m_apBoxes[2]->setChecked(false);
    dialog.OnOk();
    return dialog.result();
  });
  page.m_pResource->click();
  ASSERT_EQ(vecMessages.size(), 1u);
  // The message names the limit, two channels. The first OK sent nothing, which the single set
  // command below confirms.
  EXPECT_TRUE(vecMessages[0].contains(QStringLiteral("2")));
  EXPECT_FALSE(bAsked);
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{134}));
  EXPECT_EQ(ResourceDistributeChannelMask(), 0x3);
}

// The stream and record pages' lists take the loaded language file's texts before their own
// tables, and those tables' texts where the file has none or no file is loaded.
TEST_F(FunctionsWidgets, TheStreamAndRecordListsTakeTheLanguageFilesTextsFirst) {
  Open();
  // The sub-stream is switched on so that its rate lists are in use when the page is built.
  Set32(Compress(), CompressEntry(0) + CompressChannel::kSubStream + SubStream::kEnable, 1);
  const std::filesystem::path file =
      WriteLanguageFile("streamtexts", "<ContentConfig><ModuleName name=\"ZEZezuvar\"><StringRS>"
                                       "<LanguageID id=\"IDS_RECORD_SUBSTREAM_PAGE_ZMLZL05\" memo=\"全帧率\"/>"
                                       "<LanguageID id=\"IDS_RECORD_SUBSTREAM_PAGE_ZMLWL01\" memo=\"32 кбит/с\"/>"
                                       "<LanguageID id=\"IDS_RECORD_BASE_PAGE_WZ_01\" memo=\"最高\"/>"
                                       "</StringRS></ModuleName></ContentConfig>");
  const struct {
    const char* pszKey;
    const char* pszWithFile;
    const char* pszWithout;
  } aCases[] = {
      {"IDS_RECORD_SUBSTREAM_PAGE_ZMLZL05", "全帧率", "Full rate"},      // the stream table's key
      {"IDS_RECORD_SUBSTREAM_PAGE_ZMLWL01", "32 кбит/с", "32 kbit/s"},
      {"IDS_RECORD_SUBSTREAM_PAGE_ZMLZL04", "15 fps", "15 fps"},         // not in the file
      {"IDS_RECORD_BASE_PAGE_WZ_01", "最高", "1 Highest"},              // the record table's key
      {"IDS_RECORD_BASE_PAGE_WZ_02", "2 Higher", "2 Higher"},
  };
  // The round without a file comes last and unloads the texts, so they do not stay loaded for
  // later cases.
  for (const bool bLoaded : {true, false}) {
    SCOPED_TRACE(bLoaded ? "file loaded" : "no file");
    ASSERT_TRUE(UseLanguageFile(bLoaded, file));
    CSubStreamPageWidget page(tabs);
    // Finds the text a key stands for on screen. The two digits that end a sub-stream key count
    // from 1 and list rows from 0, so the key ending in ZMLZL05 is row 4 of the frame rate list.
    // Other keys are looked up with RecordText.
    auto listText = [&page](const std::string& strKey) {
      for (QComboBox* pList : {page.m_pBitrate, page.m_pFrameRate}) {
        const std::string strPrefix = pList == page.m_pBitrate ? "IDS_RECORD_SUBSTREAM_PAGE_ZMLWL" : "IDS_RECORD_SUBSTREAM_PAGE_ZMLZL";
        if (strKey.rfind(strPrefix, 0) == 0) return pList->itemText(std::stoi(strKey.substr(strPrefix.size())) - 1);
      }
      return RecordText(strKey);
    };
    for (const auto& stCase : aCases) {
      EXPECT_EQ(listText(stCase.pszKey).toStdString(), bLoaded ? stCase.pszWithFile : stCase.pszWithout) << stCase.pszKey;
    }
  }
  std::filesystem::remove(file);
}

// The function switches take their texts from the language file's page block by control id; a
// switch the block does not name keeps its built-in text.
TEST_F(FunctionsWidgets, TheFunctionSwitchesTakeTheLanguageFilesPageTexts) {
  Open();
  const std::filesystem::path file =
      WriteLanguageFile("functiontexts", "<ContentConfig><ModuleName name=\"ZEZezuvar\"><StringRS></StringRS>"
                                         "<DialogRS name=\"IDD_DEVICE_CUSTOM_PAGE\" title=\"Функции\">"
                                         "<LanguageID did=\"657\" memo=\"Тревога по почте\"/>"
                                         "<LanguageID did=\"0662\" memo=\"Автообслуживание\"/>"
                                         "</DialogRS></ModuleName></ContentConfig>");
  const struct {
    int32_t nControl;
    const char* pszWithFile;
    const char* pszWithout;
  } aCases[] = {
      {657, "Тревога по почте", "E-Mail报警联动"},
      {662, "Автообслуживание", "自动维护配置"},  // the id written with a leading zero
      {659, "中心管理服务器配置", "中心管理服务器配置"},  // not in the block
  };
  for (const bool bLoaded : {true, false}) {
    SCOPED_TRACE(bLoaded ? "file loaded" : "no file");
    ASSERT_TRUE(UseLanguageFile(bLoaded, file));
    // Built anew in each round, after the language is chosen; the refresh messages do not matter
    // here and are dropped.
    CFunctionsPageWidget page(tabs, [](uint32_t) {});
    for (const auto& stCase : aCases) {
      // Stops the case with the control's id if the page has no such box; at() would otherwise
      // throw.
      ASSERT_NE(page.m_mapBoxes.count(stCase.nControl), 0u) << stCase.nControl;
      EXPECT_EQ(page.m_mapBoxes.at(stCase.nControl)->text().toStdString(), bLoaded ? stCase.pszWithFile : stCase.pszWithout)
          << stCase.nControl;
    }
  }
  std::filesystem::remove(file);
}


// The Global Eye, PTZ watch, custom watch period and resource distribution dialogs take their
// captions and their OK and Cancel texts from the language file's dialog blocks; without a file
// they keep the built-in Chinese captions. The storage server group has no control id and keeps
// its built-in text.
TEST_F(FunctionsWidgets, ThePlatformWatchAndResourceDialogsTakeTheirCaptionsFromTheLanguageFile) {
  Open();
  // Builds one dialog block with its title and the texts of controls 1 and 2, the OK and Cancel
  // buttons.
  const auto block = [](const char* pszName, const char* pszTitle) {
    return std::string("<DialogRS name=\"") + pszName + "\" title=\"" + pszTitle +
           "\"><LanguageID did=\"1\" memo=\"Принять\"/><LanguageID did=\"2\" memo=\"Отказ\"/></DialogRS>";
  };
  const std::filesystem::path file = WriteLanguageFile(
      "dialogcaptions", "<ContentConfig><ModuleName name=\"ZEZezuvar\"><StringRS></StringRS>" +
                            block("IDD_VEDO_DLG", "Глобальный глаз") + block("IDD_PTZACTION", "Дежурство PTZ") +
                            block("IDD_PTZACTION_CYCLE", "Период дежурства") +
                            block("IDD_RECORDSCHEDULE", "Распределение ресурсов") + "</ModuleName></ContentConfig>");
  struct tagCase {
    // A function and not a finished dialog, because the captions are taken at construction: each
    // round has to build its dialogs after the language is chosen.
    std::function<std::unique_ptr<QDialog>()> fnMake;
    const char* pszWithFile;
    const char* pszWithout;
  };
  const tagCase aCases[] = {
      {[this] { return std::make_unique<CVedoDlg>(mirror, nullptr, view); }, "Глобальный глаз", "全球眼"},
      {[this] { return std::make_unique<CPtzActionDlg>(tabs, 0, nullptr); }, "Дежурство PTZ", "云台守望"},
      {[this] { return std::make_unique<CPtzCycleDlg>(600, view, nullptr); }, "Период дежурства", "守望周期自定义"},
      {[this] {
         // The dialog is never run here, so its message handler does nothing and its mode question
         // answers no.
         return std::make_unique<CResourceDistributeDlg>(
             tabs, [](const QString&, const std::string&) {}, [](const std::string&) { return false; });
       },
       "Распределение ресурсов", "资源分配模式设定"},
  };
  for (const bool bLoaded : {true, false}) {
    SCOPED_TRACE(bLoaded ? "file loaded" : "no file");
    ASSERT_TRUE(UseLanguageFile(bLoaded, file));
    for (const tagCase& stCase : aCases) {
      const std::unique_ptr<QDialog> pDialog = stCase.fnMake();
      SCOPED_TRACE(stCase.pszWithout);
      EXPECT_EQ(pDialog->windowTitle().toStdString(), bLoaded ? stCase.pszWithFile : stCase.pszWithout);
      QStringList listButtons;
      for (QPushButton* pButton : pDialog->findChildren<QPushButton*>()) listButtons << pButton->text();
      // Without a file just the titles are compared, as the table holds no built-in button texts.
      if (bLoaded) {
        EXPECT_TRUE(listButtons.contains(QString::fromUtf8("Принять")) && listButtons.contains(QString::fromUtf8("Отказ")))
            << listButtons.join(",").toStdString();
      }
    }
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace CameraConfigTest
