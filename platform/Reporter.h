#pragma once
// Where errors that escape a handler, and the program's own message boxes, go.
// The windows show them in message boxes; tests capture them.
#include <functional>
#include <string>
#include <vector>

class TErrorReporter {
public:
  virtual ~TErrorReporter() = default;
  // The default error box: the message of an error that escaped a handler.
  virtual void ShowError(const std::string& utf8Message) = 0;
  // A message box with fixed text and an OK button.
  virtual void ShowMessage(const std::string& utf8Text) = 0;
};

// Keeps everything it is told, in order, for tests to read.
class TCapturingReporter : public TErrorReporter {
public:
  void ShowError(const std::string& utf8Message) override { FErrors.push_back(utf8Message); }
  void ShowMessage(const std::string& utf8Text) override { FMessages.push_back(utf8Text); }
  std::vector<std::string> FErrors;
  std::vector<std::string> FMessages;
};

// Runs one event handler. An EDorvexError that escapes it ends the handler and
// is shown through the reporter; the program goes on. Returns false then.
bool RunHandler(TErrorReporter& reporter, const std::function<void()>& handler);
