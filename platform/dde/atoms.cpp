// The global atom table. Names are compared with the letters of the code
// page folded, as the names of services and topics are.
#include <string>
#include <vector>

#include "platform/dde.h"

namespace plat {

namespace {

constexpr uint16_t kFirstAtom = 0xC000;
constexpr size_t kAtomSlots = 0x10000 - kFirstAtom;

struct AtomSlot {
  std::string name;
  std::string key;
  int count = 0;
};

std::vector<AtomSlot>& atom_table() {
  static std::vector<AtomSlot> table;
  return table;
}

// A-Z and the accented capitals of the code page (but the multiplication
// sign) fold to their small letters.
char atom_fold(char c) {
  auto b = static_cast<unsigned char>(c);
  if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return static_cast<char>(b + 0x20);
  return c;
}

std::string atom_key(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = atom_fold(c);
  return key;
}

AtomSlot* atom_slot(uint16_t atom) {
  auto& table = atom_table();
  if (atom < kFirstAtom) return nullptr;
  size_t i = atom - kFirstAtom;
  if (i >= table.size() || table[i].count == 0) return nullptr;
  return &table[i];
}

}  // namespace

uint16_t atom_add(std::string_view name) {
  if (name.empty()) return 0;
  auto& table = atom_table();
  std::string key = atom_key(name);
  size_t free_slot = table.size();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].count > 0 && table[i].key == key) {
      ++table[i].count;
      return static_cast<uint16_t>(kFirstAtom + i);
    }
    if (table[i].count == 0 && free_slot == table.size()) free_slot = i;
  }
  if (free_slot == table.size()) {
    if (table.size() >= kAtomSlots) return 0;
    table.emplace_back();
  }
  table[free_slot] = AtomSlot{std::string(name), std::move(key), 1};
  return static_cast<uint16_t>(kFirstAtom + free_slot);
}

std::string atom_name(uint16_t atom) {
  AtomSlot* s = atom_slot(atom);
  return s ? s->name : std::string();
}

bool atom_delete(uint16_t atom) {
  AtomSlot* s = atom_slot(atom);
  if (!s) return false;
  if (--s->count == 0) *s = AtomSlot{};
  return true;
}

int atom_live_count() {
  int n = 0;
  for (const AtomSlot& s : atom_table()) n += s.count > 0;
  return n;
}

}  // namespace plat
