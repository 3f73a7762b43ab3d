#pragma once

// Test support: every text a window shows, judged against the session's language.
//
// CollectTexts walks a window and everything in it that is visible to it: the window title,
// labels, buttons, group box titles, combo box items, list, tree and table items and headers,
// tab names, tooltips, and the actions of its menus (the menu bar's, the context menus', and
// those of the buttons' drop-down menus). CTextCheck judges each text: in an English session a
// text with Chinese, Japanese, Korean or Cyrillic characters fails, in a Russian one a text with
// CJK characters, in a Chinese one a text with Cyrillic characters. Where a control carries its
// control id (the window kit's "controlId" property) below a window that names its language
// dialog (the "languageDialog" property, set where a dialog's texts are applied), and the
// language file has a text for that dialog and id, the shown text must equal it. A visible label
// or text button whose text is wider than its room (ClippedTexts) fails too, and so does a control
// that lies partly outside its window (ControlsOutsideTheWindow), and a standard button of a
// message box or button box that does not show the session's word (StandardButtonsOutOfTheSession);
// where a check asks for it, so do header and row texts cut by their section or cell
// (ClippedItemTexts).
//
// VisitModals runs an action and hands every modal window that it opens (dialogs, message boxes,
// popup menus), and every new top-level window it shows, to a visitor before it closes it, so
// that a check can open a program's dialogs through its own buttons without a modal loop of its
// own. ClickEveryButton clicks a window's push buttons one after another under VisitModals, with
// a row of each list chosen, and then opens each list's first row as a double click does.
//
// With KESTO_WINDOW_SHOTS naming a folder (by hand, under a virtual display), CTextCheck also
// saves a picture of each window it judges there, once per place, title and class, and lists it in
// the folder's index.txt: "program-script | where | title (class) | width x height -> file".
//
// The controls' checks share their sessions (kControlSessions, SessionTestName) and their lookup
// of a dialog's row in the language file (RowLookup).

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

