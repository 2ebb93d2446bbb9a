// What the files of the multiple-document module share: the state of each
// client window and the operations the messages and default procedures
// call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/mdi.h"

namespace plat::mdi {

constexpr const char* kClientClass = "MDICLIENT";

struct Client {
  Hwnd self = 0, frame = 0;
  uint32_t window_menu = 0;  // the popup carrying the window list
  uint16_t first_id = 0;
  std::vector<Hwnd> order;  // creation order: the window list's
  Hwnd active = 0;
  Hwnd maximised = 0;       // the active child while it fills the client
  std::string frame_text;   // the frame's own text, before " - [child]"
  uint32_t boxes_bar = 0;   // the frame menu carrying the maximised child's boxes
  int list_entries = 0;     // entries of the list in window_menu (0: no separator either)
  std::map<Hwnd, Rect> normal;  // where a minimised child was
  int next_slot = 0;        // cascade slot of the next default-placed child
  bool recalc_busy = false;
};

void register_class();
// The client's state; nullptr for a window that is not a live client.
Client* client_of(Hwnd client);
Client* client_of_child(Hwnd child);

void activate(Client& c, Hwnd child);
void next(Client& c, Hwnd from, bool previous);
void maximise(Client& c, Hwnd child);
void restore(Client& c, Hwnd child);
void minimise(Client& c, Hwnd child);
void child_text_changed(Client& c);
// The frame's text, with " - [title]" of a maximised child.
void compose_caption(Client& c);
// The maximised child's boxes onto the frame's menu bar, and off again
// (its system menu stays its own).
void put_boxes(Client& c);
void take_boxes(Client& c);
// The window list, remade whenever a child, a title or the activation changes.
void list_build(Client& c);
void list_clear(Client& c);
// The children the window list names: the first nine made, the active one
// in the last place when it is not among them.
std::vector<Hwnd> list_children(const Client& c);
void child_moved(Client& c);
// A child's system menu as the document windows have it.
void system_menu_setup(Hwnd child);

}  // namespace plat::mdi
