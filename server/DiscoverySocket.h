#pragma once
// The discovery port's socket: a thin shell that hands each datagram to
// TDiscoveryResponder and sends back what it answers, and gives it the
// host's IPv4 networks from QNetworkInterface when it wants them (every few
// seconds, and soon after a query from a network it does not know).
//
// Every server on a host binds the same UDP port on 0.0.0.0 with SO_REUSEADDR
// set before the bind: Linux then lets them all bind it and gives each of
// them a copy of every broadcast (a socket bound to one interface's address
// would get none). A query sent to one address, not broadcast, reaches one
// of them only.
#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

#include "server/DiscoveryResponder.h"

class QSocketNotifier;

class TDiscoverySocket : public QObject {
  Q_OBJECT
public:
  // facts: read for each datagram taken, before the responder decides.
  explicit TDiscoverySocket(std::function<TDiscoveryFacts()> facts, QObject* parent = nullptr);
  ~TDiscoverySocket() override;

  // False with the reason when the port cannot be had, for example while a
  // program that did not share it holds it; nothing is answered then.
  bool Open(uint16_t port, std::string* error);

private:
  void Ready();  // the notifier: reads what is waiting, a bounded number at a time

  std::function<TDiscoveryFacts()> FFacts;
  TDiscoveryResponder FResponder;
  int FFd = -1;
  QSocketNotifier* FReadable = nullptr;
  QElapsedTimer FClock;
};
