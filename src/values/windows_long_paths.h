#pragma once

#include <optional>
#include <string>

namespace quorvella {

// `path` as a full path in the form that the file calls take past 260 characters: "\\?\C:\…",
// or "\\?\UNC\server\share\…". Nothing when it cannot be made full, or when it and a temporary
// name beside it would be longer than the system takes.
std::optional<std::wstring> LongPath(const std::wstring& path);

}  // namespace quorvella
