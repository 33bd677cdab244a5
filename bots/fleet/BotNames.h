#pragma once
// The names the bots of one run ask for on the match channel.
#include <string_view>

// A short first name for the bot numbered `number` (1..MaxSlot) in its run,
// each valid by NameRefusal and none like another; the server settles a
// clash with a player or another run's bot.
std::string_view BotName(int number);
