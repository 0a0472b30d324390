// Shared helpers for tests: a fresh program on a scripted host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "cycle/reset.h"
#include "host/scripted/png_shot.h"
#include "host/scripted/scripted_host.h"
#include "state/game_state.h"

// Saves the screen as screenshots/<name>.png under the working directory, for
// a person to look at; returns the path, empty when it could not be written.
inline std::string SaveScreenshot(const std::string& name, std::int64_t nowUs) {
  std::error_code error;
  std::filesystem::create_directories("screenshots", error);
  std::string file = name;
  for (char& ch : file) {
    if (ch == '/') ch = '_';
  }
  const std::string path = "screenshots/" + file + ".png";
  return SaveScreenPng(path.c_str(), nowUs) ? path : std::string();
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { RestartProgram(&host); }
  void TearDown() override {
    // A failing test leaves a picture of the screen it failed on.
    if (HasFailure()) {
      const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
      SaveScreenshot(std::string(info->test_suite_name()) + "." + info->name(), host.nowUs);
    }
    SetHost(nullptr);
  }

  // Runs fn until it returns or the script runs out of keys; true if it returned.
  static bool RunScript(const std::function<void()>& fn) {
    try {
      fn();
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }

  ScriptedHost host;
};
