// Compares the sound the real program made with the tunes the game asks for.
// The recording comes from SDL's disk audio driver (raw signed 16-bit mono
// samples); the expected tunes from the same keys played on the scripted host
// from program start. The recording is read back by its zero crossings into a
// sequence of tones and silences, aligned on its first tone and compared in
// order with the speaker log. Used by tests/window/sound_*.sh.
//
//   sound_compare [--rate N] [--complete] [--tunes] RECORDING KEY...
//   sound_compare [--rate N] [--complete] [--tunes] --record RECORD RECORDING
//
// KEYs are typed ahead at program start, in xdotool's names (End, Return, ...);
// or the keys and clicks come from a record of the run (made with --record).
// --complete: exit 0 once the recording holds all the expected sound (for
// waiting), without comparing. --tunes: every tune of tones of 4 ms or more
// (a disc's), found in the recording in order, each tone by frequency and
// length. The silences between tunes of a real run also hold the time the
// computer took to think, which the game's own clock leaves out, and a tone
// of a millisecond (a click, a sweep, the pass noise) is too short to read.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "host/scripted/scripted_host.h"
#include "host/sdl/tone_wave.h"
#include "pc/keyboard.h"
#include "replay.h"
#include "results/results_file.h"

namespace {

// Tolerances of the comparison.
constexpr double kFrequencyTolerance = 0.02;  // relative
constexpr double kDurationToleranceMs = 1.0;
// Exact zero samples in a row that make a silence; a sounding wave touches
// zero only for a sample or two at its edges.
constexpr int kSilentRun = 16;
// What the recording must hold beyond the expected sound before it counts as complete.
constexpr double kCompleteMarginMs = 100;

// A tone (hz > 0) or a silence (hz == 0), in ms from the first tone.
struct Segment {
  double hz;
  double startMs;
  double lengthMs;
  bool measured = true;  // false: too short a stretch of wave to tell its frequency
};

struct KeyName {
  const char* name;
  bool extended;
  std::uint8_t code;
};

constexpr KeyName kKeyNames[] = {
    {"Up", true, kScanUp},       {"Down", true, kScanDown}, {"Left", true, kScanLeft},
    {"Right", true, kScanRight}, {"Home", true, kScanHome}, {"End", true, kScanEnd},
    {"Prior", true, kScanPgUp},  {"Next", true, kScanPgDn}, {"Return", false, kKeyEnter},
    {"Escape", false, kKeyEsc},  {"space", false, ' '},     {"BackSpace", false, kKeyBackspace},
};

bool AddKey(ScriptedHost& host, const char* name) {
  for (const KeyName& key : kKeyNames) {
    if (std::strcmp(key.name, name) != 0) continue;
    if (key.extended) {
      host.AddScan(0, key.code);
    } else {
      host.AddChar(0, key.code);
    }
    return true;
  }
  if (std::strlen(name) != 1) return false;
  host.AddChar(0, static_cast<std::uint8_t>(name[0]));
  return true;
}

// The speaker log of the program with the keys typed ahead, until it waits
// for more.
bool ScriptedTones(int keyCount, char** keys, std::vector<ToneChange>& tones) {
  ScriptedHost host;
  host.logDrawing = false;
  RestartProgram(&host);
  for (int i = 0; i < keyCount; ++i) {
    if (!AddKey(host, keys[i])) {
      std::fprintf(stderr, "sound_compare: unknown key %s\n", keys[i]);
      return false;
    }
  }
  try {
    MainLoop();
  } catch (const ScriptEnded&) {
  }
  SetHost(nullptr);
  tones = host.tones;
  return true;
}

// The speaker log of a record played from program start.
bool RecordTones(const char* path, std::vector<ToneChange>& tones) {
  std::FILE* file = std::fopen(path, "rb");
  std::string text;
  char buffer[4096];
  for (std::size_t n; file != nullptr && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, n);
  if (file != nullptr) std::fclose(file);
  Replay replay;
  std::string error;
  if (file == nullptr || !ParseReplay(text, replay, error) || replay.tables.empty()) {
    std::fprintf(stderr, "sound_compare: %s: not a record of a run: %s\n", path, error.c_str());
    return false;
  }
  std::vector<TopTenTable> tables = TablesOf(replay);
  ScriptedHost host;
  host.logDrawing = false;
  RestartProgram(&host);
  KeepResultsInMemory(tables.data(), static_cast<int>(tables.size()));
  AddToScript(host, replay.keys);
  try {
    MainLoop();
  } catch (const ScriptEnded&) {
  }
  KeepResultsInFile();
  SetHost(nullptr);
  tones = host.tones;
  return true;
}

constexpr double kShortestTuneToneMs = 4;

// The runs of tones of kShortestTuneToneMs or more; those whose every tone
// holds two whole cycles or more, which the recording can be read for.
std::vector<std::vector<Segment>> Tunes(const std::vector<Segment>& segments) {
  std::vector<std::vector<Segment>> tunes;
  std::vector<Segment> tune;
  bool readable = true;
  auto end = [&] {
    if (!tune.empty() && readable) tunes.push_back(tune);
    tune.clear();
    readable = true;
  };
  for (const Segment& s : segments) {
    if (s.hz == 0 || s.lengthMs < kShortestTuneToneMs - kDurationToleranceMs) {
      end();
      continue;
    }
    readable = readable && s.hz * s.lengthMs >= 2000;
    tune.push_back(s);
  }
  end();
  return tunes;
}

void Append(std::vector<Segment>& segments, double hz, double startMs, double lengthMs) {
  if (!segments.empty() && segments.back().hz == hz) {
    segments.back().lengthMs += lengthMs;
    return;
  }
  segments.push_back({hz, startMs, lengthMs});
}

// The log as tones and silences from the first tone to the last change. A
// tone at or above half the sample rate cannot be rendered and is silent by
// design; a change to the same tone continues it.
std::vector<Segment> ExpectedSegments(const std::vector<ToneChange>& tones, int rate) {
  std::vector<Segment> segments;
  std::int64_t originUs = -1;
  for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
    const double hz = 2.0 * tones[i].hz >= rate ? 0 : tones[i].hz;
    if (originUs < 0 && hz == 0) continue;
    if (originUs < 0) originUs = tones[i].atUs;
    Append(segments, hz, (tones[i].atUs - originUs) / 1000.0,
           (tones[i + 1].atUs - tones[i].atUs) / 1000.0);
  }
  while (!segments.empty() && segments.back().hz == 0) segments.pop_back();
  return segments;
}

