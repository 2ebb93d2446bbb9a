// The bus between our programs on one machine: a per-user directory of Unix
// datagram sockets, one per program with windows, and instance lock files.
// A message of ours posted to every top-level window (HWND_BROADCAST, from
// WM_USER up) goes to every program on the bus as one fixed-size datagram;
// the window module reads the socket whenever it pulls input and posts what
// arrives to its own top-level windows. Nothing here is X-specific.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Where the bus lives: $ZUB_BUS_DIR, else $XDG_RUNTIME_DIR/velmora-bus,
// else /tmp/velmora-bus-<uid> (arguments may be null or empty).
std::string bus_directory_for(const char* zub_bus_dir, const char* xdg_runtime_dir, unsigned uid);
// The directory for this process, created with mode 0700 when missing.
// Empty, with one line on standard error, when it cannot be made or is not
// the user's own or is open to group or others: the bus is then off.
std::string bus_directory();

// Binds this program's socket, <program>-<pid>.sock, removed at exit (and
// by bus_close). Answers false when the bus is off.
bool bus_open(const std::string& program);
void bus_close();
bool bus_is_open();
int bus_fd();  // -1 when closed
// A file of that name in the bus directory; empty while the bus is closed.
std::string bus_path(const std::string& name);

// One message as it crosses: a 16-bit word and a 32-bit long parameter.
struct BusMessage {
  uint32_t message = 0;
  uint16_t wparam = 0;
  uint32_t lparam = 0;
};
// Sends to every other socket of the directory; a socket that refuses and
// whose program is gone is removed. Answers the number of programs reached.
int bus_send_all(const BusMessage& m);
// The next well-formed datagram waiting, without blocking; datagrams of
// another size or magic are dropped on the way.
bool bus_receive(BusMessage* out);
// Blocks in real time until a datagram waits or `ms` passed (for tests and
// headless programs, whose own waits are virtual).
bool bus_wait(uint32_t ms);

// Whether a datagram may be waiting: noted by the waits that saw the socket
// readable (and by a read that found one), taken by the queue, which then
// reads the socket at once instead of at its next turn.
void bus_note_readable();
bool bus_take_readable();

// Takes <name>-<display>.lock in the directory ($DISPLAY, or "headless")
// for the life of the process. False while another live process holds it;
// the kernel lets go when the holder dies. With the bus off there is no
// way to know, and the answer is true.
bool bus_lock_instance(const std::string& name);

}  // namespace plat
