#include "app/options.h"

#include <errno.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "host/sdl/sdl_speaker.h"
#include "pc/cp437.h"
#include "results/results_file.h"

namespace {

constexpr std::string_view kSeeHelp = " (see 'durix --help')";

// Where the text of --help starts beside an option.
constexpr std::size_t kHelpColumn = 22;

std::string Quoted(std::string_view value) {
  std::string quoted(1, '\'');
  quoted += Printable(value);
  quoted += '\'';
  return quoted;
}

// The readers of the table's entries, one for each kind of value.

template <bool Options::*kField>
bool Switch(std::string_view, std::string_view, Options& options, std::string&) {
  options.*kField = true;
  return true;
}

// A whole number in [kLow, kHigh]; "%" may follow when kPercent.
template <int Options::*kField, int kLow, int kHigh, bool kPercent>
bool Number(std::string_view name, std::string_view value, Options& options, std::string& fault) {
  std::string_view text = value;
  if (kPercent && !text.empty() && text.back() == '%') text.remove_suffix(1);
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || last != end || number < kLow || number > kHigh) {
    fault = std::string(name) + " takes " + (kPercent ? "a percentage" : "a whole number") +
            " from " + std::to_string(kLow) + " to " + std::to_string(kHigh) + ", not " +
            Quoted(value);
    return false;
  }
  options.*kField = number;
  return true;
}

// One of a few words, each standing for a value of the option's field.
template <typename Value>
struct OptionWord {
  std::string_view word;
  Value value;
};

template <typename Value, std::size_t kCount>
bool FindWord(const OptionWord<Value> (&words)[kCount], std::string_view text, Value& value) {
  for (const OptionWord<Value>& word : words) {
    if (word.word == text) {
      value = word.value;
      return true;
    }
  }
  return false;
}

template <auto kField, const auto& kWords>
bool Word(std::string_view name, std::string_view value, Options& options, std::string& fault) {
  if (std::remove_cvref_t<decltype(kWords[0].value)> found; FindWord(kWords, value, found)) {
    options.*kField = found;
    return true;
  }
  fault = std::string(name) + " takes ";
  for (std::size_t i = 0; i < std::size(kWords); ++i) {
    if (i > 0) fault += i + 1 < std::size(kWords) ? ", " : " or ";
    fault += kWords[i].word;
  }
  fault += ", not " + Quoted(value);
  return false;
}

// A file's name, not empty and at most kLongest bytes.
template <std::string Options::*kField, std::size_t kLongest = std::string::npos>
bool File(std::string_view name, std::string_view value, Options& options, std::string& fault) {
  if (value.empty()) {
    fault = std::string(name) + " takes a file name, not ''";
    return false;
  }
  if (value.size() > kLongest) {
    fault = std::string(name) + ": the file name is too long";
    return false;
  }
  options.*kField = value;
  return true;
}

constexpr OptionWord<SdlPresenter> kRendererWords[] = {{"auto", SdlPresenter::kAuto},
                                                       {"surface", SdlPresenter::kSurface},
                                                       {"gpu", SdlPresenter::kRenderer}};
constexpr OptionWord<Scaling> kScalingWords[] = {{"integer", Scaling::kInteger},
                                                 {"sharp", Scaling::kSharp}};
constexpr OptionWord<SpeakerVoice> kSpeakerWords[] = {{"pc", SpeakerVoice::kPc},
                                                      {"clean", SpeakerVoice::kClean}};

