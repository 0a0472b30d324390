#include "host/input_script.h"

#include "host/held_input.h"

void InputScript::Clear() {
  inputs.clear();
  next = 0;
}

bool InputScript::ReleaseNext(InputMoment upTo, TakenInput& released, bool& kept) {
  if (Done() || upTo < inputs[next].at) return false;
  released = inputs[next++];
  kept = OfferInput(released.kind, released.code, released.x, released.y);
  if (listener != nullptr) listener(listenerContext, released, kept);
  return true;
}

bool InputScript::ReleaseDue(InputMoment upTo) {
  TakenInput released;
  bool kept = false;
  bool any = false;
  while (ReleaseNext(upTo, released, kept)) any = true;
  return any;
}
