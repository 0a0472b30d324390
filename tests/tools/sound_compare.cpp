// Compares the sound the real program made with the tunes the game asks for.
// The recording comes from SDL's disk audio driver (raw signed 16-bit mono
// samples); the expected tunes from the same keys played on the scripted host
// from program start. The recording is read back by its zero crossings into a
// sequence of tones and silences, aligned on its first tone and compared in
// order with the speaker log. Used by tests/window/sound_*.sh.
//
//   sound_compare [--rate N] [--speaker V] [--complete] [--tunes] RECORDING KEY...
//   sound_compare [--rate N] [--speaker V] [--complete] [--tunes] --record RECORD RECORDING
//   sound_compare [--rate N] --check-reading
//   sound_compare [--rate N] --check-model
//   sound_compare [--rate N] --check-late
//   sound_compare [--rate N] --read RECORDING
//
// --speaker: the voice the program sounded with, pc (its default) or clean.
// The clean square wave is read as above. The old PC's voice, its cone
// ringing and its high tones mere clicks, is not read but matched: each
// disc's tune of the speaker log, rendered through the same model on a device
// keeping perfect time, is looked for in the recording in order, and found
// where the two agree in shape (correlation) and loudness. --check-model: that
// matching tried on the model's rendering of every disc's tune, and on the
// clean one's, where it must find none.
//
// KEYs are typed ahead at program start, in xdotool's names (End, Return, ...);
// or the keys and clicks come from a record of the run (made with --record).
// --complete: exit 0 once the recording holds all the expected sound and ends
// in silence (for waiting; with --tunes, once every tune is found), without comparing. --tunes:
// every tune that can be judged (a disc's), found in the recording in order, each tone by frequency
// and length; the silences between them also hold the time the computer took to think, which the
// game's own clock leaves out. A tone under 3 ms (a click, the sweep, the pass noise), one under
// two whole cycles, and one whose neighbour hides its edge cannot be judged: the comparison counts
// them and names those of a disc's length. --check-reading: the reading tried on the ideal
// rendering of every disc's tune the game can play. --read: the recording as it is read, tones and
// silences, for a look.
//
// A machine that holds the game up past the sound's latency makes tone changes reach the audio
// late, and the tunes they fall in are then really cut short. The program lists those changes
// beside the recording (RECORDING.late); each tune one of them falls in is named and excused, every
// other is judged, and a run that lost more than a quarter of its tunes fails all the same.
// --check-late: the same tried on the ideal rendering of every disc's tune with the game held up.
// The old PC's voice is excused the same way, tune by tune.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "host/scripted/scripted_host.h"
#include "host/sdl/tone_wave.h"
#include "pc/keyboard.h"
#include "pc/speaker.h"
#include "record/watch_tables.h"
#include "replay.h"
#include "results/results_file.h"
#include "screen/cues.h"

namespace {

// Tolerances of the comparison.
constexpr double kFrequencyTolerance = 0.02;  // relative
constexpr double kDurationToleranceMs = 1.0;
// Exact zero samples in a row that make a silence; a sounding wave touches
// zero only for a sample or two at its edges.
constexpr int kSilentRun = 16;
// What the recording must hold beyond the expected sound before it counts as
// complete; and the silence it must end in, so that a run whose keys came
// late, its sound later than the log's, counts only once its sound is over.
constexpr double kCompleteMarginMs = 100;
constexpr double kCompleteSilenceMs = 300;

// The pitch noted for a sound too short to measure.
constexpr double kUnknownHz = -1;

// A tone (hz != 0) or a silence (hz == 0), in ms from the first tone.
struct Segment {
  double hz;
  double startMs;
  double lengthMs;
  bool measured = true;  // false: too short a stretch of wave to tell its frequency
  // In the log: the numbers of the changes that start and end it (-1 in a recording).
  int firstChange = -1;
  int endChange = -1;
};

// A tone change that reached the window's audio after its time (the game was
// held up past the sound's latency): the recording holds the tone before it
// longer and the one it starts shorter, or not at all. The program lists them
// beside the disk driver's recording (RECORDING.late): the change's number in
// the game's count, its pitch, how late it sounded.
struct LateChange {
  int index;
  int hz;
  double lateMs;
};

// At most this share of the tunes may be cut short by the machine; a run that
// loses more says nothing about the sound and fails.
constexpr int kMostCutTunesPercent = 25;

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
  Record record;
  std::string error;
  if (file == nullptr || !ParseRecordText(text, record, error, kKeyFileReading) ||
      record.tables.empty()) {
    std::fprintf(stderr, "sound_compare: %s: not a record of a run: %s\n", path, error.c_str());
    return false;
  }
  std::vector<TopTenTable> tables;
  AppendWatchTables(record.tables, tables);
  ScriptedHost host;
  host.logDrawing = false;
  RestartProgram(&host);
  KeepResultsInMemory(tables.data(), static_cast<int>(tables.size()));
  for (const TakenInput& input : record.inputs) host.Add(input);
  try {
    MainLoop();
  } catch (const ScriptEnded&) {
  }
  KeepResultsInFile();
  SetHost(nullptr);
  tones = host.tones;
  return true;
}

// How far the time between two neighbouring crossings (span cycles apart)
// may stray from what a tone of period samples gives before it belongs to
// another tone: crossings are placed to a fraction of a sample, near the
// highest tones to about half.
double SpanTolerance(double period, double span) {
  return std::fmax(0.01 * period * span, 0.6);
}

constexpr double kShortestTuneToneMs = 4;
// A silence the reading finds for certain: several times kSilentRun samples.
constexpr double kShortestEdgeSilenceMs = 1;
// How far beyond the reading's tolerance two neighbouring tones' half cycles
// must differ for the change between them to be found every time (the change
// is taken where two spans in a row stray, and crossings jitter).
constexpr double kDistinctMargin = 1.3;