// Every option, in the order of --help. A new one is one entry here, with
// its field in Options (and, for a choice of words, its list of them above);
// the manual page must then describe it, as tests/package/manual_page.sh
// holds the page to --help.
constexpr OptionEntry kOptions[] = {
    {"--fullscreen", "", "", Switch<&Options::fullscreen>, "start full screen"},
    {"--scale", "", "N", Number<&Options::scale, 1, kLargestScale, false>,
     "start at N times the game's 640 x 480 (1 to 16; the largest\n"
     "that fits the desktop when N does not)"},
    {"--mute", "", "", Switch<&Options::mute>, "start with the speaker off"},
    {"--volume", "", "PERCENT", Number<&Options::volumePercent, 0, 100, true>,
     "loudness of the speaker, 0 to 100 (default 50, the game's\n"
     "usual level; 100 is twice as loud)"},
    {"--speaker", "", "VOICE", Word<&Options::speaker, kSpeakerWords>,
     "pc (the default): the old PC's speaker, its timer's pitches\n"
     "through its small cone; clean: a plain square wave at the\n"
     "very pitch the game asks"},
    {"--scaling", "", "WAY", Word<&Options::scaling, kScalingWords>,
     "how the picture fills a window or screen that is not a\n"
     "whole multiple of 640 x 480: sharp (the default: the\n"
     "largest 4:3 size, edges crisp) or integer (whole\n"
     "factors only, black around)"},
    {"--results", "", "FILE", File<&Options::resultsFile, kResultsPathMax - 8>,
     "keep the table of the best ten in FILE"},
    {"--data-dir", "", "", Switch<&Options::dataDir>,
     "keep it in $XDG_DATA_HOME/durix/DURIX.RES\n"
     "(~/.local/share/durix/DURIX.RES), as the menu entry does"},
    {"--record", "", "FILE", File<&Options::recordFile>,
     "write the games' keys and clicks, and when the game took\n"
     "them, to FILE as they are played: a record"},
    {"--replay", "", "FILE", File<&Options::replayFile>,
     "watch the games of a record again, as they were played;\n"
     "Space doubles the pace, Esc stops. The table is not\n"
     "read or written"},
    {"--speak", "", "", Switch<&Options::speak>,
     "say what happens in words through the speech service\n"
     "(speech-dispatcher, as screen readers do): moves, discs\n"
     "turned, counters, messages, the cursor's cell, the table;\n"
     "F5 repeats the last words, F6 reads the counters, F7\n"
     "the cursor's row"},
    {"--renderer", "", "WAY", Word<&Options::renderer, kRendererWords>,
     "how frames reach the window: auto (the default: surface\n"
     "where the window's pixels suit the game's, else gpu),\n"
     "surface (written into the window's own pixels) or gpu\n"
     "(through SDL's renderer and the graphics card)"},
    {"--help", "-h", "", Switch<&Options::help>, "show this help and end"},
    {"--version", "", "", Switch<&Options::version>, "show the version and end"},
};

// The entry that arg names: a long name (before any '='), or a short one.
const OptionEntry* FindOption(std::string_view name, bool isLong) {
  for (const OptionEntry& entry : kOptions) {
    if (isLong ? entry.name == name : !entry.shortName.empty() && entry.shortName == name)
      return &entry;
  }
  return nullptr;
}

OptionsAction Bad(std::string& error, std::string message) {
  error = "durix: " + std::move(message) + std::string(kSeeHelp);
  return OptionsAction::kBadUsage;
}

// The list of options in --help: each with its value's name, its lines
// beside it.
std::string OptionLines() {
  std::string lines;
  for (const OptionEntry& entry : kOptions) {
    const std::size_t start = lines.size();
    lines += "  ";
    if (!entry.shortName.empty()) {
      lines += entry.shortName;
      lines += ", ";
    }
    lines += entry.name;
    if (!entry.valueName.empty()) {
      lines += ' ';
      lines += entry.valueName;
    }
    // One too long for the column has its text on the next line.
    const std::size_t width = lines.size() - start;
    if (width + 2 <= kHelpColumn) {
      lines.append(kHelpColumn - width, ' ');
    } else {
      lines += '\n';
      lines.append(kHelpColumn, ' ');
    }
    for (const char c : entry.help) {
      lines += c;
      if (c == '\n') lines.append(kHelpColumn, ' ');
    }
    lines += '\n';
  }
  return lines;
}

}  // namespace

std::span<const OptionEntry> OptionTable() {
  return kOptions;
}

std::string Printable(std::string_view text) {
  std::string shown;
  const std::string copy(text);  // DecodeUtf8 reads up to a NUL
  const char* at = copy.c_str();
  const char* const stop = at + copy.size();
  while (at < stop) {
    char32_t code = 0;
    int length = DecodeUtf8(at, &code);
    if (length == 0) length = 1;  // a NUL inside the text
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0) ||
                         (code == 0xFFFD && length == 1) || code == '\\';
    if (!control) {
      shown.append(at, static_cast<std::size_t>(length));
    } else {
      for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(at[i]);
        switch (byte) {
          case '\n':
            shown += "\\n";
            break;
          case '\t':
            shown += "\\t";
            break;
          case '\r':
            shown += "\\r";
            break;
          case '\\':
            shown += "\\\\";
            break;
          default: {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            shown += octal;
          }
        }
      }
    }
    at += length;
  }
  return shown;
}

