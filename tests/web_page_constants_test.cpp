// The page's script repeats a few of the program's constants: the picture's
// size, how far the sound runs behind the game, its usual loudness. They
// must stay the program's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "host/sdl/tone_wave.h"
#include "pc/render.h"

namespace {

std::string PageScript(const char* name) {
  std::ifstream in(std::string(DURIX_PAGE_DIR) + "/" + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of "const NAME = VALUE;" in script; -1 when it is not there once.
long ConstantIn(const std::string& script, const std::string& name) {
  const std::regex pattern("const " + name + " = ([0-9_]+);");
  auto match = std::sregex_iterator(script.begin(), script.end(), pattern);
  if (match == std::sregex_iterator() || std::next(match) != std::sregex_iterator()) return -1;
  std::string digits = (*match)[1].str();
  std::erase(digits, '_');
  return std::stol(digits);
}

TEST(WebPageConstants, ThePageUsesTheProgramsValues) {
  const std::string page = PageScript("page.js");
  ASSERT_FALSE(page.empty()) << "no page.js in " << DURIX_PAGE_DIR;
  EXPECT_EQ(ConstantIn(page, "kWidth"), kScreenWidth);
  EXPECT_EQ(ConstantIn(page, "kHeight"), kScreenHeight);
  EXPECT_EQ(ConstantIn(page, "kLatencyUs"), ToneWave::kLatencyUs);
  EXPECT_EQ(ConstantIn(page, "kUsualAmplitude"), ToneWave::kUsualAmplitude);
}

}  // namespace
