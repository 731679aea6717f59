#include "app/launch.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "app/load_window.h"
#include "app/run_parts.h"
#include "host/headless/headless_host.h"
#include "luminota_version.h"
#include "output/atomic_file.h"
#include "output/error_text.h"
#include "output/stop_signals.h"

namespace lum {

namespace {

// The whole file, read in pieces: a file that is no regular one (a pipe)
// has no size to go by.
std::string ReadScriptFile(const std::string& file) {
  std::error_code ec;
  // On Linux fopen can open a folder for reading and only the read fails, so a folder is turned
  // away first. With the error_code form a missing path does not throw here; fopen reports it
  // below.
  if (std::filesystem::is_directory(file, ec)) {
    throw OptionError("cannot read the key script " + file);
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!in) throw OptionError("cannot read the key script " + file);
  std::string text;
  const auto size = std::filesystem::file_size(file, ec);
  // The size only saves reallocations; the loop below never relies on it, so a file that grows
  // meanwhile is still read to its end.
  if (!ec) text.reserve(size);
  char piece[1 << 16];
  for (;;) {
    const size_t n = std::fread(piece, 1, sizeof piece, in.get());
    text.append(piece, n);
    // A short count means the end or an error, which ferror tells apart afterwards. A file of
    // exactly 65,536 bytes takes two reads, the second giving 0.
    if (n < sizeof piece) break;
  }
  if (std::ferror(in.get())) throw OptionError("cannot read the key script " + file);
  return text;
}

// The text comes as a function so that it is fetched inside the try: running out of memory while
// reading a file is then reported with its source too. An OptionError from the reading passes
// through unchanged.
KeyScript ParseFrom(const std::string& source, const std::function<std::string()>& text) {
  try {
    return ParseKeyScript(text(), /*line_end_is_enter=*/true);
  } catch (const KeyScriptError& e) {
    throw KeyScriptError(source, e);
  } catch (const std::bad_alloc&) {
    throw KeyScriptError(source + ": not enough memory for it");
  }
}

}  // namespace

KeyScript LoadKeyScript(const HostOptions& options) {
  KeyScript script;
  try {
    for (const auto& file : options.key_files) {
      // Each source is parsed on its own before it is appended, so a fault's line and column count
      // from the start of that source, not of the joined script.
      script.Append(ParseFrom("key script " + file, [&] { return ReadScriptFile(file); }));
    }
    for (const auto& text : options.key_texts) {
      script.Append(ParseFrom("--type", [&] { return text; }));
    }
  } catch (const std::bad_alloc&) {
    // Reached when memory runs out outside ParseFrom's own try, as in Append or while the source
    // name is built.
    throw KeyScriptError("not enough memory for the key scripts");
  }
  // Every wait must be over within the machine time allowed, before
  // anything runs.
  if (script.TotalDelayTicks() > SecondsToTicks(options.max_time)) {
    char line[160];
    // The cast to double comes first, so the product is not an integer one that could overflow and
    // the division keeps its fraction. %.10g prints a limit of 60 as 60, without trailing zeros.
    std::snprintf(line, sizeof line,
                  "the key scripts wait %.1f s in all, more than --max-time allows (%.10g s)",
                  static_cast<double>(script.TotalDelayTicks()) * kClocksPerTick / kInputHz,
                  options.max_time);
    throw KeyScriptError(line);
  }
  return script;
}

namespace {

// The copy that the program saves in the drive's root, in any case.
constexpr const char* kDriveCopy = "LUMINOTA.TON";

// A run killed while it put the drive's copy in place leaves a hidden name
// beside it: every run clears those of dead owners first, whether or not it
// comes to save the copy.
void ClearDeadWritersOnTheDrive(const std::filesystem::path& root) {
  const UniqueFd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ClearNamesOfDeadOwners(dir.get(), kDriveCopy, /*any_case=*/true);
}

// The files the drive holds that the program reads or writes, in its root.
constexpr const char* kDriveFiles[] = {"luminota.bsv", kDriveCopy};

struct NamedFile {
  std::string what;  // "--wav", "the key script", "the drive's luminota.bsv"
  std::string name;
};

// Every file a run writes, by its option: a new output is one more entry.
std::vector<NamedFile> OutputFilesOf(const HostOptions& o) {
  std::vector<NamedFile> files;
  const ToneOutputOptions& tone = o.run.tone;
  for (const auto& [option, name] : {std::pair{"--wav", &tone.wav_file},
                                     {"--flac", &tone.flac_file},
                                     {"--midi", &tone.midi_file},
                                     {"--tone-log", &tone.tone_log_file},
                                     {"--transcript", &o.run.console.transcript_file},
                                     {"--stdout", &o.run.console.stdout_file},
                                     {"--video", &o.video_file},
                                     {"--piano-roll", &o.piano_roll_file}}) {
    if (!name->empty()) files.push_back({option, *name});
  }
  return files;
}

bool SameWithoutCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// What a name stands for: the regular file it reaches through any links,
// and the folder and name where a new one would be made.
struct Identity {
  bool file = false;
  struct stat st {};
  bool folder = false;
  struct stat folder_st {};
  std::string base;