std::vector<std::int16_t> ReadSamples(const char* path) {
  std::vector<std::int16_t> samples;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return samples;
  std::uint8_t pair[2];
  while (std::fread(pair, 1, 2, file) == 2) {
    samples.push_back(static_cast<std::int16_t>(pair[0] | (pair[1] << 8)));
  }
  std::fclose(file);
  return samples;
}

// A point of known phase (in cycles) of the square wave, at a time in samples.
struct PhasePoint {
  double at;
  double phase;
};

// One sounding stretch of the recording, [begin, end) in samples, read as the
// points where its phase is known: each tone from silence starts a quarter of
// a cycle in (on the flat top of the wave) and crosses zero every half cycle;
// a change of tone keeps the phase running.
std::vector<PhasePoint> PhasePoints(const std::vector<std::int16_t>& samples, std::size_t begin,
                                    std::size_t end) {
  std::vector<PhasePoint> points = {{static_cast<double>(begin), 0.25}};
  std::size_t last = begin;  // the last sample that was not zero
  for (std::size_t i = begin + 1; i < end; ++i) {
    if (samples[i] == 0) continue;
    const double a = samples[last];
    const double b = samples[i];
    if ((a > 0) != (b > 0)) {
      const double at = static_cast<double>(last) + static_cast<double>(i - last) * a / (a - b);
      points.push_back({at, points.back().phase + (points.size() == 1 ? 0.25 : 0.5)});
    }
    last = i;
  }
  return points;
}

