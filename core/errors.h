// The standard messages, the error, warning and information lines, the abort
// to the top level and the critical section.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/hooks.h"
#include "core/value.h"

enum ErrorIndex : int {
  kErrDataStackEmpty, kErrDataStackFull, kErrReturnStackEmpty, kErrReturnStackFull,
  kErrUnboundVariable, kErrCannotApply, kErrBadEnvironment, kErrNoCatch,
  kErrSymbolTooLong, kErrStringTooLong, kErrTooFewArgs, kErrWrongArgCount,
  kErrNotSymbol, kErrNotList, kErrNotFunction, kErrNotNumber, kErrNotInteger,
  kErrNotString, kErrNotCompiled, kErrNotChar, kErrNotWindow, kErrNotDictionary,
  kErrNotExternal, kErrNotDescriptor, kErrNotClass, kErrDeadWindow,
  kErrNoComponentMemory, kErrCannotShowComponent, kErrBadComponentParent,
  kErrBadDrawWindow, kErrNotObject, kErrBadMethod, kErrAbstractClass, kErrBadField,
  kErrAbstractMethod, kErrNoInstances, kErrBadArgList, kErrEofInRead,
  kErrBadCloseParen, kErrBadSharp, kErrEofInList, kErrMissingCloseParen,
  kErrCannotOpenFile, kErrBadFileName, kErrPortClosed, kErrPortOpen, kErrBadMode,
  kErrorMessageCount
};

extern const char* const ErrorMessage[kErrorMessageCount];

// The system's other fixed texts.
namespace msg {
inline constexpr const char* kBanner = "Velmora, version 4.8.0601.1 1996 en attendant la 5.0 ...\n";
inline constexpr const char* kCellSize = "taille d'un doublet : %d \n";
inline constexpr const char* kBadArgument = "mauvais arguments: %s\n";
inline constexpr const char* kBadDirectory = "mauvais repertoire: %s\n";
inline constexpr const char* kErrorPrefix = "ERROR : ";
inline constexpr const char* kWarningPrefix = "WARNING : ";
inline constexpr const char* kInfoPrefix = "INFO : ";
inline constexpr const char* kAbort = "**ABORT**\n";
inline constexpr const char* kFatal1 = "ERREUR FATALE DURANT UNE PARTIE CRITIQUE\n";
inline constexpr const char* kFatal2 = "QUITTEZ L'APPLICATION TOUT DE SUITE\n";
inline constexpr const char* kBootFailure = "Erreur lors de la phase de boot dans l'application VELMORA : \n";
inline constexpr const char* kFloatException = "exception dans les flottants";
inline constexpr const char* kInterrupt = "control-c interrupt";
inline constexpr const char* kNoMemory = "Memoire insuffisante";
inline constexpr const char* kNoSystemMemory = "ya plus de place (systeme dixit)";
inline constexpr const char* kOutOfCells = "merde, ya plus de place!!";
inline constexpr const char* kZoneFull = "** ERREUR fatale, zone des objets pleine";
inline constexpr const char* kStackFull = "pile pleine lors de l'evaluation de";

// Errors of the forms, symbols, services and ports.
inline constexpr const char* kAddvarSyntax = "addvar, syntaxe invalide";
inline constexpr const char* kSuperSyntax = "send super: erreur de syntaxe";
inline constexpr const char* kNoSuper = "send super: pas de super classe";
inline constexpr const char* kNoDefaultClause = "il manque une clause par defaut";
inline constexpr const char* kSpecialRefused = "symbole special, ne peux pas etre affecte ";
inline constexpr const char* kVariableGetsProcedure = "symbolVariable, affectation d'une procedure";
inline constexpr const char* kProcedureGetsOther = "symbolProcedure, mauvaise affectation";
inline constexpr const char* kKeywordRefused = "keyword, ne peux pas etre affecte ";
inline constexpr const char* kSelectorRedefined = "redefinition de selecteur";
inline constexpr const char* kTooManyLibraries = "trop de DLL chargees";
inline constexpr const char* kNoElement = "element inexistant";
inline constexpr const char* kElementPresent = "element deja present";
inline constexpr const char* kNotImplemented = "methode non implementee";
inline constexpr const char* kNoPane = "pas de TextPane associe";
inline constexpr const char* kBadParameter = "parametre invalide";

// The collector's lines and the memory reports.
inline constexpr const char* kGcStart = "[starting GC]\n";
inline constexpr const char* kGcOvnis = "ovnis recuperes: %ld\n";
inline constexpr const char* kGcTotals = "[GC %s secondes cpu, %ld cons recuperes, %ld objets recuperes]\n";
inline constexpr const char* kGcLeft = "nombre de cons restant: %ld\nespace des objets: %ld\n";
inline constexpr const char* kGcBug = "**BUG dans gc_mark : ";
inline constexpr const char* kRoomCells = "doublets: %ld libres, %ld total, %ld octets, %ld %% utilises\n";
inline constexpr const char* kRoomObjects = "objets  : %ld adresses libres, %ld total, %ld octets %ld, %% utilises\n";
inline constexpr const char* kRoomSymbols = "table des symboles: %ld symboles en total, %ld octets\n";
inline constexpr const char* kRoomTotal = "taille totale: %ld octets\n";
inline constexpr const char* kSymbolTable = "nombre de symboles: %ld, %ld bytes\n";

// The loader's lines.
inline constexpr const char* kLoading = ">> chargement de ";
inline constexpr const char* kLoaded = "<< %s charge\n";
inline constexpr const char* kEvalBuffer = "eval buffer.. \n";

// The machine's trace.
inline constexpr const char* kVmEntry = "==> ";
inline constexpr const char* kVmInstruction = "Instr: ";
inline constexpr const char* kVmEnv = ", ENV:";
inline constexpr const char* kVmInterpret = ">> Interpret\n";
inline constexpr const char* kVmRegisters = "IP, CURPROC, ENV : %lu\n";
inline constexpr const char* kVmStackSlot = "pile[%d] : ";

// Registration refused.
inline constexpr const char* kBugRegisteredTwice = "**BUG dans %s : deja enregistre\n";
}  // namespace msg

