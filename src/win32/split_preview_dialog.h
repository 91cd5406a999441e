#pragma once

#include <windows.h>

#include "app/preview_table.h"
#include "app/toolkit.h"

namespace quorvella {

// The preview of a split by a rule, modal over `owner`: the table's summary, its rows in a list
// view (a virtual one, for 10000 rows) and its notes under them (a read-only edit); by
// chapters, the heading rule box and 重新预览; then 确定 (the default button: Enter, also in the
// rule box) and 取消 (Esc, or closing it). Tab goes down the dialog; 确定 has the focus.
PreviewAnswer ShowSplitPreviewDialog(const PreviewTable& table, HWND owner);

}  // namespace quorvella