  explicit Identity(const std::string& name) {
    file = ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const std::filesystem::path path(name);
    const std::string parent = path.has_parent_path() ? path.parent_path().string() : ".";
    folder = ::stat(parent.c_str(), &folder_st) == 0;
    base = path.filename().string();
  }
  bool SameFile(const Identity& other) const {
    return file && other.file && st.st_dev == other.st.st_dev && st.st_ino == other.st.st_ino;
  }
  bool In(const struct stat& dir) const {
    return folder && folder_st.st_dev == dir.st_dev && folder_st.st_ino == dir.st_ino;
  }
};

// The inputs an output must not replace: the key scripts, and the drive's
// files, whatever their case (the drive finds them in any).
std::vector<NamedFile> InputFilesOf(const HostOptions& o, const std::filesystem::path& root) {
  std::vector<NamedFile> files;
  for (const std::string& keys : o.key_files) files.push_back({"--keys", keys});
  std::error_code ec;
  for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    for (const char* name : kDriveFiles) {
      if (SameWithoutCase(entry, name)) files.push_back({"the drive's " + entry, it->path()});
    }
  }
  return files;
}

// The names the snapshots take in their folder: 0001-key.png, 0042-end.png.
bool SnapshotName(const std::string& name) {
  const size_t dash = name.find('-');
  return dash != std::string::npos && dash >= 4 && name.find_first_not_of("0123456789") == dash &&
         (name.substr(dash) == "-key.png" || name.substr(dash) == "-end.png");
}

[[noreturn]] void RefuseSame(const std::string& a, const std::string& b, const std::string& name) {
  throw OptionError(a + " and " + b + " name the same file " + name);
}

}  // namespace

// Two outputs in one file would each replace the other's whole, and an
// output over an input loses the input; a device (/dev/null) may take
// several outputs. A file is the same through links and hard links.
void RefuseSharedOutputs(const HostOptions& options) {
  const std::vector<NamedFile> outputs = OutputFilesOf(options);
  std::vector<Identity> identities;
  identities.reserve(outputs.size());
  for (const NamedFile& o : outputs) identities.emplace_back(o.name);
  for (size_t i = 0; i < outputs.size(); ++i) {
    const std::string& a = outputs[i].name;
    if (a.rfind("/dev/", 0) == 0) continue;
    for (size_t j = i + 1; j < outputs.size(); ++j) {
      const std::string& b = outputs[j].name;
      // A name the system cannot resolve (too long, say) is told by the
      // failure its output meets, not taken for the same as another.
      std::error_code ea, eb;
      const auto ca = std::filesystem::weakly_canonical(a, ea);
      const auto cb = std::filesystem::weakly_canonical(b, eb);
      if ((!ea && !eb && ca == cb) || identities[i].SameFile(identities[j])) {
        RefuseSame(outputs[i].what, outputs[j].what, a);
      }
    }
  }
  const std::filesystem::path root = options.run.setup.Root();
  struct stat root_st {};
  const bool root_found = ::stat(root.c_str(), &root_st) == 0;
  const std::vector<NamedFile> inputs = InputFilesOf(options, root);
  struct stat shots_st {};
  const bool shots_found =
      !options.snapshot_dir.empty() && ::stat(options.snapshot_dir.c_str(), &shots_st) == 0;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const std::string& a = outputs[i].name;
    if (a.rfind("/dev/", 0) == 0) continue;
    for (const NamedFile& input : inputs) {
      if (identities[i].SameFile(Identity(input.name))) RefuseSame(outputs[i].what, input.what, a);
    }
    // The snapshots are put in place last, over a file of their names.
    if (shots_found && identities[i].In(shots_st) && SnapshotName(identities[i].base)) {
      RefuseSame(outputs[i].what, "--snapshot-dir", a);
    }
    // A new file in the drive's root under one of its names, in any case.
    if (!root_found || !identities[i].In(root_st)) continue;
    for (const char* name : kDriveFiles) {
      if (SameWithoutCase(identities[i].base, name)) {
        RefuseSame(outputs[i].what, std::string("the drive's ") + name, a);
      }
    }
  }
}

int RunHeadless(const HostOptions& options, KeyScript script) {
  HeadlessHost host({std::move(script)});
  const uint32_t rate = options.run.tone.sample_rate;
  MachineRun run(host, options.run, {}, PartsOf(options, rate, /*progress=*/true));
  return run.Machine();
}

int Main(int argc, char** argv) {
  try {
    const HostOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help || options.version) {
      std::fputs(options.help ? UsageText().c_str() : "luminota " LUMINOTA_VERSION "\n", stdout);
      if (std::fflush(stdout) != 0) throw OptionError("standard output: " + ErrorText(errno));
      return 0;
    }
    if (const std::filesystem::path& dir = options.run.setup.drive_root; !dir.empty()) {
      std::error_code ec;
      if (!std::filesystem::is_directory(dir, ec))
        throw OptionError("--dir " + dir.string() + " is not a folder");
    }
    RefuseSharedOutputs(options);
    auto script = LoadKeyScript(options);
    ClearDeadWritersOnTheDrive(options.run.setup.Root());
    CatchStopSignals();
    if (!options.headless) return RunWindowModule(options, std::move(script));
    return RunHeadless(options, std::move(script));
  } catch (const OptionError& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    return 2;
  } catch (const KeyScriptError& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    std::fputs("luminota: out of memory\n", stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    return 2;
  }
}

}  // namespace lum
