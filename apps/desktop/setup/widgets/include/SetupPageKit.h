#pragma once

// What the record plan and linkage pages and editors share: the skinned command buttons, the
// check-box list, the window tree with check boxes over a CWindowChoice, and the legend swatch.

#include <QCheckBox>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "CImageButton.h"
#include "CWindowChoice.h"
#include "SetupServices.h"

namespace OrvaneSetup {

// A skinned button (config/bmp/mouse_1..3.bmp) with a caption from the language table.
WindowKit::CImageButton* SkinButton(QWidget* pParent, const SetupServices& services, int32_t nId,
                                    const char* pszTextId, const QRect& rect);

// The command row of the plan and linkage pages: Edit (1067), Delete (1095), Start (1096), Stop
// (1006) and the select-all box (1097, its state to fnSelectAll). Start and Stop show the
// message their command returns; every command but Edit and Delete is followed by fnRefill.
struct PageCommands {
  std::function<void()> fnEdit;
  std::function<void()> fnDelete;
  std::function<std::string()> fnStart;
  std::function<std::string()> fnStop;
  std::function<void(bool)> fnSelectAll;
  std::function<void()> fnRefill;
};
QCheckBox* CommandRow(QWidget* pPage, const SetupServices& services, const PageCommands& commands);

// A list with a check box on each row, full-row selection and grid lines.
QTreeWidget* CheckList(QWidget* pParent, int32_t nId, const QStringList& listHeaders,
                       const std::vector<int>& vecWidths);
// The ticks of a check list's rows, in row order, to a handler (row, ticked).
void OnRowTicked(QTreeWidget* pList, QObject* pContext,
                 std::function<void(std::size_t nRow, bool bTicked)> fnTicked);

// The window tree (a root "all devices" over one entry a window) kept in step with a
// CWindowChoice: clicks on boxes and texts go to the choice, the boxes show its state.
class CWindowTree : public QTreeWidget {
 public:
  CWindowTree(QWidget* pParent, int32_t nId, const QString& strRoot, CWindowChoice& choice);
  // The entries afresh from the choice.
  void Rebuild();
  // The boxes from the choice.
  void ShowChoice();

 private:
  CWindowChoice& m_choice;
  QString m_strRoot;
  bool m_bBoxToggled = false;
};

// A legend: a cell's colour with a frame, thicker when it is the pen; presses call fnPressed.
class CLegendSwatch : public QWidget {
 public:
  CLegendSwatch(QWidget* pParent, int32_t nId, const QColor& colour);
  void SetSelected(bool bSelected);
  bool Selected() const { return m_bSelected; }
  std::function<void()> fnPressed;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;

 private:
  QColor m_colour;
  bool m_bSelected = false;
};

}  // namespace OrvaneSetup
