// The evaluation commands reach another program through the bus: exactly
// one datagram per command, and nothing for a copy that failed.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "platform/bus.h"
#include "platform/clipboard.h"
#include "tests/editor/editor_fixture.h"

namespace edtest {
namespace {

class BusTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(plat::bus_open("zubedit"));
    // A stand-in for zubw's socket, named as the bus names programs.
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string path = plat::bus_path("zubw-" + std::to_string(getpid()) + ".sock");
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    path_ = path;
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_), unlink(path_.c_str());
    plat::bus_close();
    EditorTest::TearDown();
  }
  // The datagrams waiting: {message, word parameter, long parameter}.
  std::vector<std::array<uint32_t, 3>> Received() {
    std::vector<std::array<uint32_t, 3>> out;
    unsigned char d[64];
    ssize_t n;
    while ((n = recv(fd_, d, sizeof d, MSG_DONTWAIT)) > 0) {
      uint32_t msg, lp;
      uint16_t wp;
      std::memcpy(&msg, d + 4, 4);
      std::memcpy(&wp, d + 8, 2);
      std::memcpy(&lp, d + 12, 4);
      out.push_back({msg, wp, lp});
    }
    return out;
  }
  int fd_ = -1;
  std::string path_;
};

TEST_F(BusTest, CtrlESendsOneCommandAndAnEmptySelectionNone) {
  View()->SetText("(display 1)");
  Key('E', plat::HEADLESS_CONTROL);
  auto got = Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (std::array<uint32_t, 3>{0x0411, 24350, 0}));
  plat::edit_set_sel(Edit(), 2, 2);
  app_->RouteCommand(24351);
  Pump();
  EXPECT_TRUE(Received().empty());
  // Ctrl+S reaches nobody.
  Key('S', plat::HEADLESS_CONTROL);
  EXPECT_TRUE(Received().empty());
}

}  // namespace
}  // namespace edtest
