#pragma once
// BotDorvex's exit statuses: the one place their numbers are given. README
// and the manual page (packaging/man/BotDorvex.6.in) promise the same numbers.
enum class TBotExit : int {
  Done = 0,        // the bots left when told to (SIGINT, SIGTERM); or --help, --version
  Failed = 1,      // no server answered, no bot is left in the game, or the system failed
  BadUse = 2,      // arguments not understood, or no maps/ folder
  ServerFull = 3,  // the server had a slot for none of the bots
};
