/*
 * Decides for each navigation of a page box whether to show the address, hand it to the desktop or
 * refuse it. The choice rests on the address's scheme, the frame that asks, and whether the user
 * clicked.
 */
#include "app/page_box_policy.h"

#include <cctype>
#include <string>

namespace quorvella {
namespace {

// The scheme of an address, in lower case; empty when it has none.
std::string SchemeOf(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(address.substr(0, colon));
  for (char& c : scheme) {
    // A character outside the scheme alphabet means the text before the colon is no scheme, so "a
    // b:c" has none.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

bool IsWeb(const std::string& scheme) {
  return scheme == "http" || scheme == "https";
}

}  // namespace

PageAction Decide(std::string_view address, PageFrame frame, bool user_initiated,
                  std::string_view own_copy) {
  const std::string scheme = SchemeOf(address);
  const bool may_leave = IsWeb(scheme) || scheme == "mailto";
  if (frame == PageFrame::kNewWindow) {
    // New windows never show in the box; they go to the desktop only for a clicked web or mail
    // link.
    return user_initiated && may_leave ? PageAction::kToDesktop : PageAction::kRefuse;
  }
  if (IsWeb(scheme) || scheme == "about" || scheme == "data" || scheme == "blob" ||
      (!own_copy.empty() && address == own_copy)) {
    return PageAction::kShow;
  }
  return user_initiated && may_leave ? PageAction::kToDesktop : PageAction::kRefuse;
}

}  // namespace quorvella
