// Window classes: a name, a procedure and the defaults a window of the
// class starts with. Names compare without regard to case, as that system's
// class names do.
#include <algorithm>
#include <cctype>

#include "platform/window/internal.h"

namespace plat {
namespace win {

static bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

ClassRec* class_find(const std::string& name) {
  for (auto& c : state().classes)
    if (same_name(c->wc.class_name, name)) return c.get();
  return nullptr;
}

}  // namespace win

using namespace win;

uint16_t wclass_register(const WndClass& wc) {
  if (wc.class_name.empty() || !wc.proc || wc.window_extra < 0 || wc.class_extra < 0) return 0;
  if (class_find(wc.class_name)) return 0;
  State& s = state();
  auto rec = std::make_unique<ClassRec>();
  rec->wc = wc;
  rec->atom = s.next_atom++;
  uint16_t atom = rec->atom;
  s.classes.push_back(std::move(rec));
  return atom;
}

bool wclass_unregister(const std::string& name) {
  State& s = state();
  for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
    if (!same_name((*it)->wc.class_name, name)) continue;
    if ((*it)->windows > 0) return false;
    s.classes.erase(it);
    return true;
  }
  return false;
}

bool wclass_info(const std::string& name, WndClass* out) {
  ClassRec* c = class_find(name);
  if (!c) return false;
  if (out) *out = c->wc;
  return true;
}

std::string window_class_name(Hwnd h) {
  WindowRec* w = get(h);
  return w ? w->cls->wc.class_name : std::string();
}

}  // namespace plat
