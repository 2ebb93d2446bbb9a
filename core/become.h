// become and the objects it must leave alone.
//
// The rule: become exchanges two cells only when neither is one of the
// system's own objects (the classes the bootstrap made, their metaclasses
// and method dictionaries, the standard ports, the system object; nil and
// small integers are no cells at all), when both have the same kind of
// body (the same cell type; for objects the same layout: bytes or values, a
// class record or not, and for classes instances of bytes or of values), and
// when no native loop is walking either of them. Every native check of a
// kind therefore stays true across any call into Zub code, and a loop that
// has taken a size keeps it.
#pragma once

#include "core/value.h"

// (become a b): "ce n'est pas un objet" for what is no cell, "parametre
// invalide" for an exchange the rule refuses; answers b.
Value object_become(Value a, Value b);

// Adds an object to the system's own: become refuses it from then on.
void become_protect(Value v);

// At the end of the bootstrap: every class then made, with its metaclass
// and its method dictionary, and the standard ports.
void become_protect_bootstrap();

// Holds an object that a native loop walks for the loop's lifetime: become
// refuses it meanwhile. Pins live on the native stack, newest first.
class WalkPin {
 public:
  explicit WalkPin(Value v);
  ~WalkPin();
  WalkPin(const WalkPin&) = delete;
  WalkPin& operator=(const WalkPin&) = delete;

  Value subject() const { return v_; }
  const WalkPin* previous() const { return previous_; }

 private:
  Value v_;
  WalkPin* previous_;
};
