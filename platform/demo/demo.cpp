// An application on the window framework: a window that draws each
// primitive of the drawing interface and a line of text in each font under
// a menu bar, marking where it is clicked; a window with every control and
// both scroll bars; a dialog with every control and a message box. On the
// headless backend it plays itself and writes PNG files (the first
// argument, else zub_platform_demo.png, and the same name with _controls,
// _menu, _dialog, _fileopen and _msgbox). On X11 it stays until it is closed, or for
// ZUB_DEMO_SECONDS seconds when that is set.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/demo/demo.h"
#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"
#ifdef ZUB_HAVE_X11
#include "platform/x11/x11.h"
#endif

using namespace plat;

namespace {

// Runs a framework application whose main window redraws its whole picture on each paint, the last
// click being the only drawing state kept between paints. Menu commands, the F2 accelerator and
// timers reach the window through its response table. Headless, IdleAction plays one script step
// each time it is called and lets the message loop handle the input before the next step. The
// outcomes gather in written_, snapshot_ok and dialog_result, which decide the exit code. The
// window system must be initialised before the application runs.
constexpr uint16_t kTimeoutTimer = 1, kMenuShotTimer = 2;
constexpr uint16_t kDialogCommand = 3, kTraceCommand = 4, kQuitCommand = 5;
Point g_click{-1, -1};
int g_clicks = 0;

// The caller owns the font and must delete it, as draw_fonts does after drawing its line.
uint32_t make_font(const char* face, int height, int weight = FW_NORMAL, bool italic = false,
                   bool underline = false) {
  LogFont lf;
  lf.height = height;
  lf.weight = weight;
  lf.italic = italic;
  lf.underline = underline;
  std::strncpy(lf.face_name, face, sizeof lf.face_name - 1);
  return gdi_font_create(lf);
}

// Puts the caller's font back but leaves the background mode transparent.
void label(uint32_t dc, int x, int y, const char* text) {
  uint32_t old = gdi_select_object(dc, gdi_stock_object(ANSI_VAR_FONT));
  gdi_set_bk_mode(dc, TRANSPARENT);
  gdi_text_out(dc, x, y, text, static_cast<int>(std::strlen(text)));
  gdi_select_object(dc, old);
}

// Each primitive in a 100x70 cell of a grid, with its name under it.
void draw_shapes(uint32_t dc) {
  uint32_t red = gdi_pen_create(PS_SOLID, 1, rgb(200, 0, 0));
  uint32_t thick = gdi_pen_create(PS_SOLID, 3, rgb(0, 0, 160));
  uint32_t dotted = gdi_pen_create(PS_DOT, 1, rgb(0, 0, 0));
  uint32_t yellow = gdi_brush_create_solid(rgb(255, 220, 0));
  uint32_t teal = gdi_brush_create_solid(rgb(0, 128, 128));
  // Only these first two results are kept: they are the context's own pen and brush, put back at
  // the end, while later selections merely replace one another.
  uint32_t old_pen = gdi_select_object(dc, red);
  uint32_t old_brush = gdi_select_object(dc, yellow);
  // Six cells to a row, 105 apart across and 85 down, each box 90 by 60. Cell 7 is column 1, row
  // 1: left 115, top 95, right 205, bottom 155.
  auto cell = [](int i) { return Rect{10 + (i % 6) * 105, 10 + (i / 6) * 85, 10 + (i % 6) * 105 + 90, 10 + (i / 6) * 85 + 60}; };

  Rect r = cell(0);
  gdi_move_to(dc, r.left, r.top);
  gdi_line_to(dc, r.right, r.bottom);
  gdi_select_object(dc, thick);
  gdi_move_to(dc, r.left, r.bottom);
  gdi_line_to(dc, r.right, r.top);
  label(dc, r.left, r.bottom + 2, "lines");

  gdi_select_object(dc, red);
  gdi_rectangle(dc, cell(1));
  label(dc, cell(1).left, cell(1).bottom + 2, "rectangle");
  gdi_ellipse(dc, cell(2));
  label(dc, cell(2).left, cell(2).bottom + 2, "ellipse");
  gdi_round_rect(dc, cell(3), 24, 24);
  label(dc, cell(3).left, cell(3).bottom + 2, "round rect");
  r = cell(4);
  // The two points only give directions from the centre, and GDI draws counterclockwise by
  // default, so this arc runs over the top from upper right to upper left.
  gdi_arc(dc, r, Point{r.right, r.top}, Point{r.left, r.top});
  label(dc, r.left, r.bottom + 2, "arc");
  gdi_select_object(dc, teal);
  r = cell(5);
  gdi_chord(dc, r, Point{r.right, r.top}, Point{r.left, r.bottom});
  label(dc, r.left, r.bottom + 2, "chord");
  r = cell(6);
  gdi_pie(dc, r, Point{r.right, r.top}, Point{r.left, r.top});
  label(dc, r.left, r.bottom + 2, "pie");
  r = cell(7);
  // The order of the points makes the edges cross, so the middle is enclosed twice: ALTERNATE
  // leaves it empty and WINDING fills it.
  Point star[5] = {{r.left + 45, r.top}, {r.left + 72, r.bottom}, {r.left, r.top + 22},
                   {r.right, r.top + 22}, {r.left + 18, r.bottom}};
  gdi_set_poly_fill_mode(dc, ALTERNATE);
  gdi_polygon(dc, star, 5);
  label(dc, r.left, r.bottom + 2, "polygon alt.");
  r = cell(8);
  // Moves the same star one cell on: 220 - 115 adds 105 to x, and y stays because both cells are
  // in row 1.
  for (Point& p : star) p.x += r.left - cell(7).left, p.y += r.top - cell(7).top;
  gdi_set_poly_fill_mode(dc, WINDING);
  gdi_polygon(dc, star, 5);
  label(dc, r.left, r.bottom + 2, "polygon wind.");
  r = cell(9);
  Point zig[6] = {{r.left, r.bottom}, {r.left + 18, r.top}, {r.left + 36, r.bottom},
                  {r.left + 54, r.top}, {r.left + 72, r.bottom}, {r.right, r.top}};
  gdi_select_object(dc, thick);
  gdi_polyline(dc, zig, 6);
  label(dc, r.left, r.bottom + 2, "polyline");
  r = cell(10);
  gdi_select_object(dc, dotted);
  gdi_select_object(dc, gdi_stock_object(NULL_BRUSH));
  gdi_set_bk_color(dc, rgb(255, 200, 200));
  gdi_rectangle(dc, r);
  // XOR with a white pen inverts the pixels under it. The copy mode must come back afterwards or
  // later drawing would be combined in the same way.
  gdi_set_rop2(dc, R2_XORPEN);
  gdi_select_object(dc, gdi_stock_object(WHITE_PEN));
  gdi_rectangle(dc, Rect{r.left + 10, r.top + 10, r.right - 10, r.bottom - 10});
  gdi_set_rop2(dc, R2_COPYPEN);
  gdi_set_bk_color(dc, rgb(255, 255, 255));
  gdi_draw_focus_rect(dc, Rect{r.left + 20, r.top + 20, r.right - 20, r.bottom - 20});
  label(dc, r.left, r.bottom + 2, "dots, xor, focus");
  r = cell(11);
  // Every second pixel both ways, red growing with x and green with y: x = 88 of 90 gives red 88 *
  // 255 / 90 = 249.
  for (int x = 0; x < r.width(); x += 2)
    for (int y = 0; y < r.height(); y += 2)
      gdi_set_pixel(dc, r.left + x, r.top + y, rgb(x * 255 / r.width(), y * 255 / r.height(), 128));
  label(dc, r.left, r.bottom + 2, "pixels");

  // The context's own objects go back first, because GDI does not delete a pen or brush that is
  // still selected.
  gdi_select_object(dc, old_pen);
  gdi_select_object(dc, old_brush);
  for (uint32_t o : {red, thick, dotted, yellow, teal}) gdi_object_delete(o);
}

// A bitmap drawn in a memory context, copied, stretched and combined.
void draw_bitmaps(uint32_t dc, int top) {
  uint32_t mem = gdi_dc_create_memory(dc);
  // Made compatible with dc, not mem: a new memory context holds a monochrome bitmap, and a match
  // for that would lose the blue.
  uint32_t bmp = gdi_bitmap_create_compatible(dc, 32, 32);
  uint32_t old = gdi_select_object(mem, bmp);
  gdi_pat_blt(mem, 0, 0, 32, 32, WHITENESS);
  uint32_t blue = gdi_brush_create_solid(rgb(0, 0, 255));
  uint32_t old_brush = gdi_select_object(mem, blue);
  gdi_ellipse(mem, Rect{2, 2, 30, 30});
  gdi_select_object(mem, old_brush);
  // Each operation combines the white-cornered disc with the grey-green square. With SRCAND white
  // leaves the square as it is, and blue (0, 0, 255) over (160, 200, 160) gives (0, 0, 160).
  const struct {
    uint32_t rop;
    const char* name;
  } ops[] = {{SRCCOPY, "copy"}, {SRCAND, "and"}, {SRCPAINT, "paint"}, {SRCINVERT, "invert"}, {NOTSRCCOPY, "not copy"}};
  int x = 10;
  uint32_t grey = gdi_brush_create_solid(rgb(160, 200, 160));
  for (const auto& op : ops) {
    gdi_fill_rect(dc, Rect{x, top, x + 40, top + 40}, grey);
    gdi_bit_blt(dc, x + 4, top + 4, 32, 32, mem, 0, 0, op.rop);
    label(dc, x, top + 42, op.name);
    x += 70;
  }
  // Five steps of 70 have brought x to 360. The copy is 3 times as wide but under twice as high,
  // so the disc comes out as a flat ellipse.
  gdi_stretch_blt(dc, x, top - 10, 96, 60, mem, 0, 0, 32, 32, SRCCOPY);
  label(dc, x, top + 52, "stretch");
  x += 110;
  static const char* const art_rows[] = {
      "................", ".....######.....", "...##########...", "..###..##..###..",
      ".####..##..####.", ".##############.", ".###.######.###.", "..###......###..",
      "...##########...", ".....######.....", "................", "................",
      "................", "................", "................", "................"};
  // The size must agree with art_rows: 16 rows of 16 characters. If decoding fails, the icons are
  // left out and the rest is still drawn.
  ResArt art{16, 16, ". FFFFFF # C02020", art_rows, '.'};
  Surface image, mask;
  if (res_art_decode(art, &image, &mask)) {
    uint32_t icon = gdi_icon_create(image, mask);
    gdi_draw_icon(dc, x, top, icon);
    gdi_draw_icon(dc, x + 20, top + 10, icon);
    gdi_object_delete(icon);
  }
  label(dc, x, top + 42, "icons");
  // The bitmap must leave the memory context before it is deleted; the blue brush was already
  // taken out above.
  gdi_select_object(mem, old);
  gdi_dc_delete(mem);
  for (uint32_t o : {bmp, blue, grey}) gdi_object_delete(o);
}

// One line in each font.
void draw_fonts(uint32_t dc, int top) {
  struct Face {
    const char* label;
    uint32_t font;
    bool stock;
  } faces[] = {
      {"SYSTEM_FONT : Le syst\xE8me d'\xE9valuation Zub", gdi_stock_object(SYSTEM_FONT), true},
      {"SYSTEM_FIXED_FONT : (define (f x) (* x 2))", gdi_stock_object(SYSTEM_FIXED_FONT), true},
      {"ANSI_VAR_FONT : Fen\xEAtre de sortie", gdi_stock_object(ANSI_VAR_FONT), true},
      {"Helv 20 : Evaluer la s\xE9lection", make_font("Helv", 20), false},
      {"Tms Rmn 20 gras : Chargement termin\xE9", make_font("Tms Rmn", 20, FW_BOLD), false},
      {"Courier 18 italique : ERROR : pile vide", make_font("Courier", 18, FW_NORMAL, true), false},
      {"Arial 16 soulign\xE9 : **ABORT**", make_font("Arial", 16, FW_NORMAL, false, true), false},
      {"Times New Roman 28 : \xC0 bient\xF4t !", make_font("Times New Roman", 28), false},
  };
  gdi_set_bk_mode(dc, TRANSPARENT);
  int y = top;
  // The metrics are those of the selected font, so they are read before the old one returns; they
  // set the distance to the next line. Stock fonts belong to the system and are not deleted.
  for (const Face& f : faces) {
    uint32_t old = gdi_select_object(dc, f.font);
    TextMetrics tm;
    gdi_text_metrics(dc, &tm);
    gdi_text_out(dc, 10, y, f.label, static_cast<int>(std::strlen(f.label)));
    gdi_select_object(dc, old);
    if (!f.stock) gdi_object_delete(f.font);
    y += tm.height + tm.external_leading + 2;
  }
  Rect box{440, top, 630, top + 60};
  gdi_frame_rect(dc, box, gdi_stock_object(BLACK_BRUSH));
  const char* centred = "&Centr\xE9 dans\nun cadre";
  gdi_draw_text(dc, centred, -1, &box, DT_CENTER | DT_WORDBREAK);
}

// Draws nothing before the first click. It leaves the text colour red, so Paint calls it last.
void paint_click(uint32_t dc) {
  if (g_clicks == 0) return;
  uint32_t pen = gdi_pen_create(PS_SOLID, 2, rgb(255, 0, 0));
  uint32_t old = gdi_select_object(dc, pen);
  gdi_move_to(dc, g_click.x - 8, g_click.y);
  // A line stops short of its end point, so -8 to +9 gives 17 pixels, 8 on each side of the click.
  gdi_line_to(dc, g_click.x + 9, g_click.y);
  gdi_move_to(dc, g_click.x, g_click.y - 8);
  gdi_line_to(dc, g_click.x, g_click.y + 9);
  gdi_select_object(dc, old);
  gdi_object_delete(pen);
  char text[64];
  std::snprintf(text, sizeof text, "clic %d en (%d, %d)", g_clicks, g_click.x, g_click.y);
  gdi_set_text_color(dc, rgb(200, 0, 0));
  gdi_text_out(dc, g_click.x + 12, g_click.y - 8, text, static_cast<int>(std::strlen(text)));
}

// The command ids tie the items to kDemoRows. The F2 after the tab is only text; the key itself
// works through the accelerator table made in InitInstance. For a popup, the menu handle takes the
// place of the id.
uint32_t make_menu_bar() {
  uint32_t bar = menu_create();
  uint32_t file = menu_create_popup();
  menu_append(file, MF_STRING, kDialogCommand, "&Dialogue...\tF2");
  menu_append(file, MF_STRING | MF_CHECKED, kTraceCommand, "&Tracer");
  menu_append(file, MF_SEPARATOR, 0, "");
  menu_append(file, MF_STRING, kQuitCommand, "&Quitter\bAlt+F4");
  menu_append(bar, MF_POPUP, file, "&Fichier");
  menu_append(bar, MF_STRING | MF_GRAYED, 2, "&Aide");
  return bar;
}

class DemoWindow : public TWindow {
 public:
  DemoWindow() : TWindow(nullptr, "Zub - d\xE9monstration de la couche graphique") {
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    Attr.X = 40, Attr.Y = 30, Attr.W = 660, Attr.H = 480;
    Attr.Menu = make_menu_bar();
    controls = demo_controls_window(this);
  }

