#pragma once
// Joins the match channel to the relay, as both the window and the headless
// server run them: the relay's slot holders and state lines go to the
// roster; the roster's kicks close relay connections, and a round's map
// becomes the map the relay announces to newcomers.
class TMatchServer;
class TRelayCore;
class TRelayServer;

void LinkMatchToRelay(TMatchServer& match, TRelayServer& relay, TRelayCore& core);
