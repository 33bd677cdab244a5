#pragma once
// The lobby's search for servers: a thin Qt shell that sends one round's
// query by UDP and collects the answers for DiscoveryListenMs.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include "client/net/DiscoveryRound.h"

class QUdpSocket;

class TLanSearch : public QObject {
  Q_OBJECT
public:
  using TDone = std::function<void(const std::vector<TFoundServer>&)>;

  explicit TLanSearch(QObject* parent = nullptr);

  // A fresh round to `targets` (host order, to UDP DiscoveryPort); `done`
  // gets the servers that answered, once, when the listening time is over.
  // A round still under way is dropped without its `done`.
  void Start(const std::vector<uint32_t>& targets, TDone done);
  // Drops a round under way; its `done` is not called.
  void Stop();
  bool Running() const { return FRound.has_value(); }

private:
  void ReadAnswers();
  void Finish();

  QPointer<QUdpSocket> FSocket;          // the current round's socket
  std::optional<TDiscoveryRound> FRound;  // while a round is under way
  TDone FDone;
  QTimer FListen;  // single shot: the end of the round
};

// Where this host's search goes: DORVEX_DISCOVERY_TARGETS when set, else
// the limited broadcast, each interface's broadcast address and loopback.
std::vector<uint32_t> SearchTargetsHere();
