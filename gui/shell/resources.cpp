/*
 * Builds the menu bar and the accelerator table in memory and files both under one name with the
 * module passed in, next to a packed block of pictures. Menu and table meet only in their command
 * numbers: picking an item and pressing its key must send the same one, so a changed number has to
 * change in both. Registration has to come before shell_init_instance, which loads the table by
 * that name.
 */
#include "gui/shell/resources.h"

#include "gui/output/outputwin.h"
#include "gui/shell/shell.h"
#include "platform/resources.h"
#include "platform/tools/pictures.h"
#include "platform/window.h"

using namespace plat;

namespace {

MenuItemTemplate item(const char* text, uint16_t id) { return {text, id, MT_STRING, {}}; }
MenuItemTemplate separator() { return {"", 0, MT_SEPARATOR, {}}; }
// The popup's id stays 0 because it only opens its list; the items inside carry the commands.
MenuItemTemplate popup(const char* text, std::vector<MenuItemTemplate> items) {
  return {text, 0, MT_POPUP, std::move(items)};
}

// \b right-aligns the key name in the menu.
MenuTemplate file_commands_menu() {
  return MenuTemplate{{
      popup("&Fichier", {item("&Nouveau\bAlt+N", 24329), item("&Ouvrir...  \bAlt+O", 24330),
                         item("&Charger...  \bAlt+L", 24353), item("&Sauver", 24333),
                         item("S&auver Sous...", 24334), separator(), item("&Quitter\bAlt+X", 24340)}),
      popup("&Editer", {item("&Annuler\bAlt+BkSp", 24325), separator(), item("&Couper\bCtrl+X", 24320),
                        item("C&opier\bCtrl+C", 24321), item("Co&ller\bCtrl+V", 24322),
                        item("&Supprimer\bDel", 24323), item("&Tout effacer", 24324)}),
      popup("&Chercher", {item("&Trouver...", 24326), item("&Remplacer...", 24327), item("&Suivant\bF3", 24328)}),
      popup("&Controler", {item("&Arreter\bCtrl+G", 24352), separator(), item("&Evaluer buffer\bCtrl+E", 24350),
                           item("Evaluer &Selection\bCtrl+S", 24351),
                           item("Evaluer E&xpression  \bCtrl+Enter", 24354), separator(), item("&GC", 24355),
                           item("&Place restante", 24356)}),
      popup("&Outils", {item("&Inspecteur\bCtrl+I", 24360)}),
  }};
}

// With ACC_VIRTKEY the rows hold key codes, not characters, so 'N' means the N key whatever the
// state of Caps Lock.
constexpr uint8_t kAlt = ACC_VIRTKEY | ACC_ALT, kCtrl = ACC_VIRTKEY | ACC_CONTROL;

// The key names in the menu are plain text; a key sends its command from here only with a row in
// this table. Ctrl+Delete sends 24324, whose menu item shows no key.
AccelTable file_commands_accels() {
  return AccelTable{{
      {kAlt, 'N', 24329},        {kAlt, 'O', 24330},
      {kCtrl, 'X', 24320},       {kCtrl, 'C', 24321},
      {kCtrl, VK_SNAPSHOT, 24321}, {ACC_VIRTKEY | ACC_SHIFT, VK_INSERT, 24322},
      {kCtrl, VK_DELETE, 24324}, {kAlt, VK_BACK, 24325},
      {ACC_VIRTKEY, VK_F3, 24328}, {kCtrl, 'E', 24350},
      {kCtrl, 'S', 24351},       {kAlt, 'L', 24353},
      {kCtrl, VK_RETURN, 24354}, {kCtrl, 'G', 24352},
      {kCtrl, 'I', 24360},
  }};
}

}  // namespace

void zubw_resources_register(uint32_t module) {
  res_add_menu(module, kFileCommands, file_commands_menu());
  res_add_accel(module, kFileCommands, file_commands_accels());
  // The drawn pictures: bitmap 1000 (the stand-in for a missing picture)
  // and the windows' icon.
  res_module_add_packed(module, kZubresBuiltin, kZubresBuiltinSize);
}
