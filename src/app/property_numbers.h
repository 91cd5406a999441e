/*
 * Names, one struct per control kind, the property numbers that the property calls take together
 * with a window and a control name, such as EditBox::kContent for an edit box's text or
 * HyperLinker::kCaption for a link strip's caption. Numbers of different kinds overlap (8 is an
 * edit box's content, a label's caption and a draw panel's border style), so a number means
 * something only beside a control of its kind.
 */
#pragma once

#include <cstdint>

namespace quorvella {

// The numbers by which the property service reaches a control's properties. Numbers 0 to 7
// are common to every kind; each kind's own start at 8.
struct Common {
  static constexpr int32_t kLeft = 0;
  static constexpr int32_t kTop = 1;
  static constexpr int32_t kWidth = 2;
  static constexpr int32_t kHeight = 3;
  static constexpr int32_t kTag = 4;
  static constexpr int32_t kVisible = 5;
  static constexpr int32_t kDisabled = 6;
  static constexpr int32_t kCursor = 7;
  // Not a property itself: the first number left to a kind's own properties.
  static constexpr int32_t kFirstOwn = 8;
};

struct EditBox {
  static constexpr int32_t kContent = 8;
};

struct Label {
  static constexpr int32_t kCaption = 8;
};

struct Button {
  static constexpr int32_t kCaption = 10;
};

struct CommonDlg {
  // A common dialog's numbers run without a gap from 8 to 19.
  static constexpr int32_t kDlgType = 8;
  static constexpr int32_t kDlgTitle = 9;
  static constexpr int32_t kFileName = 10;
  static constexpr int32_t kFilter = 11;
  static constexpr int32_t kInitialFilter = 12;
  static constexpr int32_t kInitialDir = 13;
  static constexpr int32_t kDefaultExt = 14;
  static constexpr int32_t kCreatePrompt = 15;
  static constexpr int32_t kFileMustExist = 16;
  static constexpr int32_t kOverwritePrompt = 17;
  static constexpr int32_t kPathMustExist = 18;
  static constexpr int32_t kNoChangeDir = 19;
};

struct HyperLinker {
  static constexpr int32_t kCaption = 8;
  static constexpr int32_t kLinkType = 9;
  static constexpr int32_t kMailAddress = 10;
  static constexpr int32_t kWebAddress = 11;
  static constexpr int32_t kNormalColor = 12;
  static constexpr int32_t kVisitedColor = 13;
  static constexpr int32_t kHoverColor = 14;
  static constexpr int32_t kBackColor = 15;
  static constexpr int32_t kBorderStyle = 16;
  static constexpr int32_t kLinkFont = 17;
};

struct DrawPanel {
  static constexpr int32_t kBorderStyle = 8;
  static constexpr int32_t kBackColor = 9;
};

struct HtmlViewer {
  // A viewer's numbers run without a gap from 8 to 13.
  static constexpr int32_t kZoom = 8;
  static constexpr int32_t kOffline = 9;
  static constexpr int32_t kSilent = 10;
  static constexpr int32_t kAddress = 11;
  static constexpr int32_t kStatusText = 12;
  static constexpr int32_t kTitle = 13;
};

}  // namespace quorvella