bool CheckResultsFile(const std::string& path, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return true;  // made on first use
  const std::string named = "durix: --results: '" + Printable(path) + "' ";
  if (!S_ISREG(info.st_mode)) {
    error = named + "is not a regular file" + std::string(kSeeHelp);
    return false;
  }
  const auto size = static_cast<long long>(info.st_size);
  if (size > kResultsMaxBytes || size % kEntrySize != 0) {
    error = named + "cannot be a table of results (" + std::to_string(size) +
            " bytes; a table is up to " + std::to_string(kTopTenSize) + " records of " +
            std::to_string(kEntrySize) + " bytes)" + std::string(kSeeHelp);
    return false;
  }
  return true;
}

OptionsAction ParseOptions(int argc, const char* const* argv, Options& options,
                           std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // --name=value or --name value; a short name is the whole argument.
    const bool isLong = arg.size() >= 3 && arg.substr(0, 2) == "--";
    std::string_view name = arg;
    std::string_view value;
    bool hasValue = false;
    if (const std::size_t equals = arg.find('='); isLong && equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    const OptionEntry* entry = FindOption(name, isLong);
    if (entry == nullptr) {
      if (!name.empty() && name[0] == '-')
        return Bad(error, "unknown option '" + Printable(name) + "'");
      return Bad(error, "unexpected argument '" + Printable(name) + "'");
    }
    const bool takesValue = !entry->valueName.empty();
    if (!takesValue && hasValue)
      return Bad(error, "option '" + Printable(name) + "' takes no value");
    if (takesValue && !hasValue) {
      if (i + 1 >= argc) return Bad(error, "option '" + Printable(name) + "' needs a value");
      value = argv[++i];
    }
    std::string fault;
    if (!entry->read(entry->name, value, options, fault)) return Bad(error, std::move(fault));
  }
  if (!options.resultsFile.empty() && options.dataDir) {
    return Bad(error, "--results and --data-dir cannot be used together");
  }
  if (!options.replayFile.empty()) {
    if (!options.recordFile.empty())
      return Bad(error, "--replay and --record cannot be used together");
    // A watched game is no game of the player's: it never touches a table.
    if (!options.resultsFile.empty() || options.dataDir)
      return Bad(error,
                 "--replay reads and writes no table: --results and --data-dir have no "
                 "use with it");
  }
  if (options.help) return OptionsAction::kHelp;
  if (options.version) return OptionsAction::kVersion;
  return OptionsAction::kPlay;
}

const char* UsageText() {
  static const std::string text =
      "Usage: durix [OPTION]...\n"
      "A board game for one player against the computer, on a board of 8 x 8 cells.\n"
      "\n"
      "Options:\n" +
      OptionLines() +
      "\n"
      "Keys: the arrows move the cursor, Home End PgUp PgDn diagonally, Enter puts a\n"
      "disc, Esc gives the game up. A click on a cell plays there. F11 or Alt+Enter:\n"
      "full screen; F12: speaker off and on.\n"
      "\n"
      "Without --results or --data-dir the table is kept in DURIX.RES in the current\n"
      "directory. Exit status: 0 when done, 1 when no window can be opened, 2 when the\n"
      "table cannot be read or saved, 64 for a bad command line, 74 when what the\n"
      "program prints cannot be written.\n";
  return text.c_str();
}

SdlPresenter ChosenRenderer(const Options& options, const char* environment) {
  if (options.renderer) return *options.renderer;
  SdlPresenter named = SdlPresenter::kAuto;
  if (environment != nullptr && FindWord(kRendererWords, environment, named)) return named;
  return SdlPresenter::kAuto;
}

bool DataDirResultsPath(const char* xdgDataHome, const char* home, std::string& path) {
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    path = xdgDataHome;
  } else if (home != nullptr && home[0] == '/') {
    path = home;
    if (path.back() != '/') path += '/';
    path += ".local/share";
  } else {
    return false;
  }
  if (path.back() != '/') path += '/';
  path += "durix/DURIX.RES";
  return true;
}

bool MakeParentDirectories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string directory = path.substr(0, slash);
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}
