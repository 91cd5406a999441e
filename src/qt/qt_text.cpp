/*
 * Converts texts to Qt strings and back through UTF-8, using ToUtf8Shown on the way out.
 */
#include "qt/qt_text.h"

#include <optional>
#include <string>

#include "values/code_page.h"

namespace quorvella {

QString ToQString(const Text& text) {
  const std::string utf8 = ToUtf8Shown(text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Text FromQString(const QString& string) {
  const QByteArray utf8 = string.toUtf8();
  // A string that FromUtf8 rejects comes back as an empty Text.
  return FromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())))
      .value_or(Text());
}

}  // namespace quorvella
