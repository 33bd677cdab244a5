#pragma once
// The programs' command lines: one table of options each, read the same way
// and described by --help from the same table, so a usage text cannot leave
// an option out or name a default the code does not use. Plain C++: the bots
// use it too.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class TCommandLine {
public:
  // Takes a value's text; says why it is refused, or none when it was taken.
  using TTake = std::function<std::optional<std::string>(const std::string& value)>;

  // program: the name in the usage line and before errors; about: what the
  // program does, a paragraph printed after the options (may be empty).
  TCommandLine(std::string program, std::string about = {});

  // --name alone: sets `on`.
  void Switch(std::string name, std::string help, bool* on);
  // --name alone: `act` runs.
  void Switch(std::string name, std::string help, std::function<void()> act);
  // --name VALUE: `take` decides. `value` names the value in the usage text.
  void Valued(std::string name, std::string value, std::string help, TTake take);
  // --name N, a whole number from low to high, handed to `set`.
  void Number(std::string name, std::string value, std::string help, int low, int high,
              std::function<void(int)> set);

  // Every option in order; --help (-h) and --version are always there. On a
  // refusal, false and why in `error`, with the usage text after it.
  bool Parse(const std::vector<std::string>& args, std::string* error);
  bool Help() const { return FHelp; }
  bool Version() const { return FVersion; }

  // The usage line, one line for each option, then `about`.
  std::string Usage() const;
  const std::string& Program() const { return FProgram; }

private:
  struct TOption {
    std::string Name;   // with its dashes
    std::string Value;  // empty for a switch
    std::string Help;
    TTake Take;         // a switch's takes ""
  };
  std::string FProgram;
  std::string FAbout;
  std::vector<TOption> FOptions;
  bool FHelp = false;
  bool FVersion = false;
};

// A program's options struct filled from `args` by the table `build` makes,
// with its Help and Version fields set; none and why in `error` when refused.
template <class TOptions>
std::optional<TOptions> ParseOptions(TCommandLine (*build)(TOptions&), const std::vector<std::string>& args,
                                     std::string* error) {
  TOptions options;
  TCommandLine line = build(options);
  if (!line.Parse(args, error)) return std::nullopt;
  options.Help = line.Help();
  options.Version = line.Version();
  return options;
}

// What every program does first with its command line: a refusal is said on
// `err` ("Program: why") and gives exit status 2; --help prints the usage
// and --version the version on `out`, status 0. None: go on and run.
std::optional<int> ReadCommandLine(TCommandLine& line, const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err);
