#pragma once

#include <windows.h>

#include "app/common_dlg.h"

namespace quorvella {

// 通用对话框 on Win32: the system's Explorer-style open (or save) dialog, owned by the active
// window, which takes no input while it is open.
class Win32CommonDlg final : public CommonDlgControl {
 public:
  bool Show() override;
};

// The flags the dialog opens with for the logical settings (each set only when it is 1).
DWORD OpenFileFlags(int32_t create_prompt, int32_t file_must_exist, int32_t overwrite_prompt,
                    int32_t path_must_exist, int32_t no_change_dir);

}  // namespace quorvella