// Least-squares frequency (cycles per sample) through points [first, last].
double Slope(const std::vector<PhasePoint>& p, std::size_t first, std::size_t last) {
  const double n = static_cast<double>(last - first + 1);
  double st = 0, sp = 0;
  for (std::size_t i = first; i <= last; ++i) {
    st += p[i].at;
    sp += p[i].phase;
  }
  double num = 0, den = 0;
  for (std::size_t i = first; i <= last; ++i) {
    num += (p[i].at - st / n) * (p[i].phase - sp / n);
    den += (p[i].at - st / n) * (p[i].at - st / n);
  }
  return num / den;
}

// How far the time between two neighbouring points may stray from what a
// tone of period samples gives before it belongs to another tone: crossings
// are placed to a fraction of a sample, near the highest tones to about half.
bool Strays(const std::vector<PhasePoint>& p, std::size_t i, double period) {
  const double span = p[i + 1].phase - p[i].phase;
  const double tolerance = std::fmax(0.01 * period * span, 0.6);
  return std::fabs(p[i + 1].at - p[i].at - period * span) > tolerance;
}

struct Piece {
  std::size_t first, last;  // phase points of one tone; first == last: no period inside
  double period;            // samples per cycle, mean over the piece
};

double MeanPeriod(const std::vector<PhasePoint>& p, const Piece& piece) {
  return (p[piece.last].at - p[piece.first].at) / (p[piece.last].phase - p[piece.first].phase);
}

// Splits the points of a sounding stretch into tones: a new tone starts where
// two spans in a row stray from the current one. The span where the change
// lies belongs to neither tone; a lone span that strays is noise.
std::vector<Piece> SplitTones(const std::vector<PhasePoint>& p) {
  std::vector<Piece> pieces;
  Piece piece{0, 0, 0};
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    if (piece.last > piece.first && Strays(p, i, piece.period) &&
        (i + 2 >= p.size() || Strays(p, i + 1, piece.period))) {
      pieces.push_back(piece);
      piece = {i + 1, i + 1, 0};
      continue;
    }
    piece.last = i + 1;
    piece.period = MeanPeriod(p, piece);
  }
  pieces.push_back(piece);
  // A piece of a single span whose period lies between its neighbours' is
  // the change itself, cut off after a stray span of noise.
  std::vector<Piece> tones;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& q = pieces[k];
    if (k > 0 && k + 1 < pieces.size() && q.last == q.first + 1) {
      const double before = pieces[k - 1].period;
      const double after = pieces[k + 1].period;
      if ((q.period - before) * (q.period - after) < 0) continue;
    }
    tones.push_back(q);
  }
  return tones;
}

// Reads the recording, from its first sound, as tones and silences.
std::vector<Segment> RecordedSegments(const std::vector<std::int16_t>& samples, int rate) {
  std::vector<Segment> segments;
  const double msPerSample = 1000.0 / rate;
  std::size_t i = 0;
  while (i < samples.size() && samples[i] == 0) ++i;
  const std::size_t origin = i;
  std::size_t lastEnd = origin;
  while (i < samples.size()) {
    // One sounding stretch [begin, end).
    const std::size_t begin = i;
    std::size_t end = i + 1;
    for (std::size_t zeros = 0; i < samples.size() && zeros < kSilentRun; ++i) {
      zeros = samples[i] == 0 ? zeros + 1 : 0;
      if (samples[i] != 0) end = i + 1;
    }
    if (begin > lastEnd) {
      Append(segments, 0, (lastEnd - origin) * msPerSample, (begin - lastEnd) * msPerSample);
    }
    const std::vector<PhasePoint> points = PhasePoints(samples, begin, end);
    const std::vector<Piece> pieces = SplitTones(points);
    double start = static_cast<double>(begin);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const Piece& piece = pieces[k];
      const bool measured = piece.last > piece.first;
      const double f = measured ? Slope(points, piece.first, piece.last) : 0;
      double stop = static_cast<double>(end);
      if (k + 1 < pieces.size()) {
        // The change lies where the two tones' phase lines meet.
        const Piece& next = pieces[k + 1];
        const double g = next.last > next.first ? Slope(points, next.first, next.last) : 0;
        const PhasePoint& a = points[piece.last];
        const PhasePoint& b = points[next.first];
        stop = measured && g > 0 && f != g ? (b.phase - a.phase + f * a.at - g * b.at) / (f - g)
                                           : (a.at + b.at) / 2;
      }
      segments.push_back(
          {f * rate, (start - origin) * msPerSample, (stop - start) * msPerSample, measured});
      start = stop;
    }
    lastEnd = end;
    while (i < samples.size() && samples[i] == 0) ++i;
  }
  return segments;
}

