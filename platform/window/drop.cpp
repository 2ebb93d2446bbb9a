// Dropped files: the window that takes them and the handles that carry
// their names until the window is done with them.
#include "platform/drop.h"

#include "platform/window/internal.h"

namespace plat {
namespace win {

// Carries the names of dropped files from the drop to the window's program. drop_deliver looks for
// an accepting window at the point, climbing through its parents, stores the files in a Drop and
// posts only the handle with WM_DROPFILES. The query functions read the Drop by that handle until
// drop_finish removes it, so the receiver has to call drop_finish or the entry stays until
// drops_reset.
struct Drop {
  std::vector<std::string> files;
  Point client;
  bool in_client = false;
};

// Handles fit the 16-bit word parameter.
static HandleTable<Drop, 10, 5>& drops() {
  static HandleTable<Drop, 10, 5> t;
  return t;
}

void drops_reset() {
  std::vector<uint32_t> live;
  // Handles are collected first so that the table is not changed while each walks it.
  drops().each([&](uint32_t h, const Drop&) { live.push_back(h); });
  for (uint32_t h : live) drops().remove(h);
}

static bool accepts_files(const WindowRec* w) { return (w->exstyle & WS_EX_ACCEPTFILES) != 0; }

static bool tree_accepts_files(const WindowRec* w) {
  if (accepts_files(w)) return true;
  for (Hwnd c : w->children)
    if (const WindowRec* cw = get(c); cw && tree_accepts_files(cw)) return true;
  return false;
}

void drop_deliver(Point screen, const std::vector<std::string>& files) {
  WindowRec* w = get(window_from_point(screen));
  while (w && !accepts_files(w)) w = get(w->parent);
  if (!w || files.empty()) return;
  auto d = std::make_unique<Drop>();
  d->files = files;
  d->client = window_screen_to_client(w->self, screen);
  d->in_client = window_get_client_rect(w->self).contains(d->client);
  uint32_t h = drops().add(std::move(d));
  if (h) msg_post(w->self, WM_DROPFILES, h, 0);
}

}  // namespace win

using namespace win;

bool window_accept_files(Hwnd h, bool accept) {
  WindowRec* w = get(h);
  if (!w) return false;
  if (accept)
    w->exstyle |= WS_EX_ACCEPTFILES;
  else
    w->exstyle &= ~uint32_t{WS_EX_ACCEPTFILES};
  WindowRec* top = top_of(w);
  // The whole tree is asked again because turning off one window must not stop drops on another
  // that still accepts them.
  backend().surface_accept_files(top->self, tree_accepts_files(top));
  return true;
}

// An unknown or finished handle answers -1.
int drop_file_count(uint32_t drop) {
  const Drop* d = drops().get(drop);
  return d ? static_cast<int>(d->files.size()) : -1;
}

std::string drop_query_file(uint32_t drop, int i) {
  const Drop* d = drops().get(drop);
  if (!d || i < 0 || i >= static_cast<int>(d->files.size())) return {};
  return d->files[static_cast<size_t>(i)];
}

bool drop_query_point(uint32_t drop, Point* client) {
  const Drop* d = drops().get(drop);
  if (!d) return false;
  if (client) *client = d->client;
  return d->in_client;
}

bool drop_finish(uint32_t drop) { return drops().remove(drop); }

int drop_live_count() { return drops().live(); }

}  // namespace plat
