#pragma once

#include <QPointer>
#include <QWidget>

#include "app/common_dlg.h"
#include "app/control_table.h"

namespace quorvella {

// 通用对话框 on Qt: the desktop's own file dialog where Qt's platform integration offers one
// (GTK, or the XDG portal), Qt's own elsewhere.
class QtCommonDlg final : public CommonDlgControl {
 public:
  QtCommonDlg(QWidget* owner, const ControlRow& row);
  bool Show() override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace quorvella