bool Close(const Segment& recorded, const Segment& expected) {
  if ((recorded.hz == 0) != (expected.hz == 0)) return false;
  if (std::fabs(recorded.lengthMs - expected.lengthMs) > kDurationToleranceMs) return false;
  if (expected.hz == 0 || !recorded.measured) return true;
  return std::fabs(recorded.hz - expected.hz) <= kFrequencyTolerance * expected.hz;
}

void PrintSegment(const Segment* s) {
  if (s == nullptr) {
    std::printf("%-30s", "-");
  } else if (s->hz == 0) {
    std::printf("%9.3f  silence %9.3f ms  ", s->startMs, s->lengthMs);
  } else if (!s->measured) {
    std::printf("%9.3f  ?? Hz   %9.3f ms  ", s->startMs, s->lengthMs);
  } else {
    std::printf("%9.3f %8.1f Hz %8.3f ms  ", s->startMs, s->hz, s->lengthMs);
  }
}

// Prints the two sequences side by side; true when they agree.
bool Compare(const std::vector<Segment>& recorded, const std::vector<Segment>& expected) {
  std::printf("   %-30s%-30s\n", "expected (start ms, tone, length)", "recorded");
  int mismatches = 0;
  int unmeasured = 0;
  double worstHz = 0, worstMs = 0, worstStartMs = 0;
  const std::size_t n = recorded.size() > expected.size() ? recorded.size() : expected.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Segment* e = i < expected.size() ? &expected[i] : nullptr;
    const Segment* r = i < recorded.size() ? &recorded[i] : nullptr;
    const bool ok = e != nullptr && r != nullptr && Close(*r, *e);
    if (!ok) ++mismatches;
    std::printf("%s ", ok ? "  " : "!!");
    PrintSegment(e);
    PrintSegment(r);
    std::printf("\n");
    if (e == nullptr || r == nullptr) continue;
    if (!r->measured) ++unmeasured;
    if (e->hz > 0 && r->measured) worstHz = std::fmax(worstHz, std::fabs(r->hz / e->hz - 1));
    worstMs = std::fmax(worstMs, std::fabs(r->lengthMs - e->lengthMs));
    worstStartMs = std::fmax(worstStartMs, std::fabs(r->startMs - e->startMs));
  }
  std::printf(
      "%zu expected, %zu recorded, %d differ; largest differences: %.3f %% in frequency, "
      "%.3f ms in length, %.3f ms in start; %d too short to measure\n",
      expected.size(), recorded.size(), mismatches, 100 * worstHz, worstMs, worstStartMs,
      unmeasured);
  return mismatches == 0;
}

// The log played through the window host's square wave on a device that
// keeps perfect time: what the recording holds at best. Reading this back
// checks the reading itself.
std::vector<std::int16_t> IdealRecording(const std::vector<ToneChange>& tones, int rate) {
  static ToneWave wave;
  std::vector<std::int16_t> samples;
  if (tones.empty()) return samples;
  wave.Start(rate);
  constexpr int kChunk = 512;
  std::int16_t chunk[kChunk];
  const std::int64_t startUs = tones.front().atUs;
  const std::int64_t endUs = tones.back().atUs + 2 * ToneWave::kLatencyUs;
  std::size_t next = 0;
  for (std::int64_t done = 0;; done += kChunk) {
    const std::int64_t nowUs = startUs + done * 1'000'000 / rate;
    if (nowUs > endUs) break;
    // Each change well before its sample is due.
    for (; next < tones.size() && tones[next].atUs <= nowUs + ToneWave::kLatencyUs; ++next) {
      wave.Post(tones[next].atUs, tones[next].hz);
    }
    wave.Render(chunk, kChunk, nowUs);
    samples.insert(samples.end(), chunk, chunk + kChunk);
  }
  return samples;
}

