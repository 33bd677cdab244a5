/*
 * Builds a table of options whose Take callbacks do the work, then walks the arguments against it.
 * Switch, Valued and Number each add a TOption, Parse matches each argument by exact name, and
 * Usage prints the same table. ReadCommandLine turns the parse into an exit status or lets the
 * program go on.
 */
#include "platform/CommandLine.h"

#include <algorithm>
#include <charconv>

#include "platform/Catalogue.h"
#include "platform/Version.h"

namespace {

std::optional<int> WholeNumber(const std::string& text) {
  int n = 0;
  const char* end = text.data() + text.size();
  // from_chars takes a leading '-' but no '+' or spaces; the whole text must be used, and a value
  // outside int fails.
  const auto [last, problem] = std::from_chars(text.data(), end, n);
  if (text.empty() || problem != std::errc() || last != end) return std::nullopt;
  return n;
}

}  // namespace

TCommandLine::TCommandLine(std::string program, std::string about)
    : FProgram(std::move(program)), FAbout(std::move(about)) {}

void TCommandLine::Switch(std::string name, std::string help, bool* on) {
  Switch(std::move(name), std::move(help), [on] { *on = true; });
}

void TCommandLine::Switch(std::string name, std::string help, std::function<void()> act) {
  FOptions.push_back({std::move(name), {}, std::move(help),
                      [act = std::move(act)](const std::string&) -> std::optional<std::string> {
                        act();
                        return std::nullopt;
                      }});
}

void TCommandLine::Valued(std::string name, std::string value, std::string help, TTake take) {
  FOptions.push_back({std::move(name), std::move(value), std::move(help), std::move(take)});
}

void TCommandLine::Number(std::string name, std::string value, std::string help, int low, int high,
                          std::function<void(int)> set) {
  // The range text is translated when the option is added, so the catalogue must be set before
  // then for it to show translated.
  const std::string range =
      Filled(Translate("CommandLine", "a number from %1 to %2"), {std::to_string(low), std::to_string(high)});
  Valued(std::move(name), std::move(value), std::move(help),
         [low, high, range, set = std::move(set)](const std::string& text) -> std::optional<std::string> {
           const auto n = WholeNumber(text);
           if (!n || *n < low || *n > high) return range;
           set(*n);
           return std::nullopt;
         });
}

bool TCommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // These are checked before the table, so they never reach a table entry of the same name;
    // parsing goes on after them, and a later bad option still fails.
    if (a == "--help" || a == "-h") {
      FHelp = true;
      continue;
    }
    if (a == "--version") {
      FVersion = true;
      continue;
    }
    // With two options of one name, the first wins.
    const auto option = std::find_if(FOptions.begin(), FOptions.end(), [&](const TOption& o) { return o.Name == a; });
    const bool valued = option != FOptions.end() && !option->Value.empty();
    if (option == FOptions.end() || (valued && i + 1 >= args.size())) {
      *error = Filled(Translate("CommandLine", "unknown or incomplete option \"%1\""), {a}) + "\n" + Usage();
      return false;
    }
    // The next argument is taken as the value even when it starts with dashes; a switch's Take
    // gets "".
    const std::string value = valued ? args[++i] : std::string();
    if (const auto refusal = option->Take(value)) {
      *error = Filled(Translate("CommandLine", "%1 takes %2, not \"%3\""), {option->Name, *refusal, value});
      return false;
    }
  }
  return true;
}

std::string TCommandLine::Usage() const {
  std::vector<std::pair<std::string, std::string>> rows;  // the option as written, its help
  for (const TOption& o : FOptions) rows.emplace_back(o.Value.empty() ? o.Name : o.Name + " " + o.Value, o.Help);
  rows.emplace_back("--help", Translate("CommandLine", "this text"));
  rows.emplace_back("--version", Translate("CommandLine", "the version"));
  std::size_t widest = 0;
  for (const auto& row : rows) widest = std::max(widest, row.first.size());

  std::string usage = Translate("CommandLine", "usage:") + " " + FProgram;
  for (const auto& row : rows) usage += " [" + row.first + "]";
  usage += "\n";
  // Help texts line up two spaces past the widest option text: with a widest of 10, "--help" is
  // followed by 6 spaces.
  for (const auto& [shown, help] : rows) usage += "  " + shown + std::string(widest - shown.size() + 2, ' ') + help + "\n";
  if (!FAbout.empty()) usage += FAbout;
  return usage;
}

std::optional<int> ReadCommandLine(TCommandLine& line, const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
  std::string error;
  if (!line.Parse(args, &error)) {
    err << line.Program() << ": " << error << std::endl;
    // A refusal gives status 2 before help or version is looked at, so "--help --bad" still fails.
    return 2;
  }
  // Help wins over version when both are given.
  if (line.Help()) {
    out << line.Usage();
    return 0;
  }
  if (line.Version()) {
    out << line.Program() << " " << DorvexVersion() << std::endl;
    return 0;
  }
  return std::nullopt;
}
