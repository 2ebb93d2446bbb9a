// What a test does to a headless run: input, window-manager actions, the
// clock, and reading back what the program asked for.
#include "platform/headless.h"
#include "platform/headless/headless_backend.h"

namespace plat {

using Kind = BackendEvent::Kind;

// Turns input and window-manager calls into BackendEvents and queues them on the current headless
// backend, or drops them when there is none. Small builders fill the fields each kind needs, and
// the public calls add the order, such as down before up. Held modifiers are tracked in the
// backend's held_modifiers, written here only by headless_set_modifiers, so a Shift pressed
// through headless_key_down does not count as held. The clock, limit, record and responder calls
// act on the backend at once and queue nothing.
static void inject(BackendEvent e) {
  if (HeadlessBackend* b = headless_backend()) b->inject(e);
}

static BackendEvent event(Kind k) {
  BackendEvent e;
  e.kind = k;
  return e;
}

static void mouse(Kind k, Point pt, int button) {
  BackendEvent e = event(k);
  e.pt = pt;
  e.button = static_cast<uint8_t>(button);
  inject(e);
}

static void key(Kind k, uint16_t vk, int repeat = 1) {
  BackendEvent e = event(k);
  e.vk = vk;
  e.repeat = static_cast<uint16_t>(repeat);
  inject(e);
}

void headless_mouse_move(Point screen) { mouse(Kind::mouse_move, screen, 0); }
void headless_mouse_down(Point screen, int button) { mouse(Kind::button_down, screen, button); }
void headless_mouse_up(Point screen, int button) { mouse(Kind::button_up, screen, button); }

void headless_click(Point screen, int button) {
  headless_mouse_down(screen, button);
  headless_mouse_up(screen, button);
}

void headless_double_click(Point screen, int button) {
  headless_click(screen, button);
  headless_click(screen, button);
}

void headless_key_down(uint16_t vk) { key(Kind::key_down, vk); }
void headless_key_up(uint16_t vk) { key(Kind::key_up, vk); }
// One event carries the whole count, as 16 bits, instead of one event per repeat.
void headless_key_repeat(uint16_t vk, int count) { key(Kind::key_down, vk, count); }

static const struct {
  unsigned bit;
  uint16_t vk;
} kModifiers[] = {{HEADLESS_SHIFT, VK_SHIFT}, {HEADLESS_CONTROL, VK_CONTROL}, {HEADLESS_ALT, VK_MENU}};

void headless_set_modifiers(unsigned modifiers) {
  HeadlessBackend* b = headless_backend();
  if (!b) return;
  unsigned& held = b->held_modifiers;
  for (const auto& m : kModifiers) {
    // Only differences make events: with Shift held and Ctrl wanted, Shift goes up, then Ctrl goes
    // down, in table order.
    bool want = (modifiers & m.bit) != 0, have = (held & m.bit) != 0;
    if (want && !have) headless_key_down(m.vk);
    if (!want && have) headless_key_up(m.vk);
  }
  // Stored after the loop, because held refers to the backend's own field and the tests above need
  // the old bits.
  held = modifiers;
}

void headless_key_press(uint16_t vk, unsigned modifiers) {
  HeadlessBackend* b = headless_backend();
  if (!b) return;
  unsigned before = b->held_modifiers;
  // Modifiers the test already holds stay down: with Shift held (1) and Ctrl asked for (2), the
  // union is 3, so only Ctrl is pressed here and only Ctrl is released by the last call.
  headless_set_modifiers(before | modifiers);
  headless_key_down(vk);
  headless_key_up(vk);
  headless_set_modifiers(before);
}

void headless_char(uint8_t ch) {
  BackendEvent e = event(Kind::key_char);
  e.ch = ch;
  inject(e);
}

void headless_type(const std::string& text) {
  for (unsigned char c : text) {
    int16_t scan = key_scan(c);
    if (scan < 0) {
      headless_char(c);
      continue;
    }
    // The low byte is the key and a non-zero high byte adds Shift: 0x0141 presses key 0x41 with
    // Shift, 0x0041 presses it without adding any.
    headless_key_press(static_cast<uint16_t>(scan & 0xFF), (scan >> 8) ? unsigned{HEADLESS_SHIFT} : 0u);
  }
}

// These events name their window, whereas mouse events and dropped files carry only a screen
// point.
static void wm(Kind k, Hwnd top, Point pt = {}, int w = 0, int h = 0) {
  BackendEvent e = event(k);
  e.window = top;
  e.pt = pt;
  e.width = w;
  e.height = h;
  inject(e);
}

void headless_wm_move(Hwnd top, Point frame_position) { wm(Kind::wm_move, top, frame_position); }
void headless_wm_resize(Hwnd top, int width, int height) { wm(Kind::wm_resize, top, {}, width, height); }
void headless_wm_close(Hwnd top) { wm(Kind::wm_close, top); }
void headless_wm_focus(Hwnd top) { wm(Kind::wm_focus, top); }
void headless_wm_restore(Hwnd top) { wm(Kind::wm_restore, top); }

void headless_drop_files(Point screen, const std::vector<std::string>& paths) {
  BackendEvent e = event(Kind::files_dropped);
  e.pt = screen;
  e.files = paths;
  inject(e);
}

uint32_t headless_clock() {
  HeadlessBackend* b = headless_backend();
  return b ? b->now_ms() : 0;
}

void headless_clock_advance(uint32_t ms) {
  if (HeadlessBackend* b = headless_backend()) b->advance(ms);
}

void headless_set_wait_limit(uint32_t ms) {
  if (HeadlessBackend* b = headless_backend()) b->set_wait_limit(ms);
}

const std::vector<unsigned>& headless_beeps() {
  // Static because the caller gets a reference. With a headless backend the reference is to its
  // live list, which grows with later beeps and is emptied by headless_clear_records.
  static const std::vector<unsigned> none;
  HeadlessBackend* b = headless_backend();
  return b ? b->beeps_ : none;
}

const std::vector<int>& headless_cursors() {
  static const std::vector<int> none;
  HeadlessBackend* b = headless_backend();
  return b ? b->cursors_ : none;
}

const std::vector<bool>& headless_pointer_grabs() {
  static const std::vector<bool> none;
  HeadlessBackend* b = headless_backend();
  return b ? b->grabs_ : none;
}

void headless_clear_records() {
  if (HeadlessBackend* b = headless_backend()) {
    b->beeps_.clear();
    b->cursors_.clear();
    b->grabs_.clear();
  }
}

void headless_set_modal_responder(std::function<void(Hwnd dialog)> responder) {
  if (HeadlessBackend* b = headless_backend()) b->set_responder(std::move(responder));
}

}  // namespace plat
