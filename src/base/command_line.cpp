/*
 * Turns a list of arguments into setter calls, flags and plain words, with CLI11 doing the
 * parsing. Options are registered first; Parse then has Joined rewrite the arguments so that CLI11
 * cannot mistake a value for something else, runs the parser and turns its exceptions into
 * one-line errors. What CLI11 leaves over is kept as a word or refused in the wording of unknown_.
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
  // Without this CLI11 would refuse an unknown argument itself; so it comes back from remaining(),
  // and Parse words the refusal.
  app_.allow_extras();
}

void CommandLine::Flag(const std::string& name, bool& value, const std::string& help) {
  app_.add_flag(name, value, help);
}

// The setter runs as each occurrence is read, not once at the end, so setters may already have run
// when Parse throws over a later argument.
void CommandLine::Option(const std::string& name, const std::string& value_name,
                         const std::string& help,
                         const std::function<void(const std::string&)>& set) {
  // CLI11 keeps its own copy of the setter.
  app_.add_option_function<std::string>(name, set, help)
      ->type_name(value_name)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->trigger_on_parse();
}

void CommandLine::OptionalOption(const std::string& name, const std::string& value_name,
                                 const std::string& help, std::vector<std::string> values,
                                 std::string fallback,
                                 const std::function<void(const std::string&)>& set) {
  // The brackets only show in the help that the value is optional; Joined is what lets it be left
  // out.
  Option(name, "[" + value_name + "]", help, set);
  optionals_.push_back({name, std::move(values), std::move(fallback)});
}

// With values {a, b} and fallback a, "--opt b" becomes "--opt=b", while "--opt file" becomes
// "--opt=a" and leaves "file" as the next argument.
std::vector<std::string> CommandLine::Joined(const std::vector<std::string>& args) const {
  std::vector<std::string> joined;
  joined.reserve(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    // After "--" every argument is a word.
    if (args[i] == "--") {
      joined.insert(joined.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    // The whole argument must equal the name, so "--opt=value" does not match and goes on to CLI11
    // unchanged.
    const auto optional = std::find_if(optionals_.begin(), optionals_.end(),
                                       [&](const Optional& o) { return o.name == args[i]; });
    if (optional != optionals_.end()) {
      const bool valued =
          i + 1 < args.size() && std::find(optional->values.begin(), optional->values.end(),
                                           args[i + 1]) != optional->values.end();
      if (valued) ++i;
      joined.push_back(optional->name + "=" + (valued ? args[i] : optional->fallback));
      continue;
    }
    // "--name=" split in two, as CLI11 drops an empty value after '='.
    if (const auto eq = args[i].find('='); empty_values_ && eq != std::string::npos &&
                                           eq + 1 == args[i].size() &&
                                           args[i].rfind("--", 0) == 0) {
      const std::string name = args[i].substr(0, eq);
      const CLI::Option* option = app_.get_option_no_throw(name);
      if (option != nullptr && option->get_items_expected_min() > 0) {
        // The empty string stands as an argument of its own, which CLI11 takes as the value.
        // Options that need no value are left alone.
        joined.insert(joined.end(), {name, ""});
        continue;
      }
    }
    joined.push_back(args[i]);
    // An option's value is taken as it is, whatever it looks like.
    const CLI::Option* option = app_.get_option_no_throw(args[i]);
    // Copying the value here keeps the loop from examining it, so a "--" after such an option does
    // not end the rewriting. With no argument left nothing is added, and CLI11 reports the
    // mismatch.
    if (option != nullptr && option->get_items_expected_min() > 0 && i + 1 < args.size()) {
      joined.push_back(args[++i]);
    }
  }
  return joined;
}

bool CommandLine::Parse(const std::vector<std::string>& args) {
  const std::vector<std::string> joined = Joined(args);
  // CLI11 reads the arguments from the back.
  std::vector<std::string> reversed(joined.rbegin(), joined.rend());
  // Help and mismatch are kinds of ParseError, so they must be caught before it.
  try {
    app_.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return false;
  } catch (const CLI::ArgumentMismatch& e) {
    // "--keys: 1 required FILE missing"
    const std::string what = e.what();
    // The text before the colon is the option's name: the example gives "--keys needs a value".
    throw CommandLineError(what.substr(0, what.find(':')) + " needs a value");
  } catch (const CLI::ParseError& e) {
    throw CommandLineError(std::string(e.what()) + " (see --help)");
  }
  for (const std::string& word : app_.remaining()) {
    // A lone "-" passes as a word; anything longer that starts with a dash is refused even when
    // words are taken.
    if (!takes_words_ || (word.size() > 1 && word[0] == '-'))
      throw CommandLineError(unknown_(word));
    words_.push_back(word);
  }
  return true;
}

}  // namespace lum
