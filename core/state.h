// All interpreter state, in one object, so that a fresh interpreter is a
// fresh value of this struct. Each module keeps its fields in its own group.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/charclass.h"  // reader and ports
#include "core/handles.h"
#include "core/hooks.h"
#include "core/value.h"

class Host;

// The state of a module outside the core: a struct the module defines,
// declared here without its body, made on the module's first use and
// destroyed with the interpreter. Only the module sees the fields.
template <typename T>
class ModuleSlot {
 public:
  T& operator*() {
    if (!p_) p_ = Owner(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(p_.get());
  }
  T* operator->() { return &**this; }

 private:
  using Owner = std::unique_ptr<void, void (*)(void*)>;
  Owner p_{nullptr, nullptr};
};

// Modules of the library with state of their own.
struct SystemState;  // library/collections/system.cpp
struct PathState;    // library/paths/paths.cpp
struct FilePortState;  // library/ports/file.cpp
struct GuiState;       // gui/gui_state.cpp

struct Cell {
  uint32_t w0;   // car, low half of a double, or the class
  uint32_t w1;   // cdr, high half, body offset, raw external value, next free
  uint8_t type;  // CellType
  uint8_t mark;  // 1 while a collection has reached the cell
  uint8_t flags;  // CellFlag bits: what the interpreter's caches read of it
  uint8_t pad;
  uint32_t epoch;  // a sound environment's env_epoch (core/envmarks.h)
};
static_assert(sizeof(Cell) == 16, "the memory reports count 16 bytes a cell");

struct GcRoot {
  Value* where;
  int32_t count;
};

// Symbols the evaluator, the reader and the method rewriting name natively.
struct CoreSymbols {
  Value begin = nil, lambda = nil, mlambda = nil, quote = nil, dot = nil, valof = nil, set = nil, setf = nil,
        addf = nil, addq = nil, self = nil, eval = nil, read = nil, macro = nil, super = nil, init = nil,
        newline = nil, space = nil;
};

// Classes native methods were registered for, each checked on entry.
inline constexpr uint16_t kReceiverClassSlots = 256;

struct Interp {
  Host* host = nullptr;

  // The native table (native.cpp): index 0 is never a function.
  std::vector<NativeEntry> natives{NativeEntry{}};
  std::map<std::tuple<uintptr_t, uint8_t, uint16_t>, int32_t> native_index;
  Value receiver_classes[kReceiverClassSlots] = {};
  uint16_t receiver_count = 0;

  // Cells (memory.cpp).
  Cell* cells = nullptr;
  int64_t cell_count = 160000;  // N, as given by -h; checked when the table is made
  uint32_t free_list = 0;
  int32_t cells_in_use = 0;

  // Object zone, in 4-byte words (zone.cpp).
  uint32_t* zone = nullptr;
  uint32_t zone_top = 0;
  uint32_t zone_limit = 0;  // 0 until the zone exists

  // Fixed blocks (memory.cpp).
  char* token_buffer = nullptr;
  char* format_buffer = nullptr;
  char* print_buffer = nullptr;
  Value* data_stack = nullptr;    // slot 0 unused
  uint32_t* return_stack = nullptr;
  std::vector<void*> blocks;      // every fixed block, for the process's end

  // Machine registers (machine.cpp).
  int32_t data_top = 0;    // index of the newest value; 0 when empty
  int32_t return_top = 0;  // index of the newest slot; 0 when empty
  Value vm_env = nil;
  Value vm_proc = nil;
  int32_t vm_ip = 0;       // instruction index into the current code object
  int32_t vm_frame = 0;

  // Bytecode machine and stepping (vm.cpp, vm_ops.cpp, step.cpp).
  uint16_t vm_trace_level = 0;  // 1 entries, 2 every instruction, 3 with the dump
  Value sel_getvar = nil, sel_setvar = nil;  // the slot opcodes' way for what is not plain
  uint32_t vm_code_class = 0;          // a class last found to hold no raw bytes,
  uint64_t vm_code_class_version = 0;  // valid while heap_version is this

  // Printer (printer.cpp).
  int16_t output_column = 0;
  uint8_t print_overflow = 0;

  // Evaluator and special forms (eval.cpp, forms.cpp).
  uint16_t eval_pump_left = 31;      // eval calls until the next event pump (every 31st)
  uint8_t step_trace = 0;            // when set, eval writes its >> and << lines
  struct CatchFrame* catch_chain = nullptr;  // innermost active *catch, on the native stack

  // Symbols (symbols.cpp).
  Value symbol_list = nil;
  Value* symbol_buckets = nullptr;
  int64_t bucket_count = 5000;  // B, as given by -o
  int32_t gensym_counter = 100;

  // Classes the core makes objects of; nil until the bootstrap has made them.
  Value class_Object = nil, class_Class = nil, class_Collection = nil, class_VectorCollection = nil;
  Value class_Vector = nil, class_ByteVector = nil, class_String = nil, class_Array = nil;
  Value class_SymbolClass = nil, class_Symbol = nil, class_Bag = nil, class_Set = nil, class_Dictionary = nil;
  Value class_ExternalObject = nil, class_NilObject = nil, class_List = nil, class_Number = nil;
  Value class_Float = nil, class_Integer = nil, class_Smallint = nil, class_Bigint = nil;
  Value class_Procedure = nil, class_AbstractClosure = nil, class_Closure = nil, class_Mclosure = nil;
  Value class_Subr = nil, class_GenericSubr = nil, class_CClosure = nil;
  Value class_SpecialSymbol = nil, class_ProcedureSymbol = nil, class_VariableSymbol = nil, class_Keyword = nil;
  Value unbound_marker = nil;
  Value eof_marker = nil;
  Value sym_true = nil;  // #t
  CoreSymbols sym;