// Thrown by the abort; caught by the top-level catch point only.
struct ZubAbort {};

// Ends the program with a status; caught by the program's main.
struct ProgramExit {
  int status;
};

// Reports an error under a function name (a symbol or nil) and aborts.
[[noreturn]] void error_signal(Value name, const char* message, Value value);
[[noreturn]] void error_signal(const char* name, const char* message, Value value);
[[noreturn]] void error_signal(const char* name, ErrorIndex index, Value value);

// Writes a WARNING line and answers the value.
Value error_warn(Value name, const char* message, Value value);
Value error_info(Value name, const char* message, Value value);

// The three-value lines of zuberror, zubwarning and zubinfo: the message b
// is a Zub value; the warning and information lines answer c.
[[noreturn]] void error_signal3(Value a, Value b, Value c);
Value error_warn3(Value a, Value b, Value c);
Value error_info3(Value a, Value b, Value c);

// "merde, ya plus de place!!" under eval.
[[noreturn]] void out_of_cells();

// Aborts to the top level.
[[noreturn]] void abort_to_toplevel();

// Runs f under the top-level catch point: an abort ends f and returns false.
template <typename F>
bool toplevel_catch(F&& f) {
  try {
    f();
    return true;
  } catch (const ZubAbort&) {
    return false;
  }
}

// Enters (1) or leaves (0) the critical section; answers the previous flag.
int32_t critical_set(int32_t flag);

// Puts the flag back without raising anything (on the way out of an error).
void interp_critical_restore(int32_t flag);

// A safe point: raises an interrupt that arrived since the last one.
void signals_poll();

// Runs f inside the critical section and restores the previous flag on every
// way out; leaving it normally raises an interrupt held back meanwhile.
template <typename F>
auto critical_run(F&& f) {
  int32_t previous = critical_set(1);
  try {
    if constexpr (std::is_void_v<decltype(f())>) {
      f();
      critical_set(previous);
    } else {
      auto result = f();
      critical_set(previous);
      return result;
    }
  } catch (...) {
    interp_critical_restore(previous);
    throw;
  }
}
