#pragma once

#include "app/preview_table.h"
#include "app/toolkit.h"

class QWidget;

namespace quorvella {

// The preview of a split by a rule, modal over `owner`: the table's summary, its rows in a table
// view and its notes under them; by chapters, the heading rule box (a line edit named
// "标题规则") and 重新预览; then 确定 (the default button: Enter) and 取消 (Esc, or closing it).
// The tab order goes down the dialog; 确定 has the focus.
PreviewAnswer ShowSplitPreviewDialog(const PreviewTable& table, QWidget* owner);

}  // namespace quorvella
