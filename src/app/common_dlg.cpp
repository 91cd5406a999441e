/*
 * Stores a file dialog's settings as numbered properties. Get returns the field for each CommonDlg
 * number and an empty value for any other number. Set converts through AsText or AsInt and ignores
 * unknown numbers. The logical settings are kept as integers and read back as true only when they
 * equal 1.
 */
#include "app/common_dlg.h"

#include <algorithm>

#include "app/property_numbers.h"
#include "values/code_page.h"

namespace quorvella {

// The filter starts as text files; the other texts start empty.
CommonDlgControl::CommonDlgControl() : filter_(Utf8Text("文本文件|*.txt")) {}

PropertyValue CommonDlgControl::Get(int32_t number) const {
  switch (number) {
    case CommonDlg::kDlgType:
      return type_;
    case CommonDlg::kDlgTitle:
      return title_;
    case CommonDlg::kFileName:
      return file_name_;
    case CommonDlg::kFilter:
      return filter_;
    case CommonDlg::kInitialFilter:
      return initial_filter_;
    case CommonDlg::kInitialDir:
      return initial_dir_;
    case CommonDlg::kDefaultExt:
      return default_ext_;
    case CommonDlg::kCreatePrompt:
      // Set keeps any integer, so storing 2 here reads back as false.
      return create_prompt_ == 1;
    case CommonDlg::kFileMustExist:
      return file_must_exist_ == 1;
    case CommonDlg::kOverwritePrompt:
      return overwrite_prompt_ == 1;
    case CommonDlg::kPathMustExist:
      return path_must_exist_ == 1;
    case CommonDlg::kNoChangeDir:
      return no_change_dir_ == 1;
    default:
      return {};
  }
}

void CommonDlgControl::Set(int32_t number, const PropertyValue& value) {
  constexpr int32_t kLastType = 3;
  switch (number) {
    case CommonDlg::kDlgType:
      // The type is clamped to 0 to 3, so 7 becomes 3 and -1 becomes 0. The initial filter below
      // is only floored at 0.
      type_ = std::clamp(AsInt(value), 0, kLastType);
      break;
    case CommonDlg::kDlgTitle:
      title_ = AsText(value);
      break;
    case CommonDlg::kFileName:
      file_name_ = AsText(value);
      break;
    case CommonDlg::kFilter:
      filter_ = AsText(value);
      break;
    case CommonDlg::kInitialFilter:
      initial_filter_ = std::max(AsInt(value), 0);
      break;
    case CommonDlg::kInitialDir:
      initial_dir_ = AsText(value);
      break;
    case CommonDlg::kDefaultExt:
      default_ext_ = AsText(value);
      break;
    case CommonDlg::kCreatePrompt:
      create_prompt_ = AsInt(value);
      break;
    case CommonDlg::kFileMustExist:
      file_must_exist_ = AsInt(value);
      break;
    case CommonDlg::kOverwritePrompt:
      overwrite_prompt_ = AsInt(value);
      break;
    case CommonDlg::kPathMustExist:
      path_must_exist_ = AsInt(value);
      break;
    case CommonDlg::kNoChangeDir:
      no_change_dir_ = AsInt(value);
      break;
    default:
      break;
  }
}

}  // namespace quorvella
