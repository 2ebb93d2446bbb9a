// Windows of the framework's classes: the creation attributes, the class
// registered on first use, painting through Paint, and the frame position
// kept in the attributes as the window moves.
#include "platform/framework/internal.h"
#include "platform/gdi.h"

namespace plat {

namespace {

constexpr ResponseRow kWindowRows[] = {
    OnMessage<&TWindow::WMPaint>(WM_PAINT),
    OnMessage<&TWindow::WMMove>(WM_MOVE),
    OnMessage<&TWindow::WMSize>(WM_SIZE),
    OnMessage<&TWindow::WMLButtonDown>(WM_LBUTTONDOWN),
};

}  // namespace

const ResponseTable TWindow::kResponses{&TWindowsObject::kResponses, kWindowRows};

// A child starts visible at the parent's origin; a top-level window starts
// hidden where the window manager puts it, and InitInstance shows it.
TWindow::TWindow(TWindowsObject* parent, const std::string& title, TModule* module)
    : TWindowsObject(parent, module) {
  Title = title;
  if (!parent) return;
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = Attr.Y = Attr.W = Attr.H = 0;
}

// A menu that never went to a window is still ours.
TWindow::~TWindow() {
  if (Attr.Menu && !HWindow && menu_is(Attr.Menu) && !menu_given_) menu_destroy(Attr.Menu);
}

bool TWindow::AssignMenu(const ResKey& name) {
  uint32_t menu = name.name.empty() ? menu_load(fw::module_handle(*this), name.id)
                                    : menu_load(fw::module_handle(*this), name.name);
  if (!menu) return false;
  if (Hwnd h = HWindow) {
    window_set_menu(h, menu);  // the old one goes with it
  } else if (Attr.Menu && menu_is(Attr.Menu) && !menu_given_) {
    menu_destroy(Attr.Menu);
  }
  Attr.Menu = menu;
  menu_given_ = HWindow != 0;
  return true;
}

void TWindow::GetWindowClass(WndClass& wc) {
  wc.style = CS_DBLCLKS;
  wc.proc = framework_proc;
  wc.module = fw::module_handle(*this);
  wc.cursor = cursor_load(0, IDC_ARROW);
  wc.background = COLOR_WINDOW + 1;
}

bool TWindow::Create() {
  if (HWindow) return true;
  std::string cls = GetClassName();
  if (!wclass_info(cls, nullptr)) {
    WndClass wc;
    GetWindowClass(wc);
    wc.class_name = cls;
    if (!wclass_register(wc)) return false;
  }
  Hwnd parent = Parent ? static_cast<Hwnd>(Parent->HWindow) : 0;
  if (Parent && !parent) return false;
  bool child = (Attr.Style & WS_CHILD) != 0;
  uint32_t menu_or_id = child ? static_cast<uint32_t>(Attr.Id) : Attr.Menu;
  Hwnd h = 0;
  {
    Creating scope(this);
    h = window_create(cls, Title, Attr.Style, Attr.X, Attr.Y, Attr.W, Attr.H, parent, menu_or_id,
                      fw::module_handle(*this), Attr.Param, Attr.ExStyle);
  }
  if (!child && Attr.Menu) menu_given_ = true;  // the window took it, or destroyed it failing
  if (!h) return false;
  if (HWindow != h) Attach(h);  // a class with a procedure of its own
  return Setup();
}

void TWindow::Paint(uint32_t, const PaintStruct&) {}

void TWindow::WMPaint(TMessage&) {
  PaintScope ps(HWindow);
  Paint(ps.dc(), ps.info());
}

void TWindow::WMMove(TMessage& msg) {
  Hwnd h = HWindow;
  if (h && !window_is_iconic(h)) {
    Rect r = window_get_rect(h);
    Point p{r.left, r.top};
    if (Hwnd parent = (Attr.Style & WS_CHILD) ? window_get_parent(h) : 0)
      p = window_screen_to_client(parent, p);
    Attr.X = p.x;
    Attr.Y = p.y;
  }
  DefWndProc(msg);
}

void TWindow::WMSize(TMessage& msg) { DefWndProc(msg); }

void TWindow::WMLButtonDown(TMessage& msg) { DefWndProc(msg); }

}  // namespace plat
