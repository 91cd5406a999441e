#include "qt/shell_open.h"

#include <QProcess>
#include <QStringList>
#include <cstdio>

#include "qt/qt_text.h"

namespace quorvella {
namespace {

// The desktop's opener, started through a shell that keeps its own messages (a dozen lines
// when no file manager is installed) off the user's terminal: when nothing could be opened,
// one line says so, also when the window has closed in the meantime.
constexpr const char* kOpenQuietly =
    "xdg-open \"$1\" >/dev/null 2>&1 ||"
    " printf 'quorvella: could not open %s (xdg-open failed: is a file manager installed?)\\n'"
    " \"$1\" >&2";

}  // namespace

void ShellOpen(int32_t, const Text& target) {
  const QString path = ToQString(target);
  if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QString::fromLatin1(kOpenQuietly),
                                QStringLiteral("quorvella"), path})) {
    std::fprintf(stderr, "quorvella: could not open %s (cannot start /bin/sh)\n",
                 path.toLocal8Bit().constData());
  }
}

}  // namespace quorvella