  // Object system (classes.cpp, symkinds.cpp, boot.cpp).
  int16_t generic_selectors_on = 0;
  // Bumped by a store into a slot or a pair that a lookup walk has read, by
  // become and by a collection that frees such a cell: a cached method
  // lookup is valid only while it is unchanged.
  uint64_t heap_version = 1;
  struct LookupEntry {
    uint32_t cls, selector, method;
    uint64_t version;
  };
  LookupEntry lookup_cache[1024] = {};
  // Bumped by every store that could break an environment the evaluator
  // made: one marked sound at another epoch is walked again.
  uint32_t env_epoch = 1;
  std::vector<uint32_t> become_protected;  // the system's own objects, sorted (become.cpp)
  class WalkPin* walk_pins = nullptr;       // the objects native loops walk, innermost first
  Value sel_assign = nil, sel_assign_selector = nil, sel_doesNotUnderstand = nil, sel_init = nil;
  Value sel_prin = nil, sel_make_instance = nil, sel_asString = nil, sel_interpret = nil;
  Value sym_else = nil, sym_length = nil;
  Value slot_names[10] = {};  // name .. classDaemons
  Value sym_selector = nil, sym_code = nil, sym_debug = nil, sym_env = nil, sym_compiledCode = nil;
  Value sym_content = nil, sym_typsubr = nil;
  Value operator_selectors[12] = {};  // = 1- 1+ - + * / > < >= <= <>
  Value letters[26] = {};             // a .. z, for native closures

  // Reader, ports and loading (reader.cpp, portfns.cpp, load.cpp, library/ports).
  CharClassTable char_classes = charclass_initial();
  Value sym_backquote = nil, sym_comma = nil, sym_comma_atsign = nil, sym_comma_dot = nil;
  Value sym_false = nil, sym_sharp = nil;
  Value sym_StandardInput = nil, sym_StandardOutput = nil, sym_StandardError = nil;
  Value sym_InputPort = nil, sym_OutputPort = nil, sym_ErrorPort = nil, sym_PortList = nil;
  Value sym_open = nil, sym_close = nil;
  Value sel_getc = nil, sel_ungetc = nil, sel_puts = nil, sel_putc = nil, sel_gets = nil;
  Value mode_read_string = nil, mode_write_string = nil;  // compared by identity
  Value class_PortClass = nil, class_ConsoleClass = nil, class_Port = nil, class_Console = nil;
  Value class_File = nil, class_TextPort = nil;
  Value console_in = nil, console_out = nil;  // the two standard consoles

  // Lists, numbers, strings and characters (library/lists, numbers, strings, chars).
  uint32_t random_state = 1;  // the generator's state: 1 at start, never reseeded
  Value sel_equal = nil, sel_includeq = nil;  // interned on first use

  // System services and the pattern matcher (core/services.cpp, library/match).
  std::array<std::string, 10> loaded_libraries;  // the files loadlibrary took, in load order
  int16_t loaded_library_count = 0;
  char media_reply[100] = {};  // mciSend's reply buffer, kept from one command to the next
  Value sym_fail = nil, sym_distincts = nil;

  // Collector (gc.cpp).
  std::vector<GcRoot> roots;  // in registration order; walked newest first
  int32_t gc_allowed = 0;
  uint32_t gc_modes = 0;      // GcMode bits: test modes
  uint32_t gc_count = 0;      // collections run
  uint8_t gc_shift = 0;       // alternates so that move mode moves every body
  bool collecting = false;    // true while a collection runs (its lines are the collector's)
  uint8_t see_mark = 0;
  uint8_t see_sweep = 0;

  // Start-up, errors and abort (startup.cpp, errors.cpp).
  uint8_t boot_done = 0;
  int32_t critical_section = 1;
  int32_t ctrl_c_pending = 0;
  int16_t abort_requested = 0;
  int16_t in_event_callback = 0;
  int32_t error_depth = 0;  // > 0 while an error line is being written
  int32_t abort_stage = 0;  // 1 while the abort runs
  int64_t safe_point_pumped_at = 0;  // steady-clock nanoseconds of the safe point's last host pump
  std::string init_file;    // empty: "init.zub"
  uintptr_t cstack_base = 0;   // highest address of the interpreter thread's stack
  uintptr_t cstack_limit = 0;  // lowest usable address, with the error path's margin

  // The native resources Zub code holds handles to (handles.cpp).
  HandleTable handles;

  // What the modules handed over (hooks.h).
  Hooks hooks;

  // Modules outside the core, each in a slot of its own (the GUI's too).
  ModuleSlot<SystemState> system;
  ModuleSlot<PathState> paths;
  ModuleSlot<FilePortState> file_ports;
  ModuleSlot<GuiState> gui;
};

extern Interp interp;

// Starts over with a fresh interpreter: frees the blocks and resets every field.
void interp_reset();
