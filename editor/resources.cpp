// The program's resources, written as tables in UTF-8 and stored in the
// module in Windows ANSI: menus 2 and 3, accelerator table 2, dialogs 100
// and 102, the strings.
#include <deque>

#include "editor/print/print.h"
#include "editor/zubedit.h"
#include "platform/ansi.h"
#include "platform/edit.h"
#include "platform/resources.h"

namespace ed {
namespace {

using plat::MenuItemTemplate;
using plat::MT_GRAYED;
using plat::MT_POPUP;
using plat::MT_SEPARATOR;

// Menu texts, dialog items and string rows go through here before they are stored. An "é" takes
// two bytes in the source, 0xC3 0xA9, and one, 0xE9, in Windows ANSI.
std::string a(const char* utf8) { return plat::ansi_from_utf8(utf8); }

// The text is converted here, so the menu tables can hold plain UTF-8 literals. A shortcut written
// in the text is only a label; the key works through accelerators(), and the two have to be
// changed together.
MenuItemTemplate item(const char* text, uint16_t id, uint16_t flags = 0) { return {a(text), id, flags, {}}; }
MenuItemTemplate sep() { return {"", 0, MT_SEPARATOR, {}}; }
// A popup carries no command id, so 0 is stored; its entries have their own. Extra flags are added
// to MT_POPUP, as MT_GRAYED is for "&Outils", and the cast undoes the promotion to int.
MenuItemTemplate popup(const char* text, std::vector<MenuItemTemplate> items, uint16_t flags = 0) {
  return {a(text), 0, static_cast<uint16_t>(MT_POPUP | flags), std::move(items)};
}

// Both menus call this, so a change to the help entries shows in each of them.
MenuItemTemplate help_popup() {
  return popup("&Aide", {item("&Index", 57666), item("&Aide sur l'aide", 57667), sep(),
                         item("A propos de &ZubEdit...", 57664)});
}

// Registered under IDR_MAINFRAME. Each command id here also has a row in kStrings with its
// description, so a new entry wants a row there too; entries shared with menu_document use the
// same ids.
plat::MenuTemplate menu_main() {
  return {{popup("&Fichiers", {item("&Nouveau\tCtrl+N", 57600), item("&Ouvrir...\tCtrl+O", 57601), sep(),
                               item("&Imprimante...", 57606), sep(), item("Recent File", 57616, MT_GRAYED),
                               sep(), item("&Quitter", 57665)}),
           popup("&Options", {item("&Barre de boutons", 59392), item("&Barre d'état", 59393), sep(),
                              item("&Tabulations...", 32774)}),
           help_popup()}};
}

// Registered under IDR_SOURCETYPE. The letter after & has to be unique within its popup: in
// "&Fichiers", "S&auver sous..." marks the a because "&Sauver" has the S, and "I&mprimante..."
// marks the m because "&Imprimer..." has the I.
plat::MenuTemplate menu_document() {
  return {{popup("&Fichiers",
                 {item("&Nouveau\tCtrl+N", 57600), item("&Ouvrir...\tCtrl+O", 57601), item("&Fermer", 57602),
                  item("&Sauver\tF2", 57603), item("S&auver sous...", 57604), sep(),
                  item("&Imprimer...\tCtrl+P", 57607), item("A&perçu avant impression", 57608),
                  item("I&mprimante...", 57606), sep(), item("Recent File", 57616, MT_GRAYED), sep(),
                  item("&Quitter", 57665)}),
           popup("&Edition", {item("&Annuler\tCtrl+Z", 57643), sep(), item("Cou&per\tCtrl+X", 57635),
                              item("&Copier\tCtrl+C", 57634), item("Co&ller\tCtrl+V", 57637), sep(),
                              item("&Selection tout", 32773), sep(), item("C&hercher...", 57636),
                              item("&Suivant\tF3", 57640), item("&Remplacer...", 57641)}),
           popup("&Controls", {item("&Annuler l'évaluation\bCtrl+G", 24352), sep(),
                               item("Evaluer le &buffer\bCtrl+E", 24350),
                               item("Evaluer la &selection\bCtrl+S", 24351),
                               item("Evaluer une &expression \bCtrl+Enter", 24354, MT_GRAYED), sep(),
                               item("&Garbage Collector", 24355), item("&Place restante", 24356)}),
           popup("&Outils",
                 {item("&Inspecteur\bCtrl+Z", 24360), item("&Browser", 24361), sep(),
                  item("Gestionnaire de &projets", 24362)},
                 MT_GRAYED),
           popup("Fe&nêtre", {item("&Nouvelle fenêtre", 57648), item("&Cascade", 57650),
                              item("&Mosaïque", 57651), item("&Réorganiser les icônes", 57649), sep(),
                              item("&Barre de boutons", 59392), item("B&arre d'état", 59393), sep(),
                              item("&Tabulations...", 32774, MT_GRAYED)}),
           help_popup()}};
}

plat::AccelTable accelerators() {
  using namespace plat;
  // These are the modifier sets used in the table below. ACC_VIRTKEY is in each one, so the second
  // column is a virtual key code and not a character: 'C' matches the C key whatever the state of
  // Caps Lock.
  constexpr uint8_t V = ACC_VIRTKEY, C = ACC_VIRTKEY | ACC_CONTROL, S = ACC_VIRTKEY | ACC_SHIFT,
                    A = ACC_VIRTKEY | ACC_ALT, CS = ACC_VIRTKEY | ACC_CONTROL | ACC_SHIFT;
  // Several commands have two keys, and both rows must carry the same id. Copy, 57634, is on
  // Ctrl+C and Ctrl+Insert; paste, 57637, on Ctrl+V and Shift+Insert; cut, 57635, on Ctrl+X and
  // Shift+Delete; undo, 57643, on Ctrl+Z and Alt+Backspace.
  return {{{C, '5', 57857}, {CS, '5', 32771},     {C, 'C', 57634},        {C, 'E', 24350},
           {C, 'G', 24352}, {C, 'N', 57600},      {C, 'O', 57601},        {C, 'P', 57607},
           {C, 'S', 32777}, {C, 'S', 24351},      {C, 'V', 57637},        {A, VK_BACK, 57643},
           {S, VK_DELETE, 57635}, {V, VK_F1, 57669}, {S, VK_F1, 57668},   {V, VK_F2, 57603},
           {V, VK_F6, 57680}, {S, VK_F6, 57681},  {C, VK_INSERT, 57634},  {S, VK_INSERT, 57637},
           {C, 'X', 57635}, {C, 'Z', 57643}}};
}

// Positions and sizes are in dialog units, which follow the 8-point font named in the template, so
// another font or size would scale the whole box. In the SS_ICON item the text is not shown: "#2"
// names the icon resource by its number. The texts shown are still UTF-8 here and need to_ansi
// before the template is stored.
plat::DialogTemplate about_dialog() {
  using namespace plat;
  constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
  return {0x80C800C0, 34, 22, 217, 55, "About Zubedit", "MS Sans Serif", 8,
          {{"STATIC", "#2", 0xFFFF, kChild | SS_ICON, 11, 17, 18, 20},
           {"STATIC", "Velmora Editeur Version 1.0", 0xFFFF, kChild | SS_LEFT | WS_GROUP, 40, 10, 119, 8},
           {"STATIC", "Un éditeur de sources Zub", 0xFFFF, kChild | SS_RIGHT | WS_GROUP, 40, 25, 119, 8},
           {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 176, 6, 32, 14}}};
}

// The order of the items is also the Tab order: OK, then "Annuler", then the edit field. Moving a
// row changes how the keyboard walks the box. The label has the id 0xFFFF since nothing has to
// look it up, whereas the edit field is found by IDC_TAB_WIDTH.
plat::DialogTemplate tab_dialog() {
  using namespace plat;
  constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
  return {0x90C00042, 10, 10, 189, 42, "Tabulations", "MS Sans Serif", 8,
          {{"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 129, 4, 50, 14},
           {"BUTTON", "Annuler", IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 129, 23, 50, 14},
           {"EDIT", "", IDC_TAB_WIDTH, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 46, 23, 24, 13},
           {"STATIC", "longueur en caractères d'une tabulation :", 0xFFFF, kChild | SS_CENTER, 1, 2, 115, 17}}};
}

// Converts the items' texts in place and must run once only, as the result is no longer UTF-8. The
// box's title is not touched: "About Zubedit" and "Tabulations" are plain ASCII, the same in both
// encodings, but a title with an accent would need converting as well.
void to_ansi(plat::DialogTemplate& d) {
  for (auto& i : d.items) i.text = a(i.text.c_str());
}

// The program's 72 rows, in UTF-8 here.
const StringRow kStrings[] = {
    {2, "Velmora éditeur"},
    {3, "\nsource\nsource Document\nsource Files (*.zub)\n.zub\nsource.Document\nsource Document"},
    {57344, "Velmora éditeur"},
    {57345, "frappez F1 pour l'aide sur l'éditeur, le click droit permet d'acceder à un aide contextuelle sur le langage"},
    {57346, "Select an object on which to get Help"},
    {59136, "EXT"}, {59137, "CAP"}, {59138, "NUM"}, {59139, "SCRL"}, {59140, "OVR"}, {59141, "REC"},
    {57600, "création d'un nouveau document"},
    {57601, "ouverture d'un document existant"},
    {57602, "fermeture du document actif"},
    {57603, "sauvegarde du document actif"},
    {57604, "sauvegarde du document actif sous un nouveau nom"},
    {57605, "sauvegarde de tous les documents ouverts"},
    {57606, "choix de l'imprimante et de ses options"},
    {57607, "impression du document actif"},
    {57608, "affichage des pages telles qu'elles seront imprimées"},
    {57664, "affiche les informations sur le programme et sa version"},
    {57665, "quitter l'application après confirmation pour les fichiers qui ont étés modifiés"},
    {57666, "affiche l'index de l'aide"},
    {57667, "explique comment utiliser l'aide"},
    {57668, "affiche l'aide sur un bouton, un menu ou une fenêtre"},
    {57669, "affiche l'aide sur la tâche ou la commande en cours"},
    {57616, "ouvre ce document"}, {57617, "ouvre ce document"}, {57618, "ouvre ce document"},
    {57619, "ouvre ce document"},
    {57680, "passe au volet suivant de la fenêtre"},
    {57681, "revient au volet précédent de la fenêtre"},
    {57648, "ouvre une autre fenêtre sur le document actif"},
    {57649, "range les icônes en bas de la fenêtre"},
    {57650, "dispose les fenêtres en cascade"},
    {57651, "dispose les fenêtres côte à côte"},
    {57652, "dispose les fenêtres côte à côte"},
    {57653, "divise la fenêtre active en volets"},
    {57632, "efface la sélection"},
    {57633, "efface tout le texte"},
    {57634, "copie la sélection dans le presse-papiers"},
    {57635, "coupe la sélection et la met dans le presse-papiers"},
    {57636, "cherche un texte"},
    {57637, "insère le contenu du presse-papiers"},
    {57640, "répète la dernière action"},
    {57641, "remplace un texte par un autre"},
    {57642, "sélectionne tout le document"},
    {57643, "annuler l'action précédente"},
    {57644, "rétablit l'action annulée"},
    {59392, "affiche ou cache la barre de boutons"},
    {59393, "affiche ou cache la barre d'état"},
    {61184, "change la taille de la fenêtre"},
    {61185, "déplace la fenêtre"},
    {61186, "réduit la fenêtre en icône"},
    {61187, "agrandit la fenêtre à tout l'écran"},
    {61188, "passe à la fenêtre de document suivante"},
    {61189, "passe à la fenêtre de document précédente"},
    {61190, "ferme la fenêtre active et propose de sauver les documents"},
    {61202, "rend à la fenêtre sa taille normale"},
    {61203, "affiche la liste des tâches"},
    {61215, "active cette fenêtre"},
    {32773, "selectionne tout le document de la fenêtre active"},
    {32774, "permet de fixer la taille d'un tabulation"},
    {24330, "cherche une occurence"},
    {24350, "permet l'évaluation par Velmora du document"},
    {24351, "permet l'évaluation par Velmora du texte séléctionné"},
    {24354, "permet l'évaluation d'un expression Velmora"},
    {24355, "permet de récupérer de la mémoire pour Velmora"},
    {24356, "affiche dans la fenêtre Output de Velmora l'espace restant"},
    {24360, "démarre l'inspecteur de Velmora"},
    {24361, "démarre le Browser de Velmora"},
    {24362, "démarre le gestionnnaire de projet de Velmora"},
};

}  // namespace

void zubedit_add_art(uint32_t module);

const std::vector<StringRow>& zubedit_strings() {
  // The rows hold bare pointers into these strings, so the strings must not move. A deque leaves
  // its elements in place when it grows at the end; a vector would move them, and short strings,
  // usually kept inside the object, would leave dangling pointers. It is declared before rows
  // because the initializer of rows fills it.
  static std::deque<std::string> storage;
  static const std::vector<StringRow> rows = [] {
    std::vector<StringRow> out;
    // The converted string is stored first and the row takes its address, keeping the id. This
    // happens once, at the first call; later calls return the same table.
    for (const StringRow& r : kStrings) out.push_back({r.id, storage.emplace_back(a(r.text)).c_str()});
    return out;
  }();
  return rows;
}

void zubedit_add_resources() {
  uint32_t m = plat::res_module_current();
  plat::res_add_menu(m, IDR_MAINFRAME, menu_main());
  plat::res_add_menu(m, IDR_SOURCETYPE, menu_document());
  plat::res_add_accel(m, IDR_MAINFRAME, accelerators());
  plat::DialogTemplate about = about_dialog(), tabs = tab_dialog();
  // Dialog templates are built in UTF-8 and converted here, before they are handed over. The menus
  // need no such step, since item() and popup() have already converted their texts.
  to_ansi(about), to_ansi(tabs);
  plat::res_add_dialog(m, IDD_ABOUTBOX, about);
  plat::res_add_dialog(m, IDD_TABULATIONS, tabs);
  zubedit_add_art(m);
  print_add_resources();
  // The reference is to a static table, so the pointer passed on stays valid after this function
  // returns. A local copy of the vector would leave the program's string table pointing at freed
  // memory.
  const auto& rows = zubedit_strings();
  string_set_program_table(rows.data(), rows.size());
}

}  // namespace ed
