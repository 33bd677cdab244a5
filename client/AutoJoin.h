#pragma once
// For measuring the real program only (tools/presentload): with
// DORVEX_AUTOJOIN in the environment the lobby plays itself as a person
// would: Terrorists, OK, 127.0.0.1, Connect, and OK once the slot came.
// DORVEX_AUTOJOIN=play then also walks left and right and fires, so every
// frame differs as in a fight. Unset, the program never comes here.
class TForm1;
class TForm2;

enum class TAutoJoin { Off, Join, Play };

// From DORVEX_AUTOJOIN: "1" joins, "play" joins and plays, else off.
TAutoJoin AutoJoinWanted();

// Shows the lobby modal and plays it; gives up (the lobby's Escape) when
// no slot comes within 10 s.
void AutoJoinLobby(TForm2& lobby);

// Once in the game: fire held, and the walk turning every two seconds.
void AutoPlay(TForm1& form);
