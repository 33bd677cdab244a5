#pragma once
// The lobby played as a person plays it, for the tests and the screenshot
// tool: the team, OK, the address 127.0.0.1, Connect, and OK once a slot came.
class TForm2;

enum class TLobbyTeam { Terrorists, CounterTerrorists };

// Team page, then connect page up to pressing Connect.
void ConnectFromLobby(TForm2& lobby, TLobbyTeam team);
// ConnectFromLobby, then up to `ms` for the server's slot (OK comes on with
// it) and OK. False when no slot came; OK is then left unpressed.
bool JoinFromLobby(TForm2& lobby, TLobbyTeam team, int ms);