  // The second row of shapes ends at 155 with labels from 157, which leaves room for the bitmaps
  // at 190 and their stretched copy, which starts 10 higher.
  void Paint(uint32_t dc, const PaintStruct&) override {
    draw_shapes(dc);
    draw_bitmaps(dc, 190);
    draw_fonts(dc, 270);
    paint_click(dc);
  }

  // Only records the click; the whole client area is then erased and repainted, which also removes
  // the previous cross.
  void WMLButtonDown(TMessage& msg) override {
    g_click = Point{lparam_x(msg.LParam), lparam_y(msg.LParam)};
    ++g_clicks;
    window_invalidate(HWindow, nullptr, true);
  }

  void Dialog(TMessage&) { dialog_result = demo_dialog(this); }
  void Quit(TMessage&) { CloseWindow(); }

  // The run's end on X11; headless, the shot of the open menu.
  void Timer(TMessage& msg) {
    // Timers repeat until killed, and both uses here want a single shot.
    timer_kill(HWindow, static_cast<uint16_t>(msg.WParam));
    if (msg.WParam == kTimeoutTimer) {
      CloseWindow();
      return;
    }
    // The snapshot stands before the && so that it is taken even when an earlier one failed.
    snapshot_ok = headless_snapshot_screen(base + "_menu.png") && snapshot_ok;
    // The first Escape closes the popup, the second leaves the menu bar.
    headless_key_press(VK_ESCAPE);
    headless_key_press(VK_ESCAPE);
  }

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