// Why a tone of the log cannot be judged in the recording, if it cannot.
enum class Unjudged {
  kNo,
  kShort,      // shorter than a disc's tone: a click, the sweep, the pass noise
  kFewCycles,  // under two whole cycles: no frequency to read
  kEdge,       // beside a tone of those kinds, or joined to one without a silence,
               // or to one too near in pitch for the rate to tell apart: where
               // one ends and the other begins cannot be placed
};

bool TuneTone(const Segment& s) {
  return s.hz > 0 && s.lengthMs >= kShortestTuneToneMs - kDurationToleranceMs;
}

bool Readable(const Segment& s) {
  return s.hz * s.lengthMs >= 2000;
}

// A tone is read between its two edges: an edge is found where the sound
// starts or stops, or where the phase lines of two readable tones meet.
bool ClearEdge(const Segment& tone, const std::vector<Segment>& segments, std::size_t i, int rate) {
  if (i >= segments.size()) return true;
  const Segment& s = segments[i];
  if (s.hz == 0) return s.lengthMs >= kShortestEdgeSilenceMs;
  const double a = rate / tone.hz;
  const double b = rate / s.hz;
  return TuneTone(s) && Readable(s) &&
         std::fabs(a - b) / 2 > kDistinctMargin * SpanTolerance(std::fmax(a, b), 0.5);
}

Unjudged Judge(const std::vector<Segment>& segments, std::size_t i, int rate) {
  const Segment& s = segments[i];
  if (!TuneTone(s)) return Unjudged::kShort;
  if (!Readable(s)) return Unjudged::kFewCycles;
  if ((i > 0 && !ClearEdge(s, segments, i - 1, rate)) || !ClearEdge(s, segments, i + 1, rate)) {
    return Unjudged::kEdge;
  }
  return Unjudged::kNo;
}

// The tunes the recording can be read for: runs of tones that can each be
// judged, with no silence between. Says which tones cannot be judged, and why.
std::vector<std::vector<Segment>> Tunes(const std::vector<Segment>& segments, int rate) {
  std::vector<std::vector<Segment>> tunes;
  std::vector<Segment> tune;
  int counts[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    const Unjudged why = s.hz == 0 ? Unjudged::kShort : Judge(segments, i, rate);
    if (s.hz > 0) ++counts[static_cast<int>(why)];
    if (s.hz > 0 && why == Unjudged::kNo) {
      tune.push_back(s);
      continue;
    }
    if (!tune.empty()) tunes.push_back(tune);
    tune.clear();
    if (s.hz > 0 && TuneTone(s)) {
      std::printf(
          "   not judged: %9.3f %8.1f Hz %8.3f ms  %s\n", s.startMs, s.hz, s.lengthMs,
          why == Unjudged::kFewCycles ? "under two cycles" : "edge hidden by its neighbour");
    }
  }
  if (!tune.empty()) tunes.push_back(tune);
  std::printf(
      "%d tones judged; not judged: %d shorter than %.0f ms (clicks, sweeps, the pass noise), "
      "%d under two whole cycles, %d beside one of those without a silence between\n",
      counts[0], counts[1], kShortestTuneToneMs - kDurationToleranceMs, counts[2], counts[3]);
  return tunes;
}

void Append(std::vector<Segment>& segments, double hz, double startMs, double lengthMs,
            int firstChange = -1, int endChange = -1) {
  if (!segments.empty() && segments.back().hz == hz) {
    segments.back().lengthMs += lengthMs;
    segments.back().endChange = endChange;
    return;
  }
  segments.push_back({hz, startMs, lengthMs, true, firstChange, endChange});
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
           (tones[i + 1].atUs - tones[i].atUs) / 1000.0, static_cast<int>(i),
           static_cast<int>(i + 1));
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

// Whether the time between two neighbouring points belongs to another tone.
bool Strays(const std::vector<PhasePoint>& p, std::size_t i, double period) {
  const double span = p[i + 1].phase - p[i].phase;
  return std::fabs(p[i + 1].at - p[i].at - period * span) > SpanTolerance(period, span);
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
      // A sound too short to tell its pitch is a sound all the same, never a
      // silence to merge with the one after it.
      segments.push_back({measured ? f * rate : kUnknownHz, (start - origin) * msPerSample,
                          (stop - start) * msPerSample, measured});
      start = stop;
    }
    lastEnd = end;
    while (i < samples.size() && samples[i] == 0) ++i;
  }
  return segments;
}

// --- The old PC's voice ---------------------------------------------------------

// How close a tune of the recording must come to the model's: their
// correlation over the tune and its ringing, and their levels. The start of
// each tune is looked for first, by its first milliseconds alone.
constexpr double kTuneCorrelation = 0.97;
constexpr double kTuneLevelDb = 1.0;
constexpr double kTuneStartCorrelation = 0.8;
constexpr double kTuneStartMs = 4;
constexpr double kTuneRingMs = 5;
// Where one place agrees, the best place is looked for this far on: a place
// a whole cycle early may agree nearly as well.
constexpr double kTuneSettleMs = 2;

// A disc's tune in the model's rendering: [begin, end) in samples.
struct ModelTune {
  std::size_t begin, end;
  std::size_t firstEnd;  // the end of its first tone, with its ringing
  double startMs;
  // The numbers in the log of the changes that start and end it.
  int firstChange = -1;
  int endChange = -1;
};

