// Classes, instances and message sending.
#pragma once

#include "core/native.h"
#include "core/zone.h"

// Slots of a class record.
enum ClassSlot : int {
  kClassName = 0,
  kClassInstanceDaemons = 1,
  kClassDescriptors = 2,
  kClassSuper = 3,
  kClassMemberslots = 4,
  kClassMethodlist = 5,
  kClassSubclasses = 6,
  kClassInstances = 7,
  kClassConstructor = 8,
  kClassClassDaemons = 9,
  kClassRecordSlots = 10,
};

// The slot of a Collection instance (a Dictionary's, a Bag's, a Set's) that
// holds its elements as a list.
inline constexpr int kCollectionContent = 3;

// A class under super, an instance of the metaclass meta, whose member
// slots are super's merged with slots; a named class (nil: none) becomes the
// global value of its name.
Value class_create(Value name, Value super, Value meta, Value slots, Value inits);

// Registers a native method on the class; answers the selector.
Value method_register(Value cls, const char* name, SubrKind kind, NativeFn fn);

// Registers a global builtin: the symbol's global value becomes the procedure.
Value subr_register(const char* name, SubrKind kind, NativeFn fn);

// Adds or replaces the selector's method on the class; a closure is first
// rewritten by transf_meth and named by the selector. Answers the selector.
Value add_method(Value cls, Value selector, Value method);

// The method for the selector along the super chain, or nil.
Value lookup(Value cls, Value selector);

// Sends the selector with 0 to 3 arguments; a receiver without the method
// is sent doesNotUnderstand, and one without that is "methode invalide".
Value object_send0(Value receiver, Value selector);
Value object_send1(Value receiver, Value selector, Value a);
Value object_send2(Value receiver, Value selector, Value a, Value b);
Value object_send3(Value receiver, Value selector, Value a, Value b, Value c);

Value instance_make(Value cls, Value inits);  // no init sent
Value instance_new(Value cls, Value inits);   // init sent after the bootstrap
// A fresh instance with a slot per member slot, each holding its initial
// value once the bootstrap is done.
Value class_prototype_build(Value cls);

// Whether the class of v is cls or inherits from it.
bool isa(Value v, Value cls);
bool class_inherits(Value cls, Value ancestor);

// Whether cls may take super as its superclass (class_create aside).
bool class_super_change_safe(Value cls, Value super);

// The index of a slot name in the class's memberslots, or -1.
int class_slot_index(Value cls, Value name);

// A slot of a class record, checked: anything else is "not a class".
Value class_field(Value cls, int k);

// The method-body rewriting: slot references to indices, super sends.
Value transf_meth(Value cls, Value code);
