#include "pc/host.h"

namespace {
Host* currentHost = nullptr;
}

void SetHost(Host* host) {
  currentHost = host;
}

Host& CurrentHost() {
  return *currentHost;
}

bool HasHost() {
  return currentHost != nullptr;
}
