// Environments the evaluator builds are marked as it builds them, so that a
// name never bound in any of its frames is known to be global without a
// walk. The walk's answer for such a name is nil and the walk cannot fail:
// every frame is a pair, names and values have the same length and the
// spine ends in nil. A store into a marked pair that could break this (any
// store into the spine, a frame or a names list; a cdr of a values list)
// bumps env_epoch, and an environment marked at an older epoch is walked.
#pragma once

#include "core/memory.h"

// A cell that is a name of some frame made here (flagged for good).
inline void env_mark_name(Value name) {
  if (is_cell(name)) cell(name).flags |= kCellName;
}

// (name . names) and (v . values) of a frame under construction; the
// first for a name already marked.
inline Value env_cons_marked_name(Value name, Value names) {
  return cell_alloc(kPair, name.bits, names.bits, kCellEnvShape);
}
inline Value env_cons_name(Value name, Value names) {
  env_mark_name(name);
  return env_cons_marked_name(name, names);
}
inline Value env_cons_value(Value v, Value values) {
  return cell_alloc(kPair, v.bits, values.bits, kCellEnvValues);
}

// The frame (names . values) of two lists made by the two above, of equal length.
inline Value env_frame(Value names, Value values) {
  return cell_alloc(kPair, names.bits, values.bits, kCellEnvShape);
}

inline bool env_sound(Value env) {
  if (!is_cell(env)) return false;
  const Cell& c = cell(env);
  return (c.flags & kCellEnvSound) && c.epoch == interp.env_epoch;
}

// (frame . env); sound when frame came from env_frame and env is sound or nil.
inline Value env_push(Value frame, Value env) {
  bool sound = (cell(frame).flags & kCellEnvShape) && (is_nil(env) || env_sound(env));
  Value e = cell_alloc(kPair, frame.bits, env.bits, sound ? kCellEnvShape | kCellEnvSound : kCellEnvShape);
  if (sound) cell(e).epoch = interp.env_epoch;
  return e;
}

// The binding of sym in a sound environment: the walk needs no checks.
inline Value env_find_sound(Value sym, Value env) {
  const Cell* cells = interp.cells;
  for (uint32_t e = env.bits; e != 0; e = cells[e].w1) {
    const Cell& frame = cells[cells[e].w0];
    uint32_t values = frame.w1;
    for (uint32_t names = frame.w0; names != 0; names = cells[names].w1, values = cells[values].w1)
      if (cells[names].w0 == sym.bits) return Value{values};
  }
  return nil;
}

// A parameter list once found to be a proper list of n symbols is marked
// so (n up to 255): its pairs become ones whose stores bump env_epoch, so
// the mark holds, with its names marked, while the epoch is unchanged.
inline bool env_params_known(Value params, int n) {
  const Cell& c = cell(params);
  return (c.flags & kCellParams) && c.pad == n && c.epoch == interp.env_epoch;
}
inline void env_params_mark(Value params, int n) {
  if (n > 255 || (cell(params).flags & kCellEnvSound)) return;  // its epoch is the environment's
  for (Value p = params; is_pair(p); p = cdr(p)) cell(p).flags |= kCellEnvShape;
  Cell& c = cell(params);
  c.flags |= kCellParams;
  c.pad = static_cast<uint8_t>(n);
  c.epoch = interp.env_epoch;
}
