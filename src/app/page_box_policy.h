#pragma once

#include <string_view>

namespace quorvella {

// Where a navigation of the page box is asked for: the box's own page, a frame inside it, or a
// new window the page opens.
enum class PageFrame { kOwn, kInner, kNewWindow };

// What the box does with an address it is asked to go to.
enum class PageAction {
  kShow,       // the box shows it
  kToDesktop,  // the desktop opens it (the browser, the mail program); the box stays
  kRefuse,     // nothing happens
};

// The one rule of both windows' page boxes. Web pages (http, https) and the page's own
// content (about:, data:, blob:, and `own_copy`, the address of the copy of the site's page
// the program carries) show in the box. Nothing else is shown, and nothing leaves for the
// desktop unless a click of the user asked for it: a new window to a web address or a mail
// link, and a mail link of the page itself. Any other scheme could start any program.
PageAction Decide(std::string_view address, PageFrame frame, bool user_initiated,
                  std::string_view own_copy = {});

}  // namespace quorvella
