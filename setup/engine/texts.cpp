// Texts of the installer, and the reasons of failed system calls that its
// boxes name.
#include "setup/engine/texts.h"

#include <cerrno>

namespace {

// Holds the installer's messages in an array indexed by SetupText, and a second table that turns
// errno values into French phrases. Callers join a fragment with a path and often a reason, which
// is why several entries end in a space. The array must follow the enum's order: an entry moved in
// one has to move in the other, and one missing at the end would still compile but leave a null
// pointer.
const char* const kSetupTexts[TXT_COUNT] = {
    "Impossible d'\xE9tablir la liaison avec un serveur DDE.",
    "Erreur",
    "Program Manager DDE : echec. :(",
    "Installation R\xE9ussie, vous pouvez quitter",
    "Remplacer les fichiers existants ?",
    "Installation",
    "init.ini introuvable",
    "Indiquez le r\xE9pertoire d'installation.",
    "Le r\xE9pertoire d'installation doit \xEAtre un chemin absolu (commen\xE7" "ant par /).",
    "Le r\xE9pertoire d'installation ne peut pas \xEAtre la racine.",
    "Le r\xE9pertoire d'installation ne peut contenir ni accents, ni caract\xE8res de contr\xF4le, "
    "ni aucun de ces caract\xE8res : \" \\ ( ) [ ] ,",
    "Impossible de cr\xE9" "er le r\xE9pertoire ",
    "Archive introuvable : ",
    "Archive refus\xE9" "e : ",
    "\xC9" "chec de l'extraction de ",
    "Impossible de lancer ",
    "Impossible d'\xE9" "crire ",
    "arr\xEAt\xE9 par le signal ",
    "code de sortie ",
    " (mauvais appel)",
    " (archive refus\xE9" "e)",
    " (erreur d'\xE9" "criture)",
    " (interrompue)",
    "Setup",
    "Installation de Velmora",
    "VELMORA",
    "Environnement de programmation Zub",
    " par :",
    "L'\xE9quipe Velmora",
    "Programme d'installation",
    "Version 4.7            Octobre 95",
    "Consultation du fichier lisezmoi.txt",
    "Installation de Velmora",
    "Quitter le programme d'installation",
    "Impossible d'ouvrir lisezmoi.txt",
    "setup : aucun \xE9" "cran X accessible, le programme d'installation a besoin d'un affichage",
};

struct ErrnoText {
  int err;
  const char* text;
};

// A literal is split after a hex escape when the next letter is itself a hex digit, which the
// escape would otherwise swallow, as in "entr\xE9" "e".
const ErrnoText kErrnoTexts[] = {
    {EACCES, "acc\xE8s refus\xE9"},
    {EPERM, "op\xE9ration non permise"},
    {ENOENT, "fichier ou r\xE9pertoire introuvable"},
    {ENOTDIR, "un \xE9l\xE9ment du chemin n'est pas un r\xE9pertoire"},
    {EEXIST, "un fichier de ce nom existe d\xE9j\xE0"},
    {EISDIR, "c'est un r\xE9pertoire"},
    {EROFS, "syst\xE8me de fichiers en lecture seule"},
    {ENOSPC, "disque plein"},
    {EDQUOT, "quota d\xE9pass\xE9"},
    {ENAMETOOLONG, "nom trop long"},
    {ELOOP, "trop de liens symboliques"},
    {EIO, "erreur d'entr\xE9" "e-sortie"},
};

}  // namespace

// An id out of range gives "", not null, so the result can be joined to a string unchecked.
const char* setup_text(SetupText id) { return id >= 0 && id < TXT_COUNT ? kSetupTexts[id] : ""; }

std::string setup_errno_text(int err) {
  for (const ErrnoText& e : kErrnoTexts)
    if (e.err == err) return e.text;
  // An unlisted 11 becomes "erreur 11".
  return "erreur " + std::to_string(err);
}