// The disc tunes of the log: runs of tones each long enough to be one of a
// tune's, placed in the rendering of the log (IdealRecording) with their ringing.
std::vector<ModelTune> ModelTunes(const std::vector<ToneChange>& tones, int rate,
                                  std::size_t length) {
  std::vector<ModelTune> tunes;
  if (tones.empty()) return tunes;
  const std::int64_t startUs = tones.front().atUs;
  auto sampleOf = [&](std::int64_t atUs) {
    return static_cast<std::size_t>((atUs - startUs + ToneWave::kLatencyUs) * rate / 1'000'000);
  };
  std::size_t first = 0;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const double ms = i + 1 < tones.size() ? (tones[i + 1].atUs - tones[i].atUs) / 1000.0 : 0;
    const bool tuneTone = tones[i].hz != 0 && ms >= kShortestTuneToneMs - kDurationToleranceMs;
    if (!tuneTone) {
      if (i > first && tones[i].hz == 0) {
        const std::size_t begin = sampleOf(tones[first].atUs);
        const std::size_t end =
            sampleOf(tones[i].atUs) + static_cast<std::size_t>(kTuneRingMs * rate / 1000);
        const std::size_t firstEnd =
            sampleOf(tones[first + 1].atUs) + static_cast<std::size_t>(kTuneRingMs * rate / 1000);
        if (end <= length) {
          tunes.push_back({begin, end, firstEnd, (tones[first].atUs - startUs) / 1000.0,
                           static_cast<int>(first), static_cast<int>(i)});
        }
      }
      first = i + 1;
    }
  }
  return tunes;
}

// The sum of a[k] b[k] for k below n. Its callers keep both runs inside
// their vectors, and no sum of a few seconds' products of two samples comes
// near 2^63. The sanitizers' checks of every load and every addition would
// keep the compiler from vectorising the sum, where the sound comparison's
// searches spend most of their time, so they check nothing here.
__attribute__((no_sanitize("address", "undefined"))) std::int64_t SampleProducts(
    const std::int16_t* a, const std::int16_t* b, std::size_t n) {
  std::int64_t sum = 0;
  for (std::size_t k = 0; k < n; ++k) sum += std::int32_t{a[k]} * b[k];
  return sum;
}

// Correlation of a stretch of the recording at `at` with the model's.
double Correlation(const std::vector<std::int16_t>& recorded, std::size_t at,
                   const std::vector<std::int16_t>& model, std::size_t begin, std::size_t length,
                   double* levelDb = nullptr) {
  if (levelDb != nullptr) *levelDb = -999;
  if (at + length > recorded.size() || begin + length > model.size()) return 0;
  // Whole numbers, exact: a tune's sums stay far below 2^53.
  const std::int16_t* r = recorded.data() + at;
  const std::int16_t* m = model.data() + begin;
  const double rm = static_cast<double>(SampleProducts(r, m, length));
  const double rr = static_cast<double>(SampleProducts(r, r, length));
  const double mm = static_cast<double>(SampleProducts(m, m, length));
  if (rr <= 0 || mm <= 0) return 0;
  if (levelDb != nullptr) *levelDb = 10 * std::log10(rr / mm);
  return rm / std::sqrt(rr * mm);
}

// The model's rendering at every alignment of a device's samples on the
// tone changes, kAlignmentStepUs apart over one sample (RenderedModel).
// A device puts each change at a whole sample, and which one depends on
// where its samples happen to fall; a tune whose changes each land a sample
// off looks little like the model's (its high tones above all: correlation
// down to 0.34 at 44.1 kHz). A tune is matched at the alignment it was played at.
// A tune's changes lie whole milliseconds apart, so its samples fall alike
// on all of them: two microseconds apart, one alignment matches a tune played
// at any other exactly (tried on tunes of every pitch at 44.1 and 48 kHz).
constexpr std::int64_t kAlignmentStepUs = 2;
struct ModelRenderings {
  std::vector<std::vector<std::int16_t>> aligned;  // [0]: the changes at their own time
  const std::vector<std::int16_t>& Main() const { return aligned.front(); }
};

// Where the tune lies in the recording at or after `from` and before `limit`
// (its start) when rendered at one alignment, or SIZE_MAX.
// closest: where it looked most like the tune, found or not (SIZE_MAX: nowhere).
std::size_t FindAlignedTune(const std::vector<std::int16_t>& recorded, std::size_t from,
                            std::size_t limit, const std::vector<std::int16_t>& model,
                            const ModelTune& tune, int rate, double& correlation, double& levelDb,
                            std::size_t* closest = nullptr) {
  const std::size_t length = tune.end - tune.begin;
  const std::size_t start = static_cast<std::size_t>(kTuneStartMs * rate / 1000);
  if (closest != nullptr) *closest = SIZE_MAX;
  if (recorded.size() < length || model.size() < tune.end || start > length) return SIZE_MAX;
  limit = std::min(limit, recorded.size() - length + 1);
  std::size_t best = SIZE_MAX;
  correlation = 0;
  double closestCorrelation = -1;
  // The tune's start looked for at every place: its energy once, the
  // recording's over the same length sliding along, so that each place costs
  // one product a sample. Whole numbers, so the sums are exact (the same as
  // Correlation's) and the compiler may add them in any order, in parallel.
  const std::int16_t* tuneStart = model.data() + tune.begin;
  std::int64_t mm = 0, rr = 0;
  for (std::size_t k = 0; k < start; ++k) mm += std::int32_t{tuneStart[k]} * tuneStart[k];
  for (std::size_t k = 0; from < limit && k < start; ++k)
    rr += std::int32_t{recorded[from + k]} * recorded[from + k];
  for (std::size_t at = from; at < limit; ++at) {
    if (at > from) {
      const std::int32_t gone = recorded[at - 1], come = recorded[at + start - 1];
      rr += come * come - gone * gone;
    }
    // at + start <= at + length <= recorded.size(), tune.begin + start <= tune.end.
    const std::int64_t rm = SampleProducts(recorded.data() + at, tuneStart, start);
    if (rr <= 0 || mm <= 0 ||
        static_cast<double>(rm) / std::sqrt(static_cast<double>(rr) * static_cast<double>(mm)) <
            kTuneStartCorrelation)
      continue;
    double level = 0;
    const double c = Correlation(recorded, at, model, tune.begin, length, &level);
    if (closest != nullptr && c > closestCorrelation) {
      closestCorrelation = c;
      *closest = at;
    }
    if (c < kTuneCorrelation || std::fabs(level) > kTuneLevelDb || c <= correlation) continue;
    if (best == SIZE_MAX) {
      limit = std::min(limit, at + static_cast<std::size_t>(kTuneSettleMs * rate / 1000) + 1);
    }
    best = at;
    correlation = c;
    levelDb = level;
  }
  return best;
}

