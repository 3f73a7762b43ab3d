#pragma once

// The window kit: what the suite's windows and dialogs take from the platform's window system,
// over Qt Widgets. Control ids are widget properties, so that language tables can set texts by id
// and tests can find controls; work for the UI thread runs there as a queued call; dialog units
// become pixels by the dialog's font; language rows, opacity and the display scale.
//
// A control id is an int kept in the widget's (or the action's) property "controlId", so that a
// language table can address a dialog's controls and a menu's items by the numbers its rows
// carry. FindControl searches a window and everything in it; FindChildControl walks only the
// direct children in their stacking order (first created first) and answers the first one with
// the id, as the platform's dialogs apply their language rows.

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPushButton;
class QScreen;

namespace WindowKit {

inline constexpr const char* kControlIdProperty = "controlId";

// The message numbers of the platform's user range and its command message.
inline constexpr uint32_t kUserMessage = 0x0400;
inline constexpr uint32_t kCommandMessage = 0x0111;

// Whether the process is a Qt widget application (its UI thread exists).
bool HasUiThread();

// Runs the work on the UI thread and waits for it: at once on the UI thread itself, else as a
// queued call (the UI thread must be running its event loop). False, without running it, when
// there is no UI thread.
bool RunOnUiThread(const std::function<void()>& work);

void SetControlId(QObject* pObject, int32_t nId);
// The id of a widget or action; 0 when it has none.
int32_t ControlId(const QObject* pObject);
// The widget with the control id among the root and its children (at any depth), or null.
QWidget* FindControl(const QWidget* pRoot, int32_t nId);
// The first direct child widget of the window with the id, or null.
QWidget* FindChildControl(const QWidget* pWindow, int32_t nId);

// A size in dialog units in pixels for the widget's font: a horizontal unit is a quarter of the
// average character width, a vertical one an eighth of the character height.
QSize DialogUnitsToPixels(const QWidget* pWidget, int nWidthUnits, int nHeightUnits);
// Sets the text of a control: buttons, labels, line edits and group boxes take it as their text,
// any other widget as its window title.
void SetControlText(QWidget* pControl, const QString& strText);

// Applies a language table's dialog rows: the window title, then each row's text to the first
// direct child with the row's id (rows whose id names no child change nothing).
void ApplyDialogTexts(QWidget* pDialog, const std::string& strTitle,
                      const std::vector<std::pair<int32_t, std::string>>& vecControls);

// One row of a menu table: by command id (searched in the sub-menus too), or, with command id 0,
// the item at position nPosition of the sub-menu at position nSubMenu.
struct MenuRow {
  int32_t nCommandId = 0;
  int32_t nSubMenu = 0;
  int32_t nPosition = 0;
  std::string strText;
};
// The action carrying the command id in the menu or its sub-menus, or null.
QAction* FindMenuCommand(const QMenu* pMenu, int32_t nCommandId);
QAction* AddMenuCommand(QMenu* pMenu, int32_t nCommandId, const QString& strText);
void ApplyMenuTexts(QMenu* pMenu, const std::vector<MenuRow>& vecRows);

// Qt's standard buttons (QMessageBox::Ok, QDialogButtonBox::Cancel and the others) in the
// session's language. Qt gives them its own English texts ("OK", "Cancel", "&Yes", ...); the kit
// answers those texts, by a translator it installs on the application, with the running module's
// language file rows of the keys that the suite's language files carry for them (IDS_OK,
// IDS_CANCEL, IDS_YES, IDS_NO, IDS_CLOSE, IDS_APPLY). A module hands over its lookup of a key
// once, where it loads its language file; a key that the lookup answers with an empty text keeps
// Qt's. Message boxes and button boxes made before take the new texts too (the application's
// language change). The lookup runs on the UI thread. An empty lookup hands the texts back to Qt.
using LanguageStringLookup = std::function<std::string(const std::string& strKey)>;
void SetStandardButtonTexts(LanguageStringLookup fnLookup);
// The language file key of a standard button (a QDialogButtonBox::StandardButton, whose values
// QMessageBox's equal), or null for one that the files carry no key for.
const char* StandardButtonKey(int nStandardButton);
// Qt's own English text of a standard button that has a key, without its '&' ("Yes"), else empty.
QString QtStandardButtonText(int nStandardButton);
// The session's text of a standard button by the lookup handed over; empty when it has none.
QString StandardButtonText(int nStandardButton);

// Window opacity 0 (transparent) to 255 (opaque), as layered windows take it.
void SetOpacity(QWidget* pWindow, int32_t nAlpha);
int32_t Opacity(const QWidget* pWindow);

// The chrome's small text font: a sans-serif face of that pixel height, condensed so that a
// character is about half as wide as it is high (the 12 x 6 font the layouts' widths assume).
QFont ChromeFont(int32_t nPixelHeight, bool bBold = false);

// The width a push button needs to show the text (and its picture) inside the style's button
// margin and frame, without the least width that some styles give every captioned button: a
// narrower button's caption touches the frame and its last letters go under it.
int CaptionWidth(const QPushButton& button, const QString& strText);

// Logical pixels per inch of the screen divided by 96 (1.0 without a screen). Layouts are
// computed in Qt's device-independent pixels, so the scaled-coordinates rules stay off.
double DpiScale(const QScreen* pScreen);
inline constexpr bool kScaledCoordinates = false;

// A text that a widget draws itself, where no label or button of its own shows it: the text, the
// font it is drawn in and the room, in the coordinates of the widget it is drawn on, that it is
// drawn into in one line (what runs past the room is cut or elided).
struct tagDrawnText {
  QString strText;
  QFont font;
  QRect rectRoom;
};
// A widget that draws texts of its own lists them, so that what reads a window's texts (the
// language checks) finds and measures them as it does a label's.
class IDrawnTexts {
 public:
  virtual ~IDrawnTexts() = default;
  // The texts as the widget draws them now, the ones scrolled out of sight left out.
  virtual std::vector<tagDrawnText> DrawnTexts() const = 0;
};

}  // namespace WindowKit
