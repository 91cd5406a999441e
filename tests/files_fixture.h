#pragma once

#include <gtest/gtest.h>

#include "test_support.h"
#include "values/files.h"

namespace quorvella {

// A folder of its own for each test of the file operations; every file is closed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllFiles(); }
  testing::TempDir dir_;
};

}  // namespace quorvella
