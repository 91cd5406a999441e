/*
 * Holds a link strip's properties and maps property numbers onto its fields both ways, clamping
 * the two ranged values on write. Shown and Target work out what the strip displays and what a
 * click opens from the caption, the link type and the addresses. MakeLogFont packs a LOGFONTA byte
 * record, and HandlerCommandLine builds a command line from a registered command template.
 */
#include "app/link_settings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/property_numbers.h"
#include "values/code_page.h"
#include "values/text_operations.h"

namespace quorvella {

LinkSettings LinkSettings::MainStrip(const Text& caption, const Text& web_address) {
  LinkSettings settings;
  settings.caption = caption;
  settings.link_type = 1;
  settings.web_address = web_address;
  // Colours are 0x00BBGGRR, so 0x000000FF is red and 0x00FF0000 is blue.
  settings.normal_color = 0x000000FF;
  settings.visited_color = 0x000000FF;
  settings.hover_color = 0x00FF0000;
  settings.link_font = MakeLogFont(-14, 700, Utf8Text("宋体"));
  return settings;
}

PropertyValue LinkSettings::Get(int32_t number) const {
  switch (number) {
    case HyperLinker::kCaption:
      return caption;
    case HyperLinker::kLinkType:
      return link_type;
    case HyperLinker::kMailAddress:
      return mail_address;
    case HyperLinker::kWebAddress:
      return web_address;
    case HyperLinker::kNormalColor:
      // Colours go out as int32_t bit patterns, so the button-face value 0xFF000000 comes out
      // negative.
      return static_cast<int32_t>(normal_color);
    case HyperLinker::kVisitedColor:
      return static_cast<int32_t>(visited_color);
    case HyperLinker::kHoverColor:
      return static_cast<int32_t>(hover_color);
    case HyperLinker::kBackColor:
      return static_cast<int32_t>(back_color);
    case HyperLinker::kBorderStyle:
      return border_style;
    case HyperLinker::kLinkFont:
      return link_font;
    default:
      // An unknown number gives an empty PropertyValue.
      return {};
  }
}

bool LinkSettings::Set(int32_t number, const PropertyValue& value) {
  switch (number) {
    case HyperLinker::kCaption:
      caption = AsText(value);
      return true;
    case HyperLinker::kLinkType:
      // Out-of-range values are clamped, not refused: 7 becomes 1, and -3 becomes 0.
      link_type = std::clamp(AsInt(value), 0, 1);
      return true;
    case HyperLinker::kMailAddress:
      mail_address = AsText(value);
      return true;
    case HyperLinker::kWebAddress:
      web_address = AsText(value);
      return true;
    case HyperLinker::kNormalColor:
      normal_color = static_cast<uint32_t>(AsInt(value));
      return true;
    case HyperLinker::kVisitedColor:
      visited_color = static_cast<uint32_t>(AsInt(value));
      return true;
    case HyperLinker::kHoverColor:
      hover_color = static_cast<uint32_t>(AsInt(value));
      return true;
    case HyperLinker::kBackColor:
      back_color = static_cast<uint32_t>(AsInt(value));
      return true;
    case HyperLinker::kBorderStyle:
      border_style = std::clamp(AsInt(value), 0, 5);
      return true;
    case HyperLinker::kLinkFont:
      // A value that is not a ByteSet leaves the font as it was, yet the number is still reported
      // as handled.
      if (const ByteSet* record = std::get_if<ByteSet>(&value)) link_font = *record;
      return true;
    default:
      return false;
  }
}

Text LinkSettings::Shown() const {
  if (!caption.empty()) return caption;
  // With no caption, the address of the current link type is shown, and that address may itself be
  // empty.
  return link_type == 0 ? mail_address : web_address;
}

std::optional<Text> LinkSettings::Target() const {
  // Any link type other than 1 is treated as e-mail.
  if (link_type == 1) {
    if (web_address.empty()) return std::nullopt;
    return web_address;
  }
  if (mail_address.empty()) return std::nullopt;
  return TextJoin({"mailto:"_text, mail_address});
}

ByteSet MakeLogFont(int32_t height, int32_t weight, const Text& face_name) {
  // The record starts zeroed, so unset LOGFONTA fields are zero and the face name is always
  // NUL-terminated.
  std::string record(kLogFontSize, '\0');
  std::memcpy(record.data(), &height, sizeof(height));
  // Weight sits at byte 16, after the four 4-byte fields height, width, escapement and
  // orientation.
  std::memcpy(record.data() + 16, &weight, sizeof(weight));
  // At most 31 bytes of the name are copied, which keeps the last byte of the 32-byte field a NUL;
  // a longer name is cut short.
  std::memcpy(record.data() + kLogFontFaceOffset, face_name.data(),
              std::min<size_t>(static_cast<size_t>(face_name.size()), kLogFontFaceSize - 1));
  return ByteSet::Copy(record);
}

std::optional<Text> HandlerCommandLine(const Text& registered, const Text& target, size_t most) {
  Text command = registered;
  int32_t cut = TextFind(command, "\"%1\""_text);
  if (cut == -1) cut = TextFind(command, "%1"_text);
  // The command keeps only the text before the placeholder; without any placeholder, the whole
  // registered line is kept.
  if (cut != -1) command = TextLeft(command, cut - 1);
  const Text line = TextJoin({command, " "_text, target});
  // The limit counts bytes of the joined line, so a line of exactly `most` bytes passes.
  if (static_cast<size_t>(line.size()) > most) return std::nullopt;
  return line;
}

}  // namespace quorvella