  TWindow* controls;
  std::string base;
  bool snapshot_ok = true;
  // Starts at 0, which is not IDCANCEL, so a dialog that never ran fails the final check.
  int dialog_result = 0;
};

constexpr ResponseRow kDemoRows[] = {
    OnCommand<&DemoWindow::Dialog>(kDialogCommand),
    OnCommand<&DemoWindow::Quit>(kQuitCommand),
    OnMessage<&DemoWindow::Timer>(WM_TIMER),
};
const ResponseTable DemoWindow::kResponses{&TWindow::kResponses, kDemoRows};

// Headless, the application plays a script whenever its queue is empty:
// a click, the windows' pictures, the menu opened, the dialog and its
// message box, then the end.
class DemoApp : public TApplication {
 public:
  DemoApp(const std::string& out) : TApplication("ZubDemo", 0, 0, "", SW_SHOWNORMAL), out_(out) {}

  void InitMainWindow() override { MainWindow = new DemoWindow; }

  // The base call comes first because it is what fills MainWindow. The window then gets its base
  // name before the loop runs, as Timer builds a file name from it.
  void InitInstance() override {
    TApplication::InitInstance();
    HAccTable = accel_create({{ACC_VIRTKEY, VK_F2, kDialogCommand}});
    if (!MainWindow) return;
    main()->base = base();
    if (const char* secs = std::getenv("ZUB_DEMO_SECONDS"); secs && !headless_active())
      timer_set(main()->HWindow, kTimeoutTimer, static_cast<uint32_t>(std::atoi(secs)) * 1000);
  }

