// The title window: what it paints, its eyes, and its three commands.
#include "setup/windows/title_window.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/dialogs.h"
#include "setup/engine/spawn.h"
#include "setup/engine/texts.h"
#include "setup/windows/setup_dialog.h"

using namespace plat;

namespace {

// Paints the full-screen title, moves its eyes by a timer and carries out the commands of the
// button bar. The constructor takes the screen's size, from which the drawing positions are worked
// out; SetupWindow then loads the pictures and starts the timer, and CanClose undoes both. Paint
// draws gradient, logo and texts in that order, each over the last, while DrawEyes goes straight
// to the window at timer ticks. Commands reach DefWndProc as WM_COMMAND and go on to Command;
// Install closes the window only when its dialog returns more than 0.
constexpr ResponseRow kTitleRows[] = {
    OnMessage<&TitleWindow::WMTimer>(WM_TIMER),
};

// Three buttons of 50 fill the 150 of the bar exactly, so another row in kBarButtons needs a wider
// bar, and the range 0 to 2 in Install widened with it.
constexpr int kBarWidth = 150, kBarHeight = 50, kButtonSize = 50;
constexpr int kLogoRise = 75;  // the logo's centre above the screen's

struct BarButton {
  int id;
  SetupText hint;
};
constexpr BarButton kBarButtons[] = {
    {CMD_NOTES, TXT_HINT_NOTES},
    {CMD_INSTALL, TXT_HINT_INSTALL},
    {CMD_QUIT, TXT_HINT_QUIT},
};

// Same order as targets in SetupWindow, which pairs the two by index; a name moved here loads its
// picture into the wrong handle.
const char* const kPictureNames[] = {"logo", "masque", "eyes1", "eyes2", "eyes3", "eyes4"};

// One line of the title: its font, where its shadow and its text go
// (rectangles from the window's size), and how it is placed.
struct TitleLine {
  SetupText text;
  int height, weight;
  bool italic;
  bool shadow;
  Rect (*black)(int w, int h);
  Rect (*white)(int w, int h);
  unsigned placement;
};

constexpr unsigned kLineFormat = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;

// A centred line moves by half of what its rectangle's corner moves. On a screen 1024 wide the
// title's text is centred at 512, 70 and its shadow, from {12, 32, 1024, 120}, at 518, 76.
const TitleLine kTitleLines[] = {
    {TXT_TITLE, 100, 900, false, true, [](int w, int) { return Rect{12, 32, w, 120}; },
     [](int w, int) { return Rect{0, 20, w, 120}; }, DT_CENTER | DT_VCENTER},
    {TXT_SUBTITLE, 40, 400, false, true, [](int w, int) { return Rect{4, 124, w, 180}; },
     [](int w, int) { return Rect{0, 120, w, 180}; }, DT_CENTER | DT_VCENTER},
    {TXT_BY, 20, 300, false, false, nullptr,
     [](int w, int h) { return Rect{50, h - 120, w - 50, h - 100}; }, DT_LEFT | DT_VCENTER},
    {TXT_AUTHOR, 25, 900, false, true, [](int w, int h) { return Rect{4, h - 121, w, h - 70}; },
     [](int w, int h) { return Rect{0, h - 125, w, h - 70}; }, DT_CENTER | DT_TOP},
    {TXT_PROGRAMME, 25, 900, false, true, [](int w, int h) { return Rect{4, h - 121, w + 4, h - 66}; },
     [](int w, int h) { return Rect{0, h - 125, w, h - 70}; }, DT_CENTER | DT_BOTTOM},
    {TXT_VERSION, 20, 900, true, false, nullptr,
     [](int w, int h) { return Rect{20, h - 100, w - 20, h - 20}; }, DT_LEFT | DT_BOTTOM},
};

LogFont title_font() {
  LogFont lf;
  lf.height = 100;
  lf.weight = 900;
  lf.quality = 2;  // proof quality
  lf.pitch_and_family = static_cast<uint8_t>(int{VARIABLE_PITCH} | int{FF_ROMAN});
  std::strncpy(lf.face_name, "Times New Roman", sizeof lf.face_name - 1);
  return lf;
}

bool title_file_exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Gives a number from 1, which DrawEyes lowers by one to index eyesBitmaps. Ticks 0 to 5 give 2,
// then 3, 4, 3 for 6 to 8, 2 for 9 to 13 and 1 at 14. That last picture stays on the screen
// through ticks 15 to 49, which give 0.
int title_eyes_picture(int tick) {
  if (tick < 0 || tick > kEyesLastTick) return 0;
  switch (tick) {
    case 6:
    case 8: return 3;
    case 7: return 4;
    case kEyesLastTick: return 1;
    default: return 2;
  }
}

const ResponseTable TitleWindow::kResponses{&TWindow::kResponses, kTitleRows};

TitleWindow::TitleWindow(TWindowsObject* parent, const std::string& title)
    : TWindow(parent, title),
      titleFont(title_font()),
      width_(system_metric(SM_CXSCREEN)),
      height_(system_metric(SM_CYSCREEN)) {
  Attr.Style = kTitleStyle;
  Attr.X = Attr.Y = 0;
  Attr.W = width_;
  Attr.H = height_;
  bar = new ButtonBar(this, width_ / 2 - kBarWidth / 2, height_ / 2 + 60, kBarWidth, kBarHeight);
  for (const BarButton& b : kBarButtons) bar->InitButton(b.id, kButtonSize, kButtonSize, setup_text(b.hint));
}

void TitleWindow::SetupWindow() {
  TWindow::SetupWindow();
  bar->SetNotifyWindow(HWindow);
  uint32_t module = GetModule() ? GetModule()->hInstance : 0;
  uint32_t* targets[] = {&logoBitmap, &maskBitmap, &eyesBitmaps[0], &eyesBitmaps[1], &eyesBitmaps[2],
                         &eyesBitmaps[3]};
  for (size_t i = 0; i < std::size(targets); ++i) *targets[i] = res_load_bitmap(module, kPictureNames[i]);
  tick = 0;
  timer_set(HWindow, kEyesTimer, kEyesTimerMs);
  titleFont = title_font();
}

// The handles are set to 0 after the deletion, so a second call deletes nothing, and PaintLogo and
// DrawEyes, which test them, draw nothing.
bool TitleWindow::CanClose() {
  if (Hwnd h = HWindow) timer_kill(h, kEyesTimer);
  uint32_t* bitmaps[] = {&logoBitmap, &maskBitmap, &eyesBitmaps[0], &eyesBitmaps[1], &eyesBitmaps[2],
                         &eyesBitmaps[3]};
  for (uint32_t* b : bitmaps) {
    if (*b) gdi_object_delete(*b);
    *b = 0;
  }
  return true;
}

// A height of 768 gives 128 bands of 6 pixels, 600 gives 120 of 5. Red falls from 130 to 3 or 11
// and blue rises to 254 or 245, so the masks with 255 change nothing.
void TitleWindow::PaintBands(uint32_t dc) {
  bool small = height_ <= 600;
  int bands = small ? 120 : 128;
  int base = small ? 7 : 0;
  int band = height_ / bands;
  for (int i = 0; i < bands; ++i) {
    uint32_t brush = gdi_brush_create_solid(rgb((130 - i) & 255, 0, (2 * i + base) & 255));
    gdi_fill_rect(dc, Rect{0, i * band, width_, (i + 1) * band}, brush);
    gdi_object_delete(brush);
  }
}

// The mask whitens the shape, the logo then keeps its colours only there.
void TitleWindow::PaintLogo(uint32_t dc) {
  if (!maskBitmap || !logoBitmap) return;
  Extent m = gdi_bitmap_size(maskBitmap);
  int x = (width_ - m.cx) / 2, y = (height_ - m.cy) / 2 - kLogoRise;
  uint32_t mem = gdi_dc_create_memory(dc);
  uint32_t old = gdi_select_object(mem, maskBitmap);
  gdi_bit_blt(dc, x, y, m.cx, m.cy, mem, 0, 0, SRCPAINT);
  gdi_select_object(mem, logoBitmap);
  gdi_bit_blt(dc, x, y, m.cx, m.cy, mem, 0, 0, SRCAND);
  gdi_select_object(mem, old);
  gdi_dc_delete(mem);
}

void TitleWindow::PaintTexts(uint32_t dc) {
  int mode = gdi_set_bk_mode(dc, TRANSPARENT);
  ColorRef colour = gdi_get_text_color(dc);
  uint32_t font = 0;
  // All shadows go first so that none falls on a white text already drawn.
  for (bool shadows : {true, false}) {
    gdi_set_text_color(dc, shadows ? rgb(0, 0, 0) : rgb(255, 255, 255));
    for (const TitleLine& line : kTitleLines) {
      if (shadows && !line.shadow) continue;
      LogFont lf = titleFont;
      lf.height = line.height;
      lf.weight = line.weight;
      lf.italic = line.italic ? 1 : 0;
      uint32_t made = gdi_font_create(lf);
      gdi_select_object(dc, made);
      // A font must not be deleted while the dc holds it, so the previous one goes only once its
      // successor is selected; the last one goes after SYSTEM_FONT takes its place.
      if (font) gdi_object_delete(font);
      font = made;
      Rect r = shadows ? line.black(width_, height_) : line.white(width_, height_);
      const char* text = setup_text(line.text);
      gdi_draw_text(dc, text, static_cast<int>(std::strlen(text)), &r, kLineFormat | line.placement);
    }
  }
  gdi_set_bk_mode(dc, mode);
  gdi_set_text_color(dc, colour);
  gdi_select_object(dc, gdi_stock_object(SYSTEM_FONT));
  if (font) gdi_object_delete(font);
}

void TitleWindow::Paint(uint32_t dc, const PaintStruct&) {
  PaintBands(dc);
  PaintLogo(dc);
  PaintTexts(dc);
}

void TitleWindow::DrawEyes() {
  int picture = title_eyes_picture(tick);
  if (!picture || !maskBitmap || !eyesBitmaps[0] || !eyesBitmaps[picture - 1]) return;
  Extent m = gdi_bitmap_size(maskBitmap);
  Extent e = gdi_bitmap_size(eyesBitmaps[0]);
  Hwnd h = HWindow;
  uint32_t dc = window_get_window_dc(h);
  if (!dc) return;
  uint32_t mem = gdi_dc_create_memory(dc);
  uint32_t old = gdi_select_object(mem, eyesBitmaps[picture - 1]);
  // The place is PaintLogo's corner plus kEyesOffset, so moving the logo means changing both
  // methods. The size is that of picture 1 for all four.
  gdi_bit_blt(dc, (width_ - m.cx) / 2 + kEyesOffset.x, (height_ - m.cy) / 2 - kLogoRise + kEyesOffset.y, e.cx,
              e.cy, mem, 0, 0, SRCCOPY);
  gdi_select_object(mem, old);
  gdi_dc_delete(mem);
  window_release_dc(h, dc);
}

void TitleWindow::WMTimer(TMessage& msg) {
  if (msg.WParam != kEyesTimer) return DefWndProc(msg);
  int status;
  std::erase_if(viewers_, [&](pid_t pid) { return spawn_reap(pid, &status); });
  tick = static_cast<uint16_t>((tick + 1) % kEyesTicks);
  DrawEyes();
}

// Only commands: a key or another message carrying 201 to 203 does nothing.
void TitleWindow::DefWndProc(TMessage& msg) {
  TWindow::DefWndProc(msg);
  if (msg.Message == WM_COMMAND) Command(static_cast<uint16_t>(msg.WParam & 0xFFFF));
}

void TitleWindow::Command(int id) {
  switch (id) {
    case CMD_INSTALL: return Install();
    case CMD_QUIT: return CloseWindow();
    case CMD_NOTES: return OpenNotes();
    default: return;
  }
}

// The bar is off while the dialog runs and comes back on a result of 0 or less. SetupDialog takes
// config by value, so another try starts from the same settings.
void TitleWindow::Install() {
  bar->DisableRange(0, 2);
  int result = GetModule()->ExecDialog(new SetupDialog(this, config));
  if (result > 0) {
    CloseWindow();
    return;
  }
  bar->EnableRange(0, 2);
}

// The first folder holding the notes wins, since the search stops testing once notes is filled. An
// empty VELMORA_VIEWER counts as unset and gives xdg-open. A missing file and a failed start both
// end in the box.
void TitleWindow::OpenNotes() {
  std::string notes;
  for (const std::string& dir : config.search_dirs)
    if (notes.empty() && title_file_exists(dir + "/" + kNotesFile)) notes = dir + "/" + kNotesFile;
  const char* viewer = std::getenv("VELMORA_VIEWER");
  pid_t pid = 0;
  if (!notes.empty() && spawn_start_search({viewer && *viewer ? viewer : "xdg-open", notes}, &pid) == 0) {
    viewers_.push_back(pid);
    return;
  }
  message_box(HWindow, setup_text(TXT_NOTES_FAILED), setup_text(TXT_ERROR), MB_ICONWARNING);
}