// The same at the alignment the tunes before it were found at, or, failing
// that (the first tune, a device that set its clock again), at the best of
// all; alignment is then the one it was found at.
std::size_t FindModelTune(const std::vector<std::int16_t>& recorded, std::size_t from,
                          std::size_t limit, const ModelRenderings& model, const ModelTune& tune,
                          int rate, double& correlation, double& levelDb, std::size_t& alignment) {
  std::size_t closest = SIZE_MAX;
  std::size_t at = FindAlignedTune(recorded, from, limit, model.aligned[alignment], tune, rate,
                                   correlation, levelDb, &closest);
  if (at != SIZE_MAX) return at;
  // The others are tried where this one came closest, a sample or two either
  // side (an alignment moves the changes by a sample at most), or else everywhere.
  std::size_t nearFrom = from, nearLimit = limit;
  if (closest != SIZE_MAX) {
    nearFrom = std::max(from, closest > 2 ? closest - 2 : 0);
    nearLimit = std::min(limit, closest + 3);
  }
  for (std::size_t k = 0; k < model.aligned.size(); ++k) {
    if (k == alignment) continue;
    double c = 0, level = 0;
    const std::size_t found =
        FindAlignedTune(recorded, nearFrom, nearLimit, model.aligned[k], tune, rate, c, level);
    if (found == SIZE_MAX || c <= correlation) continue;
    at = found;
    correlation = c;
    levelDb = level;
    alignment = k;
  }
  return at;
}

// Each disc's tune of the model in the recording, in order: true when all are
// there, but for those a late change cut short (not looked for; named and
// counted), and those are not too many (unless ceiling is false, when only
// completeness is asked). near: each within that many ms of where the model
// has it (0: anywhere after the one before).
bool FindModelTunes(const std::vector<std::int16_t>& recorded, const ModelRenderings& model,
                    const std::vector<ModelTune>& tunes, int rate,
                    const std::vector<LateChange>& late = {}, double nearMs = 0, bool quiet = false,
                    bool ceiling = true) {
  std::size_t from = 0;
  std::size_t found = 0;
  std::size_t heldUp = 0;
  std::size_t cut = 0;
  std::size_t alignment = 0;
  double worstCorrelation = 1, worstLevelDb = 0;
  for (const ModelTune& tune : tunes) {
    bool cutShort = false;
    for (const LateChange& change : late) {
      if (change.index < tune.firstChange || change.index > tune.endChange) continue;
      if (!quiet) {
        if (!cutShort) {
          std::printf("   tune %zu at %.3f ms cut short by the machine, not judged:",
                      found + cut + 1, tune.startMs);
        }
        std::printf(" change %d (%d Hz) %.3f ms late;", change.index, change.hz, change.lateMs);
      }
      cutShort = true;
    }
    if (cutShort) {
      if (!quiet) std::printf("\n");
      ++cut;
      continue;
    }
    const std::size_t near = static_cast<std::size_t>(nearMs * rate / 1000);
    if (nearMs > 0) from = tune.begin > near ? tune.begin - near : 0;
    double correlation = 0, levelDb = 0;
    const std::size_t at =
        FindModelTune(recorded, from, nearMs > 0 ? tune.begin + near + 1 : SIZE_MAX, model, tune,
                      rate, correlation, levelDb, alignment);
    // A machine that held the game up stretched one of its tones (the
    // speaker's catching-up rule): its first tone is there, the rest later.
    if (at == SIZE_MAX && nearMs == 0) {
      const ModelTune first = {tune.begin, tune.firstEnd, tune.firstEnd, tune.startMs};
      const std::size_t start = FindModelTune(recorded, from, SIZE_MAX, model, first, rate,
                                              correlation, levelDb, alignment);
      if (start != SIZE_MAX) {
        if (!quiet) {
          std::printf(
              "   tune %zu at %.3f ms, recorded at %.3f ms: held up by the machine after "
              "its first tone (correlation %.4f)\n",
              found + cut + 1, tune.startMs, 1000.0 * start / rate, correlation);
        }
        from = start + (tune.end - tune.begin);
        ++found;
        ++heldUp;
        continue;
      }
    }
    if (at == SIZE_MAX) {
      if (!quiet) {
        std::printf("!! tune %zu (at %.3f ms in the model) not found after %.3f ms\n",
                    found + cut + 1, tune.startMs, 1000.0 * from / rate);
      }
      break;
    }
    if (!quiet) {
      std::printf("   tune %zu at %.3f ms, recorded at %.3f ms: correlation %.4f, level %+.2f dB\n",
                  found + cut + 1, tune.startMs, 1000.0 * at / rate, correlation, levelDb);
    }
    worstCorrelation = std::fmin(worstCorrelation, correlation);
    worstLevelDb = std::fmax(worstLevelDb, std::fabs(levelDb));
    from = at + (tune.end - tune.begin);
    ++found;
  }
  const std::size_t mostCut = tunes.size() * kMostCutTunesPercent / 100;
  if (!quiet) {
    std::printf(
        "%zu of %zu tunes found in order (%zu held up by the machine); lowest correlation "
        "%.4f, largest level difference %.2f dB; %zu cut short by the machine (at most %zu may "
        "be)\n",
        found, tunes.size(), heldUp, worstCorrelation, worstLevelDb, cut, mostCut);
  }
  if (ceiling && cut > mostCut) {
    if (!quiet) std::printf("!! more tunes cut short than the machine may excuse\n");
    return false;
  }
  // Held up now and then, not every time: the model's own tunes are heard.
  return found > 0 && found + cut == tunes.size() && heldUp * 4 <= tunes.size();
}