  ~DemoApp() override {
    if (HAccTable) accel_destroy(HAccTable);
  }

  // The step number moves on before the step's work, and a step's input is handled only after it
  // returns. So the click of step 0 can be painted before step 1 takes its picture.
  void IdleAction() override {
    if (!headless_active() || !MainWindow || step_ >= kSteps) return;
    Hwnd h = main()->HWindow;
    switch (step_++) {
      case 0:
        headless_click(window_client_to_screen(h, {480, 255}));
        break;
      case 1:
        written_ = headless_snapshot(h, out_) && headless_snapshot(main()->controls->HWindow, controls_png());
        break;
      case 2: {  // the Fichier menu, photographed once it is open
        // An open menu runs its own loop, so the picture cannot wait for the next step. The
        // responder, set before the click, starts a timer whose message reaches DemoWindow::Timer
        // while the menu is up.
        headless_set_modal_responder([h](Hwnd) { timer_set(h, kMenuShotTimer, 10); });
        Point client = window_client_to_screen(h, {0, 0});
        // The menu bar lies just above the client area: half its height up and 20 to the right
        // falls on the first item.
        headless_click(Point{client.x + 20, client.y - system_metric(SM_CYMENU) / 2});
        break;
      }
      case 3:
        demo_dialog_responder(base(), &main()->snapshot_ok);
        headless_key_press(VK_F2);
        break;
      default:
        headless_set_modal_responder(nullptr);
        // Success needs both window pictures, no failed snapshot from the menu or dialog steps,
        // and a dialog that ended with Cancel.
        ok_ = written_ && main()->snapshot_ok && main()->dialog_result == IDCANCEL;
        main()->CloseWindow();
        return;
    }
    msg_post(h, WM_NULL);  // something to wake the loop for the next step
  }

