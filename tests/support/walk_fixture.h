// A folder to empty with the cleaner's window, a log folder beside it, and a folder outside
// both for what the walk must never touch. Message boxes are collected, not shown.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cleaner/slettform.h"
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
    form = std::make_unique<TSlettForm>();
  }
  void TearDown() override {
    ui::SetMessageSink(nullptr);
    LogFileName.clear();
  }

  void Empty() {
    form->TopFolder = top;
    form->Scan(top);
  }

  TempDir work, logs, outside;
  std::string top;
  std::unique_ptr<TSlettForm> form;
  std::vector<std::string> boxes;
};

}  // namespace testing_support
