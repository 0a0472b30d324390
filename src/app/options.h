// The command line. Without options the game is exactly the old one; each
// option only adds (a window size, the speaker's loudness, another place for
// the table).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/sdl/sdl_speaker.h"
#include "host/sdl/sdl_window.h"
#include "host/speaker_cone.h"

// What the program does with its command line.
enum class OptionsAction { kPlay, kHelp, kVersion, kBadUsage };

// Exit status for a command line that cannot be followed (sysexits' EX_USAGE).
constexpr int kExitBadUsage = 64;

constexpr int kLargestScale = 16;

struct Options {
  bool help = false;     // --help, -h: the usage, and nothing else
  bool version = false;  // --version
  bool fullscreen = false;
  int scale = 0;  // 0: as the game always started
  bool mute = false;
  int volumePercent = kDefaultVolumePercent;
  // --speaker: the old PC's voice, or clean (a plain square wave).
  SpeakerVoice speaker = kDefaultVoice;
  std::string resultsFile;  // empty: DURIX.RES in the current directory
  bool dataDir = false;     // the table in the user's data directory
  // How frames reach the window; none given: the environment's
  // DURIX_RENDERER, else auto (ChosenRenderer).
  std::optional<SdlPresenter> renderer;
  // How the picture fills a window that is not a whole multiple of the screen.
  Scaling scaling = Scaling::kSharp;
  std::string recordFile;  // --record: write a record of the run there
  std::string replayFile;  // --replay: watch this record instead of playing
  bool speak = false;      // --speak: the game's words through the speech service
};

// One option of the command line, the one place it is named: the parser,
// --help and the manual page's check all read the table of these.
struct OptionEntry {
  std::string_view name;       // "--scale"
  std::string_view shortName;  // "-h", or empty; a short name takes no value
  std::string_view valueName;  // "N" in --help; empty: a switch, which takes no value
  // Stores value (a switch: sets its field). False when the value is
  // refused, with fault the message (without "durix: " and the pointer at
  // --help). name is the option's.
  bool (*read)(std::string_view name, std::string_view value, Options& options, std::string& fault);
  std::string_view help;  // its lines in --help, '\n' between them
};

// Every option, in the order --help lists them.
std::span<const OptionEntry> OptionTable();

// Reads argv[1..argc-1] into options. For kBadUsage, error is the one line to
// print (without its line end), naming the fault and pointing at --help.
OptionsAction ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

// text as it may be shown on a terminal in one line: control characters
// (and a backslash) escaped as \n, \t, \r, \\ or octal \033, bytes that are
// not UTF-8 in octal.
std::string Printable(std::string_view text);

// Whether the file --results names can be a table: missing, or a regular file
// of whole 11-byte records, ten at most. Otherwise it is the player's mistake
// (a text file, say), refused rather than overwritten: error is the line to
// print. Nothing is touched.
bool CheckResultsFile(const std::string& path, std::string& error);

// The text of --help.
const char* UsageText();

// The way frames reach the window: --renderer's, else the one environment
// (DURIX_RENDERER) names, else auto. An unknown word in the environment is no
// reason to refuse to play: it counts as none. environment may be null.
SdlPresenter ChosenRenderer(const Options& options, const char* environment);

// Where --data-dir keeps the table: $XDG_DATA_HOME/durix/DURIX.RES, or
// HOME/.local/share/durix/DURIX.RES where XDG_DATA_HOME is unset, empty or
// not absolute (as the XDG base directories ask). Either argument may be
// null. False when neither gives an absolute directory.
bool DataDirResultsPath(const char* xdgDataHome, const char* home, std::string& path);

// Makes the directories above path that do not exist yet, private to the
// user (0700), as the XDG base directories ask. False when one cannot be made.
bool MakeParentDirectories(const std::string& path);