// A delay that finds the game more than kResyncUs behind its clock starts
// from the real time instead (the speaker's rule, for a machine that held the
// game up): the tone or silence under way then lasts that much longer.
bool Stretched(const Segment& recorded, const Segment& expected) {
  return recorded.lengthMs - expected.lengthMs >= kResyncUs / 1000.0 - kDurationToleranceMs;
}

bool Close(const Segment& recorded, const Segment& expected) {
  if ((recorded.hz == 0) != (expected.hz == 0)) return false;
  if (std::fabs(recorded.lengthMs - expected.lengthMs) > kDurationToleranceMs &&
      !Stretched(recorded, expected))
    return false;
  // Under two whole cycles the crossings give no pitch to rely on.
  if (expected.hz == 0 || !recorded.measured || !Readable(expected)) return true;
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

// Prints the two sequences side by side; true when they agree. The window's
// sound keeps in step with the game's clock by moving its silences (never a
// tone), so in a real recording a silence is judged to be there, not by its
// length; in the ideal rendering by its length too.
bool Compare(const std::vector<Segment>& recorded, const std::vector<Segment>& expected,
             bool silenceLengths) {
  std::printf("   %-30s%-30s\n", "expected (start ms, tone, length)", "recorded");
  int mismatches = 0;
  int unmeasured = 0;
  int stretched = 0;
  double worstSilenceMs = 0;
  double worstHz = 0, worstMs = 0, worstStartMs = 0;
  const std::size_t n = recorded.size() > expected.size() ? recorded.size() : expected.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Segment* e = i < expected.size() ? &expected[i] : nullptr;
    const Segment* r = i < recorded.size() ? &recorded[i] : nullptr;
    const bool ok =
        e != nullptr && r != nullptr && (silenceLengths || e->hz != 0 ? Close(*r, *e) : r->hz == 0);
    if (!ok) ++mismatches;
    std::printf("%s ", ok ? "  " : "!!");
    PrintSegment(e);
    PrintSegment(r);
    std::printf("\n");
    if (e == nullptr || r == nullptr) continue;
    if (!r->measured) ++unmeasured;
    if (e->hz == 0 && !silenceLengths) {
      worstSilenceMs = std::fmax(worstSilenceMs, std::fabs(r->lengthMs - e->lengthMs));
      continue;
    }
    if (ok && Stretched(*r, *e)) {
      ++stretched;
      continue;
    }
    if (e->hz > 0 && r->measured && Readable(*e))
      worstHz = std::fmax(worstHz, std::fabs(r->hz / e->hz - 1));
    worstMs = std::fmax(worstMs, std::fabs(r->lengthMs - e->lengthMs));
    worstStartMs = std::fmax(worstStartMs, std::fabs(r->startMs - e->startMs));
  }
  std::printf(
      "%zu expected, %zu recorded, %d differ; largest differences: %.3f %% in frequency, "
      "%.3f ms in length, %.3f ms in start; %d too short to measure; %d held up by the "
      "machine\n",
      expected.size(), recorded.size(), mismatches, 100 * worstHz, worstMs, worstStartMs,
      unmeasured, stretched);
  if (!silenceLengths) std::printf("silences moved by up to %.3f ms\n", worstSilenceMs);
  return mismatches == 0;
}

// The log played through the window host's square wave on a device that
// keeps perfect time: what the recording holds at best. Reading this back
// checks the reading itself.
// Changes held back (the game stopped before it could post them) and the
// ones the wave then noted as late, for the check of the excuses.
struct Holdup {
  std::vector<int> changes;  // numbers in the log, in order
  std::int64_t lateUs;       // how long after its sample each is posted
};
std::vector<LateChange> noted;
int notedRate = 48000;
void NoteLate(std::uint32_t index, std::uint16_t hz, std::int64_t lateSamples) {
  noted.push_back({static_cast<int>(index), hz, lateSamples * 1000.0 / notedRate});
}

// shiftUs: every change that much later against the device's samples (its
// start stays), for a device whose sample grid falls elsewhere on the changes.
std::vector<std::int16_t> IdealRecording(const std::vector<ToneChange>& tones, int rate,
                                         SpeakerVoice voice = SpeakerVoice::kClean,
                                         const Holdup* holdup = nullptr, std::int64_t shiftUs = 0) {
  // A wave of its own each time: the numbers it gives the changes start at 0.
  const auto wave = std::make_unique<ToneWave>();
  std::vector<std::int16_t> samples;
  if (tones.empty()) return samples;
  wave->SetVoice(voice);
  wave->Start(rate);
  wave->NoteLateChanges(holdup != nullptr ? NoteLate : nullptr);
  notedRate = rate;
  std::size_t held = 0;
  constexpr int kChunk = 512;
  std::int16_t chunk[kChunk];
  const std::int64_t startUs = tones.front().atUs;
  const std::int64_t endUs = tones.back().atUs + 2 * ToneWave::kLatencyUs;
  std::size_t next = 0;
  for (std::int64_t done = 0;; done += kChunk) {
    const std::int64_t nowUs = startUs + done * 1'000'000 / rate;
    if (nowUs > endUs) break;
    // Each change well before its sample is due, but one held up, which
    // holds up those after it.
    for (; next < tones.size() && tones[next].atUs <= nowUs + ToneWave::kLatencyUs; ++next) {
      if (holdup != nullptr && held < holdup->changes.size() &&
          holdup->changes[held] == static_cast<int>(next)) {
        if (tones[next].atUs + ToneWave::kLatencyUs + holdup->lateUs > nowUs) break;
        ++held;
      }
      wave->Post(tones[next].atUs + shiftUs, tones[next].hz);
    }
    wave->Render(chunk, kChunk, nowUs);
    samples.insert(samples.end(), chunk, chunk + kChunk);
  }
  return samples;
}

