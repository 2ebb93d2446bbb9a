// This program's socket on the bus, the datagrams it sends and receives.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/bus.h"

namespace plat {
namespace {

// "ZUB1": a datagram from something else on the socket is not ours.
constexpr uint32_t kMagic = 0x5A554231;
// magic, message, word parameter, two bytes of padding, long parameter.
constexpr size_t kDatagram = 16;

// An fd of -1 means the bus is closed. dir and path are filled together with fd in bus_open and
// reset with it in bus_close, so they mean something just while fd is 0 or more.
struct BusSocket {
  int fd = -1;
  std::string dir, path;
};

BusSocket& bus_socket() {
  static BusSocket s;
  return s;
}

void put32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t get32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Answers false for a path that leaves no room for its ending NUL, since a cut path would name
// another socket. With a sun_path of 108 bytes, 107 characters fit and 108 are refused.
bool bus_address(const std::string& path, sockaddr_un* a) {
  if (path.size() >= sizeof a->sun_path) return false;
  std::memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  std::memcpy(a->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The pid in "<program>-<pid>.sock", 0 when the name is not of that form.
pid_t bus_pid_of(const std::string& name) {
  size_t dash = name.rfind('-');
  if (dash == std::string::npos || name.size() < 5 || name.compare(name.size() - 5, 5, ".sock") != 0)
    return 0;
  // For "zub-412.sock" the size is 12 and the dash is at 3, so 12 - 5 - 3 - 1 = 3 digits are
  // taken: "412". The search from the end lets the program's name hold dashes of its own.
  std::string digits = name.substr(dash + 1, name.size() - 5 - dash - 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::atol(digits.c_str()));
}

// Signal 0 delivers nothing and just asks whether the process exists. A refusal such as EPERM
// means it does, so ESRCH alone counts as gone.
bool bus_pid_gone(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

void bus_close_at_exit() { bus_close(); }

}  // namespace

bool bus_open(const std::string& program) {
  BusSocket& s = bus_socket();
  if (s.fd >= 0) return true;
  std::string dir = bus_directory();
  if (dir.empty()) return false;
  std::string name = program;
  for (char& c : name)
    if (c == '/') c = '_';
  std::string path = dir + "/" + name + "-" + std::to_string(getpid()) + ".sock";
  sockaddr_un a;
  if (!bus_address(path, &a)) return false;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  unlink(path.c_str());  // left by an earlier process that had our pid
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return false;
  }
  // The exit handler is registered once however often the bus is opened again; a failed
  // registration is tried anew at the next open.
  static bool registered = false;
  if (!registered) registered = std::atexit(bus_close_at_exit) == 0;
  s = {fd, dir, path};
  return true;
}

void bus_close() {
  BusSocket& s = bus_socket();
  if (s.fd < 0) return;
  close(s.fd);
  unlink(s.path.c_str());
  s = {};
}

bool bus_is_open() { return bus_socket().fd >= 0; }

std::string bus_path(const std::string& name) {
  const BusSocket& s = bus_socket();
  return s.fd < 0 ? std::string() : s.dir + "/" + name;
}
int bus_fd() { return bus_socket().fd; }

int bus_send_all(const BusMessage& m) {
  BusSocket& s = bus_socket();
  if (s.fd < 0) return 0;
  unsigned char d[kDatagram] = {};
  put32(d, kMagic);
  put32(d + 4, m.message);
  // Values cross in the machine's own byte order, as both ends run on it. Bytes 10 and 11 keep the
  // zeros of the initializer.
  std::memcpy(d + 8, &m.wparam, 2);
  put32(d + 12, m.lparam);
  DIR* dir = opendir(s.dir.c_str());
  if (!dir) return 0;
  int reached = 0;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    pid_t pid = bus_pid_of(name);
    std::string path = s.dir + "/" + name;
    sockaddr_un a;
    // Skips lock files and other names without a pid, our own socket, and paths too long for an
    // address.
    if (!pid || path == s.path || !bus_address(path, &a)) continue;
    // With MSG_DONTWAIT a receiver whose queue is full does not hold up the sender; it is just not
    // counted.
    if (sendto(s.fd, d, sizeof d, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
        static_cast<ssize_t>(sizeof d)) {
      ++reached;
      continue;
    }
    // Nobody reads it any more: the program died without cleaning up.
    if (errno == ECONNREFUSED && bus_pid_gone(pid)) unlink(path.c_str());
  }
  closedir(dir);
  return reached;
}

bool bus_receive(BusMessage* out) {
  BusSocket& s = bus_socket();
  if (s.fd < 0) return false;
  // The spare byte exposes long datagrams: one of 20 bytes is cut to 17 and dropped, where a
  // buffer of 16 would make it look well formed.
  unsigned char d[kDatagram + 1];
  for (;;) {
    ssize_t n = recv(s.fd, d, sizeof d, MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n != static_cast<ssize_t>(kDatagram) || get32(d) != kMagic) continue;
    out->message = get32(d + 4);
    std::memcpy(&out->wparam, d + 8, 2);
    out->lparam = get32(d + 12);
    return true;
  }
}

// Starts true, so the first take answers yes before any wait has looked at the socket.
static bool bus_readable = true;

void bus_note_readable() { bus_readable = true; }

bool bus_take_readable() {
  bool r = bus_readable;
  bus_readable = false;
  return r;
}

bool bus_wait(uint32_t ms) {
  BusSocket& s = bus_socket();
  if (s.fd < 0) return false;
  pollfd p{s.fd, POLLIN, 0};
  int r;
  // The mask keeps the timeout from turning negative, which poll takes as waiting without end.
  do r = poll(&p, 1, static_cast<int>(ms & 0x7FFFFFFF));
  while (r < 0 && errno == EINTR);
  bool readable = r > 0 && (p.revents & POLLIN);
  if (readable) bus_note_readable();
  return readable;
}

}  // namespace plat