namespace WindowKitTest {

// The property that names the language dialog whose rows a window's controls take.
inline constexpr const char* kLanguageDialogProperty = "languageDialog";
// The property (true) of a control whose text tells a state from other rows of the language file
// (a lock button that says whether the picture shown is locked): its text is judged for its
// language, not against its own row.
inline constexpr const char* kStateTextProperty = "stateText";

enum class eSessionScript { eEnglish, eRussian, eChinese };

// A session of a check: the language folder whose file it loads and the script its texts are in.
struct tagLanguageSession {
  const char* pszFolder;
  eSessionScript script;
};
std::ostream& operator<<(std::ostream& os, const tagLanguageSession& stSession);

// The sessions of the controls' checks: their English and their Russian language folder.
inline constexpr tagLanguageSession kControlSessions[] = {{"Config_EN", eSessionScript::eEnglish},
                                                          {"Config_RU", eSessionScript::eRussian}};

// A session's name in a test's name: its folder's name after the last '_' ("EN", "RU").
std::string SessionName(const tagLanguageSession& stSession);
struct SessionTestName {
  template <class TParamInfo>
  std::string operator()(const TParamInfo& info) const {
    return SessionName(info.param);
  }
};

struct tagShownText {
  QString strWindow;  // the window's title and class
  QString strWidget;  // the widget's control id, object name or class
  QString strKind;    // "title", "text", "item", "tab", "tooltip", "menu", "header"
  QString strText;
  int32_t nControlId = 0;
  QString strDialogKey;  // the language dialog of the nearest window that names one
};

// Every visible text of the window (see above); with bHidden also those of the widgets hidden now
// (they show in another state of the window's options). Qt's own file, colour and font choosers
// are left out: their texts are the platform's.
std::vector<tagShownText> CollectTexts(const QWidget& window, bool bHidden = false);

// The labels and text buttons of the window (visible ones) whose text is wider than the room they
// were given, so that part of it is cut off: one line each, widget and text. Labels that wrap are
// left out. The window kit's picture buttons are measured in the font they draw their caption in,
// placed as the character-width rule places it: a caption that runs past the button's edge is cut.
QStringList ClippedTexts(const QWidget& window);

// The header sections and the rows of the window's lists, trees and tables (visible ones) whose
// text, with its picture and check box, is wider than its section or cell, so that the view draws
// it elided or cut: one line each, view, place and text. A view that wraps its texts is left out;
// of a long view the first rows are read (as CollectTexts does), of a tree the expanded branches.
QStringList ClippedItemTexts(const QWidget& window);

// Beyond ClippedTexts, the visible texts that a user sees cut although they lie inside their
// widget's box: the push buttons whose caption has less room than the style gives a caption (its
// button margin and frame), so that it touches the frame and its last letters go under it, and the
// labels that wrap whose longest word is wider than the label or whose lines are taller than it,
// and the texts that a widget draws itself (WindowKit::IDrawnTexts) wider than the room it draws
// them in. One line each, widget and text.
QStringList CrampedTexts(const QWidget& window);

// The visible buttons, labels and drop-down lists of the window that lie partly outside it (not
// counting those inside a scrolled area): one line each, widget and place.
QStringList ControlsOutsideTheWindow(const QWidget& window);

// The standard buttons (OK, Cancel, Yes, No, Close, Apply) of the window's button boxes and
// message boxes (visible ones) that do not show the session's word: one whose text differs from
// the word of the language rows handed to the kit (WindowKit::SetStandardButtonTexts), and, where
// no rows give one, in a Russian or Chinese session one that shows Qt's own English text. One line
// each, button and text.
QStringList StandardButtonsOutOfTheSession(const QWidget& window, eSessionScript script);

// The shown texts of the window that are the tail of a sentence shown alone: they begin with the
// punctuation that joins them to a part before them (": ..."), or with a space and a small letter
// (" has no source ..."), the part before them left empty or out. One line each.
QStringList SentenceTails(const QWidget& window, bool bHidden);

// The visible drop-down lists of the window that hold no entry at all (a list a user opens to
// choose from and finds nothing in), editable ones excepted. One line each.
QStringList EmptyLists(const QWidget& window);

// Whether the text holds a character of a script that the session's language does not use.
bool IsForeignText(eSessionScript script, const QString& strText);

// The language file's text of a dialog's control, or none.
using EntryLookup = std::function<std::optional<QString>(const QString& strDialogKey, int32_t nControlId)>;

// The lookup over a language document whose dialogs come as a rows object (Texts(): control id to
// UTF-8 text): fnApply(strDialogKey, rows) fills the rows of a dialog and answers whether the
// file has it.
template <class TDialogRows, class FnApply>
EntryLookup RowLookup(FnApply fnApply) {
  return [fnApply](const QString& strDialogKey, int32_t nControlId) -> std::optional<QString> {
    TDialogRows stDialog;
    if (!fnApply(strDialogKey.toStdString(), stDialog)) return std::nullopt;
    const auto it = stDialog.Texts().find(nControlId);
    if (it == stDialog.Texts().end()) return std::nullopt;
    return QString::fromStdString(it->second);
  };
}

// Every text of a language file (the "memo" and "title" attributes of its rows), as shown: with
// the mnemonic '&' taken out.
QStringList LanguageFileTexts(const QString& strPath);

class CTextCheck {
 public:
  CTextCheck(eSessionScript script, EntryLookup fnEntry);
  // Whether the windows' hidden widgets are judged too (CollectTexts).
  void SetJudgeHidden(bool bHidden) { m_bHidden = bHidden; }
  bool JudgesHidden() const { return m_bHidden; }
  // Whether header and row texts cut by their section or cell fail too (ClippedItemTexts). Off
  // unless set, or unless KESTO_TEXT_CHECK_ITEMS is set (by hand, to list them for any check).
  void SetJudgeItemTexts(bool bOn) { m_bItems = bOn; }
  // Whether captions that touch their button's frame, wrapping labels cut at their edge or
  // bottom and drawn texts cut by their room fail too (CrampedTexts). Off unless set.
  void SetJudgeCrampedTexts(bool bOn) { m_bCramped = bOn; }

  // Texts of another language's file: a shown text that is one of them, and not one of the
  // session's own file (setOwn), fails as left untranslated (an English caption in a Russian
  // session, in the same script as the session's names and numbers).
  void SetOtherLanguageTexts(const QStringList& listOther, const QStringList& listOwn);
  // Whether, in a session whose script is not the Latin one, a text with a word of Latin letters
  // with three small letters in a row ("Panel", not "PTZ" or "UPnP") fails as left in English; a
  // text with a name of listAllowed (the device's or the user's names, which are their data), or
  // a part of one, a path or a font's family passes.
  void SetLatinWordsForeign(bool bOn, const QStringList& listAllowed = {});

