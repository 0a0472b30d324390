// The page's worklet (speaker.js) repeats the old PC's speaker in JavaScript:
// the same cone, the same coefficients for the device's rate, the same voices.
// Its design is run under node and compared with the program's.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/sdl/tone_wave.h"
#include "host/speaker_cone.h"
#include "pc/speaker.h"

namespace {

const std::string kWorklet = std::string(DURIX_PAGE_DIR) + "/speaker.js";

std::string Worklet() {
  std::ifstream in(kWorklet);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values of "const NAME = VALUE;" in the worklet.
std::vector<double> ConstantsIn(const std::string& text, const std::string& name) {
  std::vector<double> values;
  const std::regex pattern("const " + name + " = ([0-9.]+);");
  for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern);
       m != std::sregex_iterator(); ++m) {
    values.push_back(std::stod((*m)[1].str()));
  }
  return values;
}

TEST(WebSpeaker, TheWorkletUsesTheProgramsCone) {
  const std::string text = Worklet();
  ASSERT_FALSE(text.empty()) << kWorklet;
  const struct {
    const char* name;
    double value;
  } shared[] = {
      {"kConeHighPassHz", kConeHighPassHz},
      {"kConeLowPassHz", kConeLowPassHz},
      {"kConeDcBlockHz", kConeDcBlockHz},
      {"kConeGain", kConeGain},
      {"kVoicePc", static_cast<double>(SpeakerVoice::kPc)},
      {"kVoiceClean", static_cast<double>(SpeakerVoice::kClean)},
  };
  for (const auto& s : shared) {
    const std::vector<double> values = ConstantsIn(text, s.name);
    ASSERT_EQ(values.size(), 1u) << s.name << " defined once";
    EXPECT_EQ(values[0], s.value) << s.name;
  }
}

// The worklet's designCone(rate) for each rate, run under node with the audio
// thread's globals stood in: one line of numbers per section.
std::string NodeDesign(const std::string& node, const std::vector<int>& rates) {
  std::ostringstream script;
  script << "const vm = require('vm'); const fs = require('fs');"
            "const c = {registerProcessor() {}, AudioWorkletProcessor: class {}, sampleRate: 48000,"
            "  Math, Float64Array};"
            "vm.createContext(c); vm.runInContext(fs.readFileSync(process.argv[1], 'utf8'), c);"
            "for (const rate of [";
  for (std::size_t i = 0; i < rates.size(); ++i) script << (i ? "," : "") << rates[i];
  script << "]) for (const s of vm.runInContext('designCone(' + rate + ')', c))"
            "  console.log(s.map((v) => v.toPrecision(17)).join(' '));";
  const std::string command = "'" + node + "' -e \"" + script.str() + "\" '" + kWorklet + "'";
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::string FindNode() {
  std::string path;
  if (std::FILE* pipe = popen("command -v node || command -v nodejs", "r")) {
    char buffer[512];
    if (std::fgets(buffer, sizeof buffer, pipe) != nullptr) path = buffer;
    pclose(pipe);
  }
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

TEST(WebSpeaker, TheWorkletsCoefficientsAreThePrograms) {
  const std::string node = FindNode();
  if (node.empty()) GTEST_SKIP() << "no node to run the worklet's design with";
  const std::vector<int> rates = {22050, 32000, 44100, 48000, 88200, 96000};
  std::istringstream lines(NodeDesign(node, rates));
  for (int rate : rates) {
    const ConeDesign design = DesignCone(rate);
    for (const ConeSection& s : design.sections) {
      double js[5] = {};
      ASSERT_TRUE(lines >> js[0] >> js[1] >> js[2] >> js[3] >> js[4])
          << "node's design for " << rate;
      const double cpp[5] = {s.b0, s.b1, s.b2, s.a1, s.a2};
      // node's exp and cos may differ from the C library's in the last bit,
      // and the low-pass's numerator, a small difference of nearly equal
      // terms at high rates, grows that to some 1e-14.
      for (int k = 0; k < 5; ++k) EXPECT_NEAR(js[k], cpp[k], 1e-12) << rate << " coefficient " << k;
    }
  }
}

// The worklet's samples for the same tone changes as the window's, both
// voices: a disc's tune, a silence, a tone the timer sounds above half the
// rate, a change of voice; sample for sample the same.
TEST(WebSpeaker, TheWorkletSoundsAsTheWindowDoes) {
  const std::string node = FindNode();
  if (node.empty()) GTEST_SKIP() << "no node to run the worklet with";
  constexpr int kRate = 48000;
  constexpr int kSamples = 128 * 200;
  struct Change {
    long frame;
    std::uint16_t hz;
  };
  std::vector<Change> changes;
  long frame = 2400;
  for (int i = 0; i < 5; ++i) {
    changes.push_back({frame, 672});
    changes.push_back({frame + 384, 8960});
    frame += 768;
  }
  changes.push_back({frame, 0});
  changes.push_back({frame + 4800, 30720});
  changes.push_back({frame + 5184, 440});
  changes.push_back({frame + 9984, 0});
  for (const SpeakerVoice voice : {SpeakerVoice::kPc, SpeakerVoice::kClean}) {
    SCOPED_TRACE(static_cast<int>(voice));
    static ToneWave wave;
    wave.SetVoice(voice);
    wave.Start(kRate);
    wave.SetAmplitude(ToneWave::kUsualAmplitude);
    std::string command = "'" + node + "' '" + DURIX_PAGE_DIR +
                          "/../../../../tests/tools/worklet_render.js' '" + kWorklet + "' " +
                          std::to_string(static_cast<int>(voice)) + " " + std::to_string(kRate) +
                          " " + std::to_string(kSamples);
    for (const Change& c : changes) {
      // Each change at its frame, as the page places it 50 ms behind the game.
      wave.Post(c.frame * 1'000'000 / kRate - ToneWave::kLatencyUs, c.hz);
      char change[64];
      std::snprintf(change, sizeof change, " %ld:%u:%.17g", c.frame, c.hz, TimerHz(c.hz));
      command += change;
    }
    std::vector<std::int16_t> window(kSamples);
    for (int done = 0; done < kSamples; done += 128) {
      wave.Render(window.data() + done, 128, static_cast<std::int64_t>(done) * 1'000'000 / kRate);
    }
    std::vector<int> page;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
      for (int v; std::fscanf(pipe, "%d", &v) == 1;) page.push_back(v);
      pclose(pipe);
    }
    ASSERT_EQ(page.size(), window.size());
    int heard = 0;
    for (std::size_t i = 0; i < window.size(); ++i) {
      ASSERT_EQ(page[i], window[i]) << "sample " << i;
      heard += window[i] != 0;
    }
    EXPECT_GT(heard, 5000);
  }
}

// The page's speaker resting and waking (page_sound.js), under node on a
// virtual clock (tests/tools/speaker_wake.js): a device quick to start again
// rests while silent; one slower than the page waits loses the key that woke
// it, then stays awake, so that no later key is lost.
TEST(WebSpeaker, ASpeakerSlowToWakeStaysAwake) {
  const std::string node = FindNode();
  if (node.empty()) GTEST_SKIP() << "no node to run the page's speaker with";
  const std::string command = "'" + node + "' '" + DURIX_PAGE_DIR +
                              "/../../../../tests/tools/speaker_wake.js' '" + DURIX_PAGE_DIR +
                              "' 2>&1";
  std::string output;
  int status = -1;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    status = pclose(pipe);
  }
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("a quick device rests and wakes: ok"), std::string::npos) << output;
  EXPECT_NE(output.find("a slow device wakes late and stays awake: ok"), std::string::npos)
      << output;
}

}  // namespace
