#pragma once

#include <windows.h>

#include "app/preview_table.h"

namespace quorvella {

// The preview of a split by a rule, modal over `owner`: the table in a list view (a virtual
// one, for 10000 rows), then 确定 (the default button: Enter) and 取消 (Esc, or closing it).
// Tab moves between the list and the buttons. True when 确定 closed it.
bool ShowSplitPreviewDialog(const PreviewTable& table, HWND owner);

}  // namespace quorvella