  // Judges every text of the window; strWhere says how it was opened.
  void CheckWindow(const QWidget& window, const QString& strWhere);
  // Judges one text that went elsewhere (a message box hook, a log line).
  void CheckText(const QString& strWhere, const QString& strText);

  // One line per failing text: where, window, widget and text.
  const QStringList& Failures() const { return m_listFailures; }
  // The titles of the windows checked, so that a test can see that it reached them.
  const QStringList& WindowsChecked() const { return m_listWindows; }

 private:
  eSessionScript m_script;
  EntryLookup m_fnEntry;
  bool m_bHidden = false;
  bool m_bItems = false;
  bool m_bCramped = false;
  QStringList m_listFailures;
  QStringList m_listWindows;
  QSet<QString> m_setUntranslated;
  bool m_bLatinWords = false;
  QStringList m_listLatinAllowed;
};

// Runs the action; every modal window that opens meanwhile, also one that opens inside a visit,
// and every top-level window that became visible, goes to the visitor and is then closed
// (rejected: a question answers its escape button). The visitor may call VisitModals again.
void VisitModals(const std::function<void()>& fnAct, const std::function<void(QWidget& window)>& fnVisit);

// For every visible drop-down list of the window with two to four entries (a disabled one is
// enabled for the choice), and every entry but the one chosen: chooses it as the user would, runs
// fnEach (a click walk of the window, for the dialogs that the choice leads to), and chooses the
// first entry again. Modal windows that
// a choice opens go to the visitor as in VisitModals.
void ForEachChoice(QWidget& window, const std::function<void(QWidget& window)>& fnVisit,
                   const std::function<void()>& fnEach);

// Clicks every push, tool or picture button of the window (every button but the check boxes and
// radio buttons) that does not toggle and does not lie in a dialog button box (those end the
// dialog), in creation order, each under VisitModals; stops when the window has been closed. A
// hidden or disabled button is clicked too (a disabled one is enabled for its click), so that the
// dialog behind it opens whatever state the window's options are in. The work that a click posts
// runs before the next click. A button for which fnSkip answers true is left alone (one that ends
// the session whose windows are walked). Before the clicks each list, tree or table with rows and
// none chosen gets its first row chosen, as a user chooses the entry that a button works on; after
// them the first row of each is opened as a double click opens it (the dialogs that a list opens
// that way).
void ClickEveryButton(QWidget& window, const std::function<void(QWidget& window)>& fnVisit,
                      const std::function<bool(const QAbstractButton& button)>& fnSkip = {});

// Shows every page of a window as a user steps through them: each button for which fnIsPageButton
// answers true (a column of group buttons that choose the tabs shown) is clicked in creation
// order, and after each (and once before them) every tab of each visible tab bar of the window is
// chosen in turn; fnEach runs on each page shown, with the tab's text. Pages that a window builds
// on first showing are built that way, so that a check judges them (hidden ones too) and clicks
// their buttons. Modal windows that this opens go to the visitor as in VisitModals.
void ShowEveryPage(QWidget& window, const std::function<void(QWidget& window)>& fnVisit,
                   const std::function<bool(const QAbstractButton& button)>& fnIsPageButton,
                   const std::function<void(const QString& strPage)>& fnEach);

// Clicks the button as ClickEveryButton does, with every question that the click leads to (a
// message box with a Yes and a No, or an OK and a Cancel) answered Yes instead of No, so that a
// walk reaches the windows that follow a confirmation.
void ClickAnsweringYes(QAbstractButton& button, const std::function<void(QWidget& window)>& fnVisit);
// Whether ClickEveryButton makes a click that asked a question (answered No) once more with the
// answer Yes (ClickAnsweringYes). Off unless set; a check sets it for its walk.
void SetQuestionsAnsweredBothWays(bool bOn);

// Turns on the options that show a window's further controls, as a user would before opening the
// dialogs behind them: every visible, enabled check box that is unchecked is clicked. Modal
// windows that this opens go to the visitor as in VisitModals.
void SwitchEverythingOn(QWidget& window, const std::function<void(QWidget& window)>& fnVisit);

}  // namespace WindowKitTest
