// A folder to empty, a log folder beside it, and a folder outside
// both for what the walk must never touch. Message boxes are collected, not shown.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaner/emptyfolder.h"
#include "common/textfil.h"
#include "tests/support/app.h"
#include "tests/support/tempdir.h"
#include "ui/message_box.h"

namespace testing_support {

class WalkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ui::SetMessageSink([this](const std::string& t, const std::string&) { boxes.push_back(t); });
    LogFileName = logs / "cleaner.log";
    top = work.path() + kSep;
  }
  void TearDown() override {
    ui::SetMessageSink(nullptr);
    LogFileName.clear();
  }

  void Empty() { EmptyFolder(top, events); }

  TempDir work, logs, outside;
  std::string top;
  WalkEvents events;  // what the walk tells the test
  std::vector<std::string> boxes;
};

}  // namespace testing_support
