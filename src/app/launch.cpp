#include "app/launch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "app/load_window.h"
#include "app/progress_line.h"
#include "app/recordings.h"
#include "app/snapshots.h"
#include "host/error_text.h"
#include "host/headless/headless_host.h"
#include "host/stop_signals.h"
#include "luminota_version.h"
#include "program/program.h"
#include "program/run_machine.h"

namespace lum {

namespace {

// The whole file, read in pieces: a file that is no regular one (a pipe)
// has no size to go by.
std::string ReadScriptFile(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    throw OptionError("cannot read the key script " + file);
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!in) throw OptionError("cannot read the key script " + file);
  std::string text;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec) text.reserve(size);
  char piece[1 << 16];
  for (;;) {
    const size_t n = std::fread(piece, 1, sizeof piece, in.get());
    text.append(piece, n);
    if (n < sizeof piece) break;
  }
  if (std::ferror(in.get())) throw OptionError("cannot read the key script " + file);
  return text;
}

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
      script.Append(ParseFrom("key script " + file, [&] { return ReadScriptFile(file); }));
    }
    for (const auto& text : options.key_texts) {
      script.Append(ParseFrom("--type", [&] { return text; }));
    }
  } catch (const std::bad_alloc&) {
    throw KeyScriptError("not enough memory for the key scripts");
  }
  // Every wait must be over within the machine time allowed, before
  // anything runs.
  if (script.TotalDelayTicks() > SecondsToTicks(options.max_time)) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "the key scripts wait %.1f s in all, more than --max-time allows (%.10g s)",
                  static_cast<double>(script.TotalDelayTicks()) * kClocksPerTick / kInputHz,
                  options.max_time);
    throw KeyScriptError(line);
  }
  return script;
}

ToneOutputOptions ToneOutputsOf(const HostOptions& options) {
  ToneOutputOptions o;
  o.wav_file = options.wav_file;
  o.flac_file = options.flac_file;
  o.wav_float = options.wav_float;
  o.wav_dither = options.wav_dither;
  o.sample_rate = static_cast<uint32_t>(options.sample_rate);
  o.volume = static_cast<float>(options.volume);
  o.tone_log_file = options.tone_log_file;
  o.midi_file = options.midi_file;
  return o;
}

void FillMachineOptions(const HostOptions& options, KeyScript script, MachineOptions& m) {
  m.script = std::move(script);
  m.transcript_file = options.transcript_file;
  m.stdout_file = options.stdout_file;
}

MachineSetup SetupOf(const HostOptions& options) {
  MachineSetup setup;
  if (!options.drive_dir.empty()) setup.drive_root = options.drive_dir;
  setup.adapter = options.adapter;
  return setup;
}

// Two outputs in one file would each replace the other's whole; a device
// (/dev/null) may take several.
void RefuseSharedOutputs(const HostOptions& options) {
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--wav", &options.wav_file},
      {"--flac", &options.flac_file},
      {"--midi", &options.midi_file},
      {"--tone-log", &options.tone_log_file},
      {"--transcript", &options.transcript_file},
      {"--stdout", &options.stdout_file},
      {"--video", &options.video_file},
      {"--piano-roll", &options.piano_roll_file}};
  for (size_t i = 0; i < std::size(outputs); ++i) {
    for (size_t j = i + 1; j < std::size(outputs); ++j) {
      const std::string& a = *outputs[i].second;
      const std::string& b = *outputs[j].second;
      if (a.empty() || b.empty() || a.rfind("/dev/", 0) == 0) continue;
      std::error_code ec;
      if (std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec)) {
        throw OptionError(std::string(outputs[i].first) + " and " + outputs[j].first +
                          " name the same file " + a);
      }
    }
  }
}

namespace {

// The files of the run, for the progress line.
std::string OutputNames(const HostOptions& o) {
  std::string names;
  for (const std::string* f : {&o.wav_file, &o.flac_file, &o.video_file, &o.midi_file,
                               &o.tone_log_file, &o.piano_roll_file}) {
    if (f->empty()) continue;
    if (!names.empty()) names += ", ";
    names += std::filesystem::path(*f).filename().string();
  }
  return names;
}

}  // namespace

int RunHeadless(const HostOptions& options, KeyScript script) {
  MachineOptions m;
  FillMachineOptions(options, std::move(script), m);
  // Every output is opened before the program starts; one that cannot be
  // ends the run here, the others left as they were. The tone service's
  // clean-up finishes the tone's files however the program ends.
  HeadlessHost host(m);
  ToneOutputs tone_outputs(ToneOutputsOf(options), nullptr, &host.failure());
  Services services(host, SetupOf(options));
  tone_outputs.AttachTo(services.tone);
  const auto recordings = AttachRecordings(options, options.sample_rate, services);
  std::optional<ProgressLine> progress;
  if (ProgressLine::Wanted(stderr, options.quiet)) {
    services.tone.AddSpeakerSink(&progress.emplace(stderr, OutputNames(options)));
  }
  std::optional<Snapshots> snapshots;
  if (!options.snapshot_dir.empty()) {
    snapshots.emplace(options.snapshot_dir, services.display).Attach(host, services.ending);
  }
  if (!progress) return RunMachine(services);
  // The line goes before the program's report reaches stderr.
  return RunMachine(services, [&](Services& s) {
    try {
      RunProgram(s);
    } catch (...) {
      progress->Stop();
      throw;
    }
  });
}

int Main(int argc, char** argv) {
  try {
    const HostOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help || options.version) {
      std::fputs(options.help ? UsageText().c_str() : "luminota " LUMINOTA_VERSION "\n", stdout);
      if (std::fflush(stdout) != 0) throw OptionError("standard output: " + ErrorText(errno));
      return 0;
    }
    if (!options.drive_dir.empty()) {
      std::error_code ec;
      if (!std::filesystem::is_directory(options.drive_dir, ec))
        throw OptionError("--dir " + options.drive_dir + " is not a folder");
    }
    RefuseSharedOutputs(options);
    auto script = LoadKeyScript(options);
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
