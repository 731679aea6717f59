#pragma once
// The command lines of the three programs, read by one parser whose help text is
// made from the options themselves, so the help (and the man pages made from
// it) never drift from what is accepted. Options whose values need checking
// take a setter that throws the program's own one-line error.
#include <CLI/CLI.hpp>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lum {

// A command line that cannot be taken: one line for stderr.
class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CommandLine {
 public:
  // `usage`: the lines that open the help; `footer`: the text after the
  // options. `unknown` words the line for an argument nobody takes.
  CommandLine(const std::string& program, std::string usage, std::string footer,
              std::function<std::string(const std::string&)> unknown);

  CLI::App& app() { return app_; }
  // A flag and an option whose value a setter checks and stores.
  void Flag(const std::string& name, bool& value, const std::string& help);
  void Option(const std::string& name, const std::string& value_name, const std::string& help,
              const std::function<void(const std::string&)>& set);
  // An option whose value may be left out ("--video [FORMAT]"): the next
  // argument is its value only when it is one of `values`, so a bare option
  // before a file name leaves the name alone; without a value the setter gets
  // `fallback`. "--name=value" gives any value to the setter to judge.
  void OptionalOption(const std::string& name, const std::string& value_name,
                      const std::string& help, std::vector<std::string> values,
                      std::string fallback, const std::function<void(const std::string&)>& set);

  // Reads the arguments; returns false when --help was asked. Throws
  // CommandLineError, or whatever a setter throws.
  bool Parse(const std::vector<std::string>& args);
  // The arguments no option took, in order (when the program takes words).
  const std::vector<std::string>& words() const { return words_; }
  void TakeWords() { takes_words_ = true; }
  // "--name=" gives the setter an empty value to judge, rather than being
  // refused as a value missing.
  void TakeEmptyValues() { empty_values_ = true; }

  std::string Help() const { return app_.help(); }

 private:
  CLI::App app_;
  std::function<std::string(const std::string&)> unknown_;
  struct Optional {
    std::string name;
    std::vector<std::string> values;
    std::string fallback;
  };
  // The arguments with each optional option's value joined to its name.
  std::vector<std::string> Joined(const std::vector<std::string>& args) const;

  std::vector<std::string> words_;
  std::vector<Optional> optionals_;
  bool takes_words_ = false;
  bool empty_values_ = false;
};

}  // namespace lum
