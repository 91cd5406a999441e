#pragma once

#include <cstdint>

#include "app/control.h"

namespace quorvella {

// 通用对话框: the settings of a file dialog, with no presence in the window (see CommonDlg in
// app/property_numbers.h): the type (0 open, 1 save; stored within 0 to 3), the title, the
// file name, the filter, the initial filter (stored at least 0), the initial folder, the
// default extension and the logical settings. Each toolkit shows the dialog its own way.
class CommonDlgControl : public Control {
 public:
  CommonDlgControl();
  std::optional<ControlState> State() const override { return std::nullopt; }
  void SetState(const ControlState&) override {}
  PropertyValue Get(int32_t number) const override;
  void Set(int32_t number, const PropertyValue& value) override;

  // Shows the dialog modally over its window. True when the user confirmed a file, which
  // FileName then holds as a full path; otherwise FileName keeps what it held.
  virtual bool Show() = 0;

 protected:
  int32_t type_ = 0;
  Text title_, file_name_, filter_, initial_dir_, default_ext_;
  int32_t initial_filter_ = 0;
  int32_t create_prompt_ = 0, file_must_exist_ = 1, overwrite_prompt_ = 1, path_must_exist_ = 1,
          no_change_dir_ = 0;
};

}  // namespace quorvella
