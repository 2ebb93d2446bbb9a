// Pixels to the server. Damage is gathered per window and pushed at most
// every kPresentMs and before any wait, so a burst of small writes costs
// one push; through shared memory when the server is on this machine.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

#include "platform/x11/x11.h"
#include "platform/x11/x11_backend.h"

namespace plat {

void X11Backend::shm_free() {
  if (!shm_image_) return;
  XShmDetach(dpy_, &shm_);
  XSync(dpy_, False);
  shm_image_->data = nullptr;
  XDestroyImage(shm_image_);
  shmdt(shm_.shmaddr);
  shm_image_ = nullptr;
}

// A shared image at least w x h; false (and shared memory off for good)
// when the server or the system refuses one.
bool X11Backend::shm_ready(int w, int h) {
  if (!shm_usable_) return false;
  if (shm_image_ && shm_image_->width >= w && shm_image_->height >= h) return true;
  int sw = std::max(w, shm_image_ ? shm_image_->width : 0);
  int sh = std::max(h, shm_image_ ? shm_image_->height : 0);
  shm_free();
  XImage* img = XShmCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &shm_,
                                static_cast<unsigned>(sw), static_cast<unsigned>(sh));
  if (!img) return shm_usable_ = false;
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * img->height, IPC_CREAT | 0600);
  if (shm_.shmid < 0) {
    XDestroyImage(img);
    return shm_usable_ = false;
  }
  shm_.shmaddr = img->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
  shm_.readOnly = False;
  int errors = x11_error_count();
  bool attached = img->data != reinterpret_cast<char*>(-1) && XShmAttach(dpy_, &shm_);
  XSync(dpy_, False);
  shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  if (!attached || x11_error_count() != errors) {
    if (img->data != reinterpret_cast<char*>(-1)) shmdt(img->data);
    img->data = nullptr;
    XDestroyImage(img);
    return shm_usable_ = false;
  }
  shm_image_ = img;
  return true;
}

void X11Backend::push(Shown& s, Rect r) {
  if (!s.fb || !alive()) return;
  r = rect_intersect(r, s.fb->bounds());
  if (r.empty()) return;
  int w = r.width(), h = r.height();
  if (shm_ready(w, h)) {
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = s.fb->row(r.top + y) + r.left;
      auto* dst = reinterpret_cast<uint32_t*>(shm_image_->data + static_cast<size_t>(y) * shm_image_->bytes_per_line);
      for (int x = 0; x < w; ++x) dst[x] = x11_pixel(format_, src[x]);
    }
    XShmPutImage(dpy_, s.xw, gc_, shm_image_, 0, 0, r.left, r.top, static_cast<unsigned>(w),
                 static_cast<unsigned>(h), False);
    XSync(dpy_, False);  // the segment is written again by the next push
    return;
  }
  scratch_.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = s.fb->row(r.top + y) + r.left;
    uint32_t* dst = scratch_.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) dst[x] = x11_pixel(format_, src[x]);
  }
  XImage img{};
  img.width = w;
  img.height = h;
  img.format = ZPixmap;
  img.data = reinterpret_cast<char*>(scratch_.data());
  uint32_t probe = 1;
  img.byte_order = *reinterpret_cast<unsigned char*>(&probe) ? LSBFirst : MSBFirst;
  img.bitmap_unit = 32;
  img.bitmap_bit_order = img.byte_order;
  img.bitmap_pad = 32;
  img.depth = depth_;
  img.bytes_per_line = w * 4;
  img.bits_per_pixel = 32;
  img.red_mask = format_.red_mask;
  img.green_mask = format_.green_mask;
  img.blue_mask = format_.blue_mask;
  if (!XInitImage(&img)) return;
  XPutImage(dpy_, s.xw, gc_, &img, 0, 0, r.left, r.top, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

void X11Backend::push_damage(bool force) {
  if (!damaged_ || !alive()) return;
  uint32_t t = now_ms();
  if (!force && t - last_push_ < kPresentMs) return;
  for (auto& [id, s] : shown_) {
    if (s.damage.empty()) continue;
    if (s.visible()) push(s, s.damage);
    s.damage = {};
  }
  damaged_ = false;
  last_push_ = t;
  XFlush(dpy_);
}

void X11Backend::present(uint32_t window, Rect damage) {
  auto it = shown_.find(window);
  if (it == shown_.end() || !it->second.visible() || damage.empty()) return;
  Rect& d = it->second.damage;
  d = d.empty() ? damage : rect_union(d, damage);
  damaged_ = true;
  push_damage(false);
}

}  // namespace plat
