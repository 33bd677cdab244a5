#include "client/Session.h"

#include "platform/GameData.h"

TSession StartingSession() {
  TSession session;
  session.FBaseDir = std::filesystem::current_path();
  // Run from elsewhere, the installed or the source tree's data.
  session.FDataDir = LocateGameData("images", "ClientDorvex");
  return session;
}