// The old PC's voice rendered at every alignment of the samples on the
// changes (ModelRenderings).
ModelRenderings RenderedModel(const std::vector<ToneChange>& tones, int rate,
                              const Holdup* holdup = nullptr) {
  ModelRenderings model;
  const std::int64_t sampleUs = (1'000'000 + rate - 1) / rate;
  for (std::int64_t shiftUs = 0; shiftUs < sampleUs; shiftUs += kAlignmentStepUs)
    model.aligned.push_back(IdealRecording(tones, rate, SpeakerVoice::kPc, holdup, shiftUs));
  return model;
}

bool Complete(const std::vector<std::int16_t>& samples, const std::vector<Segment>& expected,
              int rate) {
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  if (first == samples.size() || expected.empty()) return false;
  const Segment& last = expected.back();
  const double needMs = last.startMs + last.lengthMs + kCompleteMarginMs;
  if (static_cast<double>(samples.size() - first) < needMs * rate / 1000.0) return false;
  const auto silence = static_cast<std::size_t>(kCompleteSilenceMs * rate / 1000.0);
  if (samples.size() - first < silence) return false;
  return std::all_of(samples.end() - static_cast<std::ptrdiff_t>(silence), samples.end(),
                     [](std::int16_t sample) { return sample == 0; });
}

bool Close(const Segment& recorded, const Segment& expected);

// The late changes that cut a run of the log's segments short: those from the
// change that starts the first to the one that ends the last.
std::vector<LateChange> LateWithin(const std::vector<LateChange>& late, const Segment& first,
                                   const Segment& last) {
  std::vector<LateChange> within;
  for (const LateChange& change : late) {
    if (change.index >= first.firstChange && change.index <= last.endChange)
      within.push_back(change);
  }
  return within;
}

// Each expected tune in the recording, in order: true when all are there,
// but for those a late change cut short (not looked for; named and counted),
// and those are not too many (unless only completeness is asked).
bool FindTunes(const std::vector<Segment>& recorded, const std::vector<Segment>& expected, int rate,
               const std::vector<LateChange>& late = {}, bool ceiling = true) {
  const std::vector<std::vector<Segment>> tunes = Tunes(expected, rate);
  std::size_t from = 0;
  std::size_t found = 0;
  std::size_t cut = 0;
  int stretched = 0;
  for (const std::vector<Segment>& tune : tunes) {
    const std::vector<LateChange> cutBy = LateWithin(late, tune.front(), tune.back());
    if (!cutBy.empty()) {
      std::printf("   tune %zu at %.3f ms cut short by the machine, not judged:", found + cut + 1,
                  tune.front().startMs);
      for (const LateChange& change : cutBy)
        std::printf(" change %d (%d Hz) %.3f ms late;", change.index, change.hz, change.lateMs);
      std::printf("\n");
      ++cut;
      continue;
    }
    std::size_t at = from;
    for (; at + tune.size() <= recorded.size(); ++at) {
      bool same = true;
      for (std::size_t k = 0; same && k < tune.size(); ++k) same = Close(recorded[at + k], tune[k]);
      if (same) break;
    }
    if (at + tune.size() > recorded.size()) {
      std::printf("!! tune %zu not found after %.3f ms:", found + cut + 1,
                  from < recorded.size() ? recorded[from].startMs : 0.0);
      for (const Segment& s : tune) std::printf(" %.1f Hz %.3f ms", s.hz, s.lengthMs);
      std::printf("\n");
      break;
    }
    std::printf("   tune %zu at %.3f ms, recorded at %.3f ms\n", found + cut + 1,
                tune.front().startMs, recorded[at].startMs);
    for (std::size_t k = 0; k < tune.size(); ++k) stretched += Stretched(recorded[at + k], tune[k]);
    from = at + tune.size();
    ++found;
  }
  if (stretched > 0) std::printf("%d tones held up by the machine\n", stretched);
  const std::size_t mostCut = tunes.size() * kMostCutTunesPercent / 100;
  std::printf(
      "%zu of %zu tunes found in order; %zu cut short by the machine (at most %zu may be)\n", found,
      tunes.size(), cut, mostCut);
  if (ceiling && cut > mostCut) {
    std::printf("!! more tunes cut short than the machine may excuse\n");
    return false;
  }
  return found > 0 && found + cut == tunes.size();
}

// The late changes listed beside a recording (none when it has no list).
// Each is checked against the log: a change whose pitch is not the log's at
// its number cannot be placed, and is an error.
bool ReadLate(const char* recording, const std::vector<ToneChange>& tones,
              std::vector<LateChange>& late) {
  std::FILE* file = std::fopen((std::string(recording) + ".late").c_str(), "r");
  if (file == nullptr) return true;
  char line[256];
  bool ok = true;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (line[0] == '#') continue;
    int index = 0, hz = 0;
    long long lateUs = 0;
    if (std::sscanf(line, "%d %d %lld", &index, &hz, &lateUs) != 3 || index < 0) {
      std::fprintf(stderr, "sound_compare: %s.late: cannot read '%s'\n", recording, line);
      ok = false;
      continue;
    }
    // Changes after the log's end (the run went on) cut nothing it holds.
    if (static_cast<std::size_t>(index) >= tones.size()) continue;
    if (tones[static_cast<std::size_t>(index)].hz != hz) {
      std::fprintf(stderr, "sound_compare: late change %d is %d Hz, the log's %u Hz\n", index, hz,
                   tones[static_cast<std::size_t>(index)].hz);
      ok = false;
      continue;
    }
    late.push_back({index, hz, lateUs / 1000.0});
  }
  std::fclose(file);
  if (!late.empty()) std::printf("%zu tone changes reached the audio late\n", late.size());
  return ok;
}

