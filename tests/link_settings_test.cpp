/*
 * Tests LinkSettings, addressed by HyperLinker property numbers. Set clamps values into their
 * ranges and refuses numbers it does not know. Shown and Target derive the caption and the address
 * to open from the link type, caption and addresses. HandlerCommandLine builds the command line
 * that opens an address with a registered handler, within a length limit.
 */
#include <gtest/gtest.h>

#include "app/link_settings.h"
#include "app/property_numbers.h"
#include "test_support.h"

namespace quorvella {
namespace {

using testing::T;

TEST(LinkSettingsTest, PropertiesAreKeptInTheirRanges) {
  LinkSettings link;
  const struct {
    int32_t number, written, kept;
  } cases[] = {
      {HyperLinker::kLinkType, 5, 1},    {HyperLinker::kLinkType, -1, 0},
      {HyperLinker::kBorderStyle, 9, 5}, {HyperLinker::kBorderStyle, -3, 0},
      {HyperLinker::kBorderStyle, 3, 3}, {HyperLinker::kHoverColor, 0x00123456, 0x00123456},
  };
  for (const auto& c : cases) {
    // Out-of-range values are clamped: link type 5 becomes 1 and -1 becomes 0, border style 9
    // becomes 5 and -3 becomes 0, while a colour is kept whole.
    ASSERT_TRUE(link.Set(c.number, c.written));
    EXPECT_EQ(AsInt(link.Get(c.number)), c.kept) << c.number << " " << c.written;
  }
  // 18 is not a property Set accepts, so it returns false.
  EXPECT_FALSE(link.Set(18, 1));
}

// An empty caption shows the address of the link's type; a click opens the web address, or
// "mailto:" and the mail address, and nothing when that is empty.
TEST(LinkSettingsTest, WhatTheStripShowsAndOpens) {
  LinkSettings link = LinkSettings::MainStrip(T("A&B"), T("http://site.example/"));
  EXPECT_EQ(link.Shown(), T("A&B"));
  EXPECT_EQ(link.Target(), T("http://site.example/"));
  // An emptied caption makes Shown fall back to the web address, since the type from MainStrip is
  // the web one.
  link.Set(HyperLinker::kCaption, Text());
  EXPECT_EQ(link.Shown(), T("http://site.example/"));
  // Type 0 uses the mail address, which is still empty, so nothing is shown and there is no
  // target.
  link.Set(HyperLinker::kLinkType, 0);
  EXPECT_EQ(link.Shown(), Text());
  EXPECT_EQ(link.Target(), std::nullopt);
  link.Set(HyperLinker::kMailAddress, T("reader@site.example"));
  EXPECT_EQ(link.Shown(), T("reader@site.example"));
  EXPECT_EQ(link.Target(), T("mailto:reader@site.example"));
  // Back on type 1 the web address counts again, and once it is emptied there is nothing to open.
  link.Set(HyperLinker::kLinkType, 1);
  link.Set(HyperLinker::kWebAddress, Text());
  EXPECT_EQ(link.Target(), std::nullopt);
  // The strip's font: bold, 14 pixels, 宋体, in a 60-byte record.
  EXPECT_EQ(LinkSettings::MainStrip(Text(), Text()).link_font.size(), 60);
}

TEST(LinkSettingsTest, TheRegisteredHandlersCommandLineTakesTheAddress) {
  const Text target = T("http://site.example/");
  const struct {
    const char* registered;
    const char* line;
  } cases[] = {
      {"C:\\web\\browse.exe \"%1\"", "C:\\web\\browse.exe  http://site.example/"},
      {"C:\\web\\browse.exe %1 -new", "C:\\web\\browse.exe  http://site.example/"},
      {"\"C:\\web\\browse.exe\" -nohome", "\"C:\\web\\browse.exe\" -nohome http://site.example/"},
  };
  for (const auto& c : cases) {
    // The "%1" (with its quotes) and anything after it are dropped and the address follows a
    // space, which leaves two spaces; with no "%1" the address follows the whole registered line.
    EXPECT_EQ(HandlerCommandLine(T(c.registered), target, 260), T(c.line)) << c.registered;
  }
  // The resulting line is 10 + 2 + 20 = 32 characters, so a limit of 31 refuses it and a limit of
  // 32 takes it.
  EXPECT_EQ(HandlerCommandLine(T("browse.exe \"%1\""), target, 31), std::nullopt);
  EXPECT_EQ(HandlerCommandLine(T("browse.exe \"%1\""), target, 32),
            T("browse.exe  http://site.example/"));
}

}  // namespace
}  // namespace quorvella
