#pragma once

#include "app/preview_table.h"

class QWidget;

namespace quorvella {

// The preview of a split by a rule, modal over `owner`: the table in a table view, then 确定
// (the default button: Enter) and 取消 (Esc, or closing it). True when 确定 closed it.
bool ShowSplitPreviewDialog(const PreviewTable& table, QWidget* owner);

}  // namespace quorvella
