// Shared helpers for tests: a fresh program on a scripted host.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "cycle/game_state.h"
#include "host/scripted_host.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgram(&host); }
  void TearDown() override { SetHost(nullptr); }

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
