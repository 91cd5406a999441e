/*
 * Describes the main window as a static table and derives its focus order. MainWindowTable builds
 * the table once, on the first call, and returns that same object afterwards. TakesFocus filters
 * rows by kind and state, and TabOrder walks the rows backwards.
 */
#include "app/control_table.h"

#include "version.h"

namespace quorvella {

// The client size follows from the outer size: 335 − 2×3 = 329 wide, 208 − 19 − 2×3 = 183 high.
// 超文本浏览框2 is placed inside 画板1, at a negative offset.
const WindowTable& MainWindowTable() {
  // The outer window is 335 x 208: a fixed 3-pixel frame each side and a 19-pixel caption.
  static const WindowTable table{
      "MainWindow",
      "Quorvella V" QUORVELLA_VERSION,
      329,
      183,
      {
          {"超文本浏览框2", ControlKind::kHtmlViewer, "画板1", -3, -2, 300, 90, true, true, ""},
          {"画板1", ControlKind::kDrawPanel, "MainWindow", 46, 112, 250, 60, true, false, ""},
          {"超级链接框2", ControlKind::kHyperLinker, "MainWindow", 8, 3, 312, 24, true, false,
           "说说你的读书感悟吧！"},
          {"分隔条1", ControlKind::kSplitterBar, "MainWindow", 19, 105, 300, 2, true, true, ""},
          {"编辑框3", ControlKind::kEditBox, "MainWindow", 0, 12, 24, 48, false, true, "\r\n",
           true},
          {"通用对话框1", ControlKind::kCommonDlg, "MainWindow", 208, 65, 26, 26, false, false, ""},
          {"按钮2", ControlKind::kButton, "MainWindow", 264, 73, 56, 24, true, true, "确定"},
          {"标签3", ControlKind::kLabel, "MainWindow", 154, 73, 40, 24, true, false, "份"},
          {"编辑框2", ControlKind::kEditBox, "MainWindow", 80, 73, 64, 24, true, true, "", false,
           "分割份数，例如 5；也可以写 每10章（按章节）、每2M（按大小）或 每2M章（整章，每份至多 "
           "2M）"},
          {"标签2", ControlKind::kLabel, "MainWindow", 19, 73, 61, 24, true, false, "分割份数："},
          {"按钮1", ControlKind::kButton, "MainWindow", 264, 34, 56, 24, true, true, "打开..."},
          {"编辑框1", ControlKind::kEditBox, "MainWindow", 80, 34, 176, 24, true, true, ""},
          {"标签1", ControlKind::kLabel, "MainWindow", 32, 34, 48, 24, true, false, "电子书："},
      }};
  return table;
}

bool TakesFocus(const ControlRow& row) {
  return row.tab_stop && row.visible && row.kind != ControlKind::kLabel &&
         row.kind != ControlKind::kHyperLinker && row.kind != ControlKind::kDrawPanel;
}

std::vector<const ControlRow*> TabOrder(const WindowTable& table) {
  std::vector<const ControlRow*> order;
  // For this table the order is 编辑框1, 按钮1, 编辑框2, 按钮2, 分隔条1, then 超文本浏览框2. Hidden rows such as
  // 通用对话框1 and 编辑框3 are skipped.
  for (auto row = table.rows.rbegin(); row != table.rows.rend(); ++row) {
    // The pointers point into the table's rows, so the table must outlive the returned vector.
    if (TakesFocus(*row)) order.push_back(&*row);
  }
  return order;
}

}  // namespace quorvella
