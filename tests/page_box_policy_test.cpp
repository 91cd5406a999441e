#include "app/page_box_policy.h"

#include <gtest/gtest.h>

namespace quorvella {
namespace {

TEST(PageBoxPolicyTest, WhatShowsWhatLeavesAndWhatIsRefused) {
  constexpr PageAction kShow = PageAction::kShow;
  constexpr PageAction kDesktop = PageAction::kToDesktop;
  constexpr PageAction kRefuse = PageAction::kRefuse;
  constexpr const char* kCopy = "res://quorvella.exe/jqq.htm";
  const struct {
    const char* address;
    PageFrame frame;
    bool user_initiated;
    PageAction action;
  } cases[] = {
      {"http://www.quorvella.example/zq/jqq.htm", PageFrame::kOwn, false, kShow},
      {"HTTPS://www.quorvella.example/", PageFrame::kInner, false, kShow},
      {"about:blank", PageFrame::kOwn, false, kShow},
      {"data:text/html,hi", PageFrame::kInner, false, kShow},
      {kCopy, PageFrame::kOwn, false, kShow},
      // A mail link leaves for the desktop only on a click, in either window.
      {"mailto:someone@quorvella.example", PageFrame::kOwn, true, kDesktop},
      {"mailto:someone@quorvella.example", PageFrame::kOwn, false, kRefuse},
      {"MailTo:someone@quorvella.example", PageFrame::kInner, true, kDesktop},
      // New windows never show in the box; a click sends web and mail addresses out.
      {"https://www.quorvella.example/", PageFrame::kNewWindow, true, kDesktop},
      {"https://www.quorvella.example/", PageFrame::kNewWindow, false, kRefuse},
      {"mailto:someone@quorvella.example", PageFrame::kNewWindow, true, kDesktop},
      {"about:blank", PageFrame::kNewWindow, true, kRefuse},
      {kCopy, PageFrame::kNewWindow, true, kRefuse},
      // Schemes that could start programs, or read files, go nowhere, clicked or not.
      {"file:///etc/passwd", PageFrame::kOwn, true, kRefuse},
      {"javascript:alert(1)", PageFrame::kOwn, true, kRefuse},
      {"ms-settings:", PageFrame::kNewWindow, true, kRefuse},
      {"res://other.dll/page.htm", PageFrame::kOwn, true, kRefuse},
      {"no scheme at all", PageFrame::kOwn, true, kRefuse},
      {"", PageFrame::kOwn, true, kRefuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decide(c.address, c.frame, c.user_initiated, kCopy), c.action)
        << c.address << " frame " << static_cast<int>(c.frame) << " clicked " << c.user_initiated;
  }
  // Without a copy of its own, no other address stands for it.
  EXPECT_EQ(Decide(kCopy, PageFrame::kOwn, true), kRefuse);
}

}  // namespace
}  // namespace quorvella
