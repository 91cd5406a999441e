#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/control.h"
#include "values/byte_set.h"
#include "values/text.h"

namespace quorvella {

// The settings of a link strip (超级链接框), properties 8 to 17, as both toolkits keep them.
// Colours are 0x00BBGGRR values; 0xFF000000 stands for the button face.
struct LinkSettings {
  Text caption;
  int32_t link_type = 0;  // 0 e-mail, 1 web
  Text mail_address;
  Text web_address;
  uint32_t normal_color = 0x00FF0000;
  uint32_t visited_color = 0x00000080;
  uint32_t hover_color = 0x00FF0000;
  uint32_t back_color = 0xFF000000;
  int32_t border_style = 0;  // 0 to 5
  ByteSet link_font;         // empty, or a 60-byte LOGFONTA record

  // The strip at the top of the main window: a red web link to `web_address` that turns blue
  // under the mouse, in bold 14-pixel 宋体.
  static LinkSettings MainStrip(const Text& caption, const Text& web_address);

  PropertyValue Get(int32_t number) const;
  // Stores a property, the link type kept to 0 or 1 and the border style to 0 to 5; false for a
  // number that is none of the strip's.
  bool Set(int32_t number, const PropertyValue& value);
  // What the strip shows: its caption, or its address when that is empty.
  Text Shown() const;
  // What a click opens: the web address, or "mailto:" and the mail address; nothing when that
  // is empty.
  std::optional<Text> Target() const;
};

// A LOGFONTA record: height (negative: pixels), weight and face name in the code page.
constexpr size_t kLogFontSize = 60;
constexpr size_t kLogFontFaceOffset = 28;
constexpr size_t kLogFontFaceSize = 32;
ByteSet MakeLogFont(int32_t height, int32_t weight, const Text& face_name);

// The command line that opens `target` with the program registered for web pages, from its
// registered command line: cut before the first "\"%1\"" (or, without it, the first "%1"), then
// a blank and the target. Nothing when it would be longer than `most` bytes.
std::optional<Text> HandlerCommandLine(const Text& registered, const Text& target, size_t most);

}  // namespace quorvella