// Every disc's tune the game can play (each cell, each of the sixteen
// pitches the random source gives), after a silence, and one in sixteen
// straight after the pass noise as when the computer moves again after
// "You pass"; each tune followed by its silence. Played through the game's
// own speaker on the scripted host, so the log is the game's.
std::vector<ToneChange> EveryTune() {
  ScriptedHost host;
  host.logDrawing = false;
  RestartProgram(&host);
  int played = 0;
  for (int t = 1; t <= 16; ++t) {
    for (int x = 1; x <= 8; ++x) {
      for (int y = 1; y <= 8; ++y) {
        if (played++ % 16 == 0) PassNoise();
        for (int i = 0; i < 5; ++i) {
          ToneOn(static_cast<std::uint16_t>(x * t * 32));
          DelayMs(8);
          ToneOn(static_cast<std::uint16_t>(y * t * 256));
          DelayMs(8);
        }
        ToneOff();
        DelayMs(30);
      }
    }
  }
  SetHost(nullptr);
  return host.tones;
}

// The reading checked on its own: the ideal rendering of every tune the game
// can play is read back, every tone it judges found.
// The excuses checked on their own: the ideal rendering of every disc's tune
// with the game held up before some changes, by more than a tone lasts, in
// one tune of forty and then in one of three. The tunes held up are lost
// without the wave's list; with it exactly those are excused; where they are
// more than a quarter the run fails.
int CheckLate(int rate) {
  const std::vector<ToneChange> tones = EveryTune();
  const std::vector<Segment> expected = ExpectedSegments(tones, rate);
  const std::vector<std::vector<Segment>> tunes = Tunes(expected, rate);
  struct Case {
    std::size_t every;
    bool passes;
  };
  for (const Case& c : {Case{40, true}, Case{3, false}}) {
    Holdup holdup{{}, 12'000};
    for (std::size_t k = 0; k < tunes.size(); k += c.every)
      holdup.changes.push_back(tunes[k][tunes[k].size() / 2].firstChange);
    noted.clear();
    const std::vector<Segment> recorded =
        RecordedSegments(IdealRecording(tones, rate, SpeakerVoice::kClean, &holdup), rate);
    std::printf("== every disc's tune at %d Hz, the game held up in one tune of %zu\n", rate,
                c.every);
    if (FindTunes(recorded, expected, rate)) {
      std::fprintf(stderr, "sound_compare: tunes held up are found whole\n");
      return 1;
    }
    // Each change held up is noted, as late as it was held (those after it
    // may come late too, and cut the tune beside).
    for (const int change : holdup.changes) {
      bool seen = false;
      for (const LateChange& late : noted)
        seen = seen || (late.index == change && late.lateMs * 1000 >= holdup.lateUs);
      if (!seen) {
        std::fprintf(stderr, "sound_compare: change %d held up %lld us is not noted late\n", change,
                     static_cast<long long>(holdup.lateUs));
        return 1;
      }
    }
    std::size_t cut = 0;
    for (const std::vector<Segment>& tune : tunes)
      cut += !LateWithin(noted, tune.front(), tune.back()).empty();
    if (FindTunes(recorded, expected, rate, noted) != c.passes) {
      std::fprintf(stderr, "sound_compare: with %zu of %zu tunes cut the comparison %s\n", cut,
                   tunes.size(), c.passes ? "fails" : "passes");
      return 1;
    }
    // The old PC's voice, held up alike, is excused alike. (Without the list
    // its matching takes a tune held up after its first tone for one the
    // machine stretched, as it may, so only the excuses are checked here.)
    noted.clear();
    const ModelRenderings model = RenderedModel(tones, rate);
    const std::vector<ModelTune> modelTunes = ModelTunes(tones, rate, model.Main().size());
    const std::vector<std::int16_t> heldModel =
        IdealRecording(tones, rate, SpeakerVoice::kPc, &holdup);
    std::printf("== the same through the cone\n");
    if (FindModelTunes(heldModel, model, modelTunes, rate, noted) != c.passes) {
      std::fprintf(stderr,
                   "sound_compare: through the cone, with the game held up in one tune of "
                   "%zu, the comparison %s\n",
                   c.every, c.passes ? "fails" : "passes");
      return 1;
    }
  }
  return 0;
}

int CheckReading(int rate) {
  const std::vector<ToneChange> tones = EveryTune();
  const std::vector<Segment> expected = ExpectedSegments(tones, rate);
  std::printf("== every disc's tune, rendered at %d Hz and read back\n", rate);
  if (!FindTunes(RecordedSegments(IdealRecording(tones, rate), rate), expected, rate)) {
    std::fprintf(stderr, "sound_compare: the reading misses tones it judges\n");
    return 1;
  }
  return 0;
}

// The same for the old PC's voice: every tune found in the model's own
// rendering where it is, and none in the clean one's.
int CheckModel(int rate) {
  const std::vector<ToneChange> tones = EveryTune();
  const ModelRenderings model = RenderedModel(tones, rate);
  const std::vector<ModelTune> tunes = ModelTunes(tones, rate, model.Main().size());
  // Played by devices whose samples fall elsewhere on the changes, between
  // the alignments rendered: each change then a sample off or not.
  const std::int64_t sampleUs = 1'000'000 / rate;
  for (const std::int64_t shiftUs : {std::int64_t{0}, sampleUs / 3 | 1, (2 * sampleUs / 3) | 1}) {
    std::printf(
        "== every disc's tune through the cone at %d Hz, the samples %lld us off, matched\n", rate,
        static_cast<long long>(shiftUs));
    if (!FindModelTunes(IdealRecording(tones, rate, SpeakerVoice::kPc, nullptr, shiftUs), model,
                        tunes, rate)) {
      std::fprintf(stderr, "sound_compare: the model's tunes are not found in the model\n");
      return 1;
    }
  }
  const std::vector<std::int16_t> clean = IdealRecording(tones, rate, SpeakerVoice::kClean);
  std::size_t mistaken = 0;
  for (const ModelTune& tune : tunes) {
    mistaken += FindModelTunes(clean, model, {tune}, rate, {}, 10, true);
  }
  std::printf("%zu of %zu tunes mistaken in the clean square wave\n", mistaken, tunes.size());
  return mistaken == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int rate = 48000;
  bool complete = false;
  bool tunes = false;
  const char* record = nullptr;
  bool checkReading = false;
  bool checkLate = false;
  bool readOnly = false;
  bool checkModel = false;
  SpeakerVoice voice = kDefaultVoice;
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
    } else if (std::strcmp(argv[arg], "--speaker") == 0 && arg + 1 < argc &&
               (std::strcmp(argv[arg + 1], "pc") == 0 ||
                std::strcmp(argv[arg + 1], "clean") == 0)) {
      voice = std::strcmp(argv[++arg], "pc") == 0 ? SpeakerVoice::kPc : SpeakerVoice::kClean;
    } else if (std::strcmp(argv[arg], "--check-model") == 0) {
      checkModel = true;
    } else if (std::strcmp(argv[arg], "--check-reading") == 0) {
      checkReading = true;
    } else if (std::strcmp(argv[arg], "--check-late") == 0) {
      checkLate = true;
    } else if (std::strcmp(argv[arg], "--read") == 0) {
      readOnly = true;
    } else {
      break;
    }
  }
  if (checkReading && rate > 0) return CheckReading(rate);
  if (checkModel && rate > 0) return CheckModel(rate);
  if (checkLate && rate > 0) return CheckLate(rate);
  if (readOnly && arg + 1 == argc && rate > 0) {
    for (const Segment& segment : RecordedSegments(ReadSamples(argv[arg]), rate)) {
      PrintSegment(&segment);
      std::printf("\n");
    }
    return 0;
  }
  if (arg >= argc || rate <= 0 || (record != nullptr && arg + 1 != argc)) {
    std::fprintf(stderr,
                 "usage: sound_compare [--rate N] [--speaker V] [--complete] [--tunes] RECORDING "
                 "KEY...\n"
                 "       sound_compare [--rate N] [--speaker V] [--complete] [--tunes] --record "
                 "RECORD RECORDING\n"
                 "       sound_compare [--rate N] --check-reading\n"
                 "       sound_compare [--rate N] --check-model\n"
                 "       sound_compare [--rate N] --check-late\n"
                 "       sound_compare [--rate N] --read RECORDING\n");
    return 2;
  }
  const char* recording = argv[arg++];
  std::vector<ToneChange> tones;
  if (record != nullptr ? !RecordTones(record, tones)
                        : !ScriptedTones(argc - arg, argv + arg, tones))
    return 2;
  const std::vector<std::int16_t> samples = ReadSamples(recording);
  std::vector<LateChange> late;
  if (!ReadLate(recording, tones, late)) return 2;
  if (voice == SpeakerVoice::kPc) {
    // Asked again and again while a run records: no model needed for it.
    if (complete && !tunes) return Complete(samples, ExpectedSegments(tones, rate), rate) ? 0 : 1;
    // The old PC's voice: every disc's tune, matched against the model's.
    const ModelRenderings model = RenderedModel(tones, rate);
    const std::vector<ModelTune> modelTunes = ModelTunes(tones, rate, model.Main().size());
    if (complete)
      return FindModelTunes(samples, model, modelTunes, rate, late, 0, true, false) ? 0 : 1;
    return FindModelTunes(samples, model, modelTunes, rate, late) ? 0 : 1;
  }
  const std::vector<Segment> expected = ExpectedSegments(tones, rate);
  // A run's tunes may be held up by a busy machine beyond the log's length:
  // with --tunes the recording is complete once it holds every one (or the
  // machine cut it short).
  if (complete && tunes)
    return FindTunes(RecordedSegments(samples, rate), expected, rate, late, false) ? 0 : 1;
  if (complete) return Complete(samples, expected, rate) ? 0 : 1;
  std::printf("== the ideal rendering of the speaker log, read back\n");
  auto compare = [&](const std::vector<Segment>& recorded, bool ideal) {
    return tunes ? FindTunes(recorded, expected, rate) : Compare(recorded, expected, ideal);
  };
  if (!compare(RecordedSegments(IdealRecording(tones, rate), rate), true)) {
    std::fprintf(stderr, "sound_compare: cannot read back even the ideal rendering\n");
    return 2;
  }
  std::printf("== the recording\n");
  const std::vector<Segment> recorded = RecordedSegments(samples, rate);
  if (tunes) return FindTunes(recorded, expected, rate, late) ? 0 : 1;
  // Tone by tone the two sequences stay in step only where nothing came late;
  // otherwise each tune is judged on its own, but those the machine cut.
  if (!expected.empty() && !LateWithin(late, expected.front(), expected.back()).empty()) {
    std::printf("changes came late: judged tune by tune\n");
    return FindTunes(recorded, expected, rate, late) ? 0 : 1;
  }
  return Compare(recorded, expected, false) ? 0 : 1;
}
