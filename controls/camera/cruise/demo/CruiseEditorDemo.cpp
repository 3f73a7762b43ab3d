// The cruise editor over a command log (each command the camera would get is printed), for looking
// at the window: cruiseeditordemo [--points N] [--screenshot FILE] (with a file it saves a picture
// of the window once it is shown and quits). With --editing it shows instead an editable grid of
// every cell type with the second row open in its editors.

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

#include "CGridCtrlWidget.h"
#include "CPtzCruiseDlg.h"

namespace {

int ShowEditingGrid(const std::string& strScreenshot) {
  using namespace CameraGrid;
  CGridCtrlWidget widget;
  CGridCtrl& grid = widget.Grid();
  grid.StyleFlags() |= GRID_ALLOWADDDELETE;
  grid.AddColumn("Name", 110, eCellText, 0, VT_BSTR);
  grid.AddColumn("Price", 80, eCellText, 2, VT_R8);
  grid.AddColumn("Kind", 90, eCellDropdownList, 0, VT_I4);
  grid.AddColumn("Word", 90, eCellDropdown, 0, VT_BSTR);
  grid.AddColumn("Day", 100, eCellDate, 1, VT_DATE);
  grid.AddColumn("At", 90, eCellTime, 1, VT_DATE);
  grid.AddColumnEntry(2, CGridValue::Integer(1), CGridValue::Text("one"));
  grid.AddColumnEntry(2, CGridValue::Integer(2), CGridValue::Text("two"));
  grid.AddColumnEntry(3, CGridValue::Text("abcd"), CGridValue::Text("abcd"));
  for (int i = 0; i < 6; ++i) {
    const int32_t nRow = grid.AddRow();
    grid.SetItem(nRow, 0, CGridValue::Text("A rather long name " + std::to_string(i)));
    grid.SetItem(nRow, 1, CGridValue::Double(1234.5 * i));
    grid.SetItem(nRow, 2, CGridValue::Integer(i % 3 + 1));
    grid.SetItem(nRow, 3, CGridValue::Text("abcd"));
    grid.SetItem(nRow, 4, CGridValue::Text("2026-12-" + std::to_string(10 + i) + " 08:30:00"));
    grid.SetItem(nRow, 5, CGridValue::Text("2026-12-16 0" + std::to_string(i) + ":15:30"));
  }
  widget.resize(620, 200);
  widget.show();
  grid.SelectRow(3);
  grid.BeginEdit(1, 0);
  if (!strScreenshot.empty()) {
    QTimer::singleShot(500, &widget, [&] {
      widget.grab().save(QString::fromStdString(strScreenshot));
      QApplication::quit();
    });
  }
  return QApplication::exec();
}

}  // namespace

constexpr const char* kUsage =
    "Usage: cruiseeditordemo [--points N] [--editing] [--screenshot FILE]\n"
    "Shows the PTZ cruise editor with N points (default 3), or the grid while a point is edited\n"
    "(--editing); --screenshot saves the window into FILE and exits.\n";

int main(int argc, char** argv) {
  int nPoints = 3;
  std::string strScreenshot;
  bool bEditing = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // Qt takes its own options (-platform and the like) out of the arguments.
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--editing") == 0) bEditing = true;
    else if (i + 1 < argc && std::strcmp(argv[i], "--points") == 0) nPoints = std::atoi(argv[++i]);
    else if (i + 1 < argc && std::strcmp(argv[i], "--screenshot") == 0) strScreenshot = argv[++i];
    else {
      std::fprintf(stderr, "cruiseeditordemo: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (bEditing) return ShowEditingGrid(strScreenshot);
  CameraCruise::CPtzCruiseDlg dialog(
      [](uint32_t dwCode, int32_t n1, int32_t n2, int32_t n3, int32_t n4) {
        std::printf("PTZ command %u: %d, %d, %d, %d\n", dwCode, n1, n2, n3, n4);
        return true;
      },
      1, nullptr);
  for (int i = 0; i < nPoints; ++i) dialog.Editor().Add(i * 3 % 128, (i * 17 + 5) % 100, 0);
  if (!strScreenshot.empty()) {
    QTimer::singleShot(500, &dialog, [&] {
      dialog.grab().save(QString::fromStdString(strScreenshot));
      dialog.done(1);
    });
  }
  return dialog.exec() == 1 ? 0 : 1;
}
