// Vectors and arrays: the value-slot collections, their makers and methods.
#pragma once

#include "core/value.h"

// make-vector, the Vector methods and show on VectorCollection.
void vectors_init();

// make-array and the Array methods.
void arrays_init();
