#include "client/net/ConnectFailure.h"

std::string ConnectFailureText(TConnectFailure failure) {
  switch (failure) {
    case TConnectFailure::NotAnAddress: return "Нужен IP-адрес вида 192.168.0.1";
    case TConnectFailure::Refused: return "Сервер отказал в соединении";
    case TConnectFailure::NoAnswer: return "Сервер не отвечает";
    case TConnectFailure::Other: break;
  }
  return "Не удалось подключиться";
}
