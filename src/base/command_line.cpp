/*
 * Wraps a CLI11 parser so that a program declares its flags and options first and then calls Parse
 * once. Values reach the caller's variables and setters while CLI11 parses; what no option took is
 * sorted afterwards into words or an error. CLI11's own parse errors are reworded as
 * CommandLineError, while what a setter throws of another type passes through.
 */
#include "base/command_line.h"

#include <algorithm>
#include <memory>

namespace lum {
namespace {

// The help as the programs always had it: their own usage lines first, then
// the options, then the footer.
class HelpLayout : public CLI::Formatter {
 public:
  explicit HelpLayout(std::string usage) : usage_(std::move(usage)) {}
  std::string make_description(const CLI::App*) const override { return ""; }
  std::string make_usage(const CLI::App*, std::string) const override { return usage_ + "\n"; }

 private:
  std::string usage_;
};

}  // namespace

CommandLine::CommandLine(const std::string& program, std::string usage, std::string footer,
                         std::function<std::string(const std::string&)> unknown)
    : app_("", program), unknown_(std::move(unknown)) {
  auto layout = std::make_shared<HelpLayout>(std::move(usage));
  layout->column_width(22);
  layout->label("OPTIONS", "options");
  app_.formatter(layout);
  app_.footer(std::move(footer));
  app_.set_help_flag("-h,--help", "this help");
  app_.allow_extras();
}

// CLI11 keeps a reference to `value`, so the variable must outlive Parse.
void CommandLine::Flag(const std::string& name, bool& value, const std::string& help) {
  app_.add_flag(name, value, help);
}

void CommandLine::Option(const std::string& name, const std::string& value_name,
                         const std::string& help,
                         const std::function<void(const std::string&)>& set) {
  // CLI11 keeps its own copy of the setter.
  app_.add_option_function<std::string>(name, set, help)
      ->type_name(value_name)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->trigger_on_parse();
}

bool CommandLine::Parse(const std::vector<std::string>& args) {
  // CLI11 reads the arguments from the back.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // The order of the handlers matters: help and mismatch are both kinds of ParseError, so the
  // general one must come last.
  try {
    app_.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return false;
  } catch (const CLI::ArgumentMismatch& e) {
    // "--keys: 1 required FILE missing"
    const std::string what = e.what();
    throw CommandLineError(what.substr(0, what.find(':')) + " needs a value");
  } catch (const CLI::ParseError& e) {
    throw CommandLineError(std::string(e.what()) + " (see --help)");
  }
  // allow_extras leaves unmatched arguments here instead of failing, so that `unknown_` can word
  // the error. A lone "-" counts as a word; anything longer that starts with a dash is refused
  // even when words are taken.
  for (const std::string& word : app_.remaining()) {
    if (!takes_words_ || (word.size() > 1 && word[0] == '-'))
      throw CommandLineError(unknown_(word));
    words_.push_back(word);
  }
  return true;
}

}  // namespace lum