  bool ok() const { return ok_; }
  // Cuts from the last dot, so demo.png gives demo; without a dot rfind answers npos and the whole
  // name stays.
  std::string base() const { return out_.substr(0, out_.rfind('.')); }
  std::string controls_png() const { return base() + "_controls.png"; }

 private:
  // Must equal the number of cases in IdleAction, the default one included: steps 0 to 4.
  static constexpr int kSteps = 5;
  DemoWindow* main() const { return static_cast<DemoWindow*>(MainWindow); }
  std::string out_;
  int step_ = 0;
  bool written_ = false, ok_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : "zub_platform_demo.png";
#ifdef ZUB_HAVE_X11
  std::string why;
  std::unique_ptr<Backend> backend = platform_backend_from_environment(&why);
  // A reason may come along with a usable backend, so it is printed either way; only a missing
  // backend ends the run.
  if (!why.empty()) std::fprintf(stderr, "zub_platform_demo: %s\n", why.c_str());
  if (!backend) return 1;
  window_system_init(std::move(backend));
#else
  window_system_init();
#endif
  DemoApp app(out);
  app.Run();
  // With a real display the exit code is the application's status; headless it tells whether the
  // script succeeded.
  if (!headless_active()) return app.Status;
  std::printf("%s %s, %s and the menu, dialog, file dialog and message box\n", app.ok() ? "wrote" : "could not write",
              out.c_str(), app.controls_png().c_str());
  return app.ok() ? 0 : 1;
}