bool Complete(const std::vector<std::int16_t>& samples, const std::vector<Segment>& expected,
              int rate) {
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  if (first == samples.size() || expected.empty()) return false;
  const Segment& last = expected.back();
  const double needMs = last.startMs + last.lengthMs + kCompleteMarginMs;
  return static_cast<double>(samples.size() - first) >= needMs * rate / 1000.0;
}

bool Close(const Segment& recorded, const Segment& expected);

// Each expected tune in the recording, in order: true when all are there.
bool FindTunes(const std::vector<Segment>& recorded, const std::vector<Segment>& expected) {
  const std::vector<std::vector<Segment>> tunes = Tunes(expected);
  std::size_t from = 0;
  std::size_t found = 0;
  for (const std::vector<Segment>& tune : tunes) {
    std::size_t at = from;
    for (; at + tune.size() <= recorded.size(); ++at) {
      bool same = true;
      for (std::size_t k = 0; same && k < tune.size(); ++k) same = Close(recorded[at + k], tune[k]);
      if (same) break;
    }
    if (at + tune.size() > recorded.size()) {
      std::printf("!! tune %zu not found after %.3f ms:", found + 1,
                  from < recorded.size() ? recorded[from].startMs : 0.0);
      for (const Segment& s : tune) std::printf(" %.1f Hz %.3f ms", s.hz, s.lengthMs);
      std::printf("\n");
      break;
    }
    from = at + tune.size();
    ++found;
  }
  std::printf("%zu of %zu tunes found in order\n", found, tunes.size());
  return !tunes.empty() && found == tunes.size();
}

}  // namespace

int main(int argc, char** argv) {
  int rate = 48000;
  bool complete = false;
  bool tunes = false;
  const char* record = nullptr;
  int arg = 1;
  for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
    if (std::strcmp(argv[arg], "--rate") == 0 && arg + 1 < argc) {
      rate = std::atoi(argv[++arg]);
    } else if (std::strcmp(argv[arg], "--complete") == 0) {
      complete = true;
    } else if (std::strcmp(argv[arg], "--tunes") == 0) {
      tunes = true;
    } else if (std::strcmp(argv[arg], "--record") == 0 && arg + 1 < argc) {
      record = argv[++arg];
    } else {
      break;
    }
  }
  if (arg >= argc || rate <= 0 || (record != nullptr && arg + 1 != argc)) {
    std::fprintf(stderr,
                 "usage: sound_compare [--rate N] [--complete] [--tunes] RECORDING KEY...\n"
                 "       sound_compare [--rate N] [--complete] [--tunes] --record RECORD "
                 "RECORDING\n");
    return 2;
  }
  const char* recording = argv[arg++];
  std::vector<ToneChange> tones;
  if (record != nullptr ? !RecordTones(record, tones)
                        : !ScriptedTones(argc - arg, argv + arg, tones))
    return 2;
  const std::vector<Segment> expected = ExpectedSegments(tones, rate);
  const std::vector<std::int16_t> samples = ReadSamples(recording);
  if (complete) return Complete(samples, expected, rate) ? 0 : 1;
  std::printf("== the ideal rendering of the speaker log, read back\n");
  auto compare = [&](const std::vector<Segment>& recorded) {
    return tunes ? FindTunes(recorded, expected) : Compare(recorded, expected);
  };
  if (!compare(RecordedSegments(IdealRecording(tones, rate), rate))) {
    std::fprintf(stderr, "sound_compare: cannot read back even the ideal rendering\n");
    return 2;
  }
  std::printf("== the recording\n");
  return compare(RecordedSegments(samples, rate)) ? 0 : 1;
}
