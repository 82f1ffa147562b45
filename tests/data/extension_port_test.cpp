#include "data/extension_port.hpp"

#include "core/failure.hpp"
#include "headless_driver.hpp"
#include "support/temp_folder.hpp"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace tq {
namespace {

using asio::ip::tcp;
using namespace std::chrono_literals;

TEST(PortText, NamesTheDataFolderBesideTheWorkingDirectory) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/Vault/index_root", "TVQLQUELLARS/home/u/Vault/dat"},
        {"/index_root", "TVQLQUELLARS/dat"},
        {"/", "TVQLQUELLARS/dat"},
    };
    for (const auto& [folder, text] : cases) EXPECT_EQ(port_text(folder), text) << folder;
    EXPECT_THROW((void)port_text("/a/\xff/index_root"), CommandFailure);
}

// A port nothing listens on now.
std::uint16_t free_port() {
    asio::io_context io;
    tcp::acceptor probe(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    return probe.local_endpoint().port();
}

// What a client reads before the port closes its connection, with the
// error that ended the reading when that was no orderly close; the error
// text when it cannot connect. A client that sends first may wait before it
// reads.
std::string fetch(std::uint16_t port, const std::string& first_sent = "",
                  std::chrono::milliseconds wait_before_reading = 0ms) {
    asio::io_context io;
    tcp::socket socket(io);
    std::error_code error;
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port), error);
    if (error) return "refused";
    if (!first_sent.empty()) asio::write(socket, asio::buffer(first_sent));
    std::this_thread::sleep_for(wait_before_reading);
    std::string received;
    asio::read(socket, asio::dynamic_buffer(received), error);
    if (error != asio::error::eof) received += " <" + error.message() + ">";
    return received;
}

TEST(ExtensionPort, ServesEveryClientInTurnUntilTheWindowCloses) {
    testing::TempFolder base;
    std::filesystem::create_directory(base.path() / "index_root");
    const std::uint16_t port = free_port();
    HeadlessDriver driver(base.path() / "index_root", system_services(), command_table,
                          CommandSettings{.sync_window = 2s, .sync_port = port});
    driver.context().working_directory.set_base_folder(base.path());
    auto first = std::async(std::launch::async, [&] { return driver.run_line(R"({"cmd":"sync"})"); });
    const std::string expected = "TVQLQUELLARS" + std::filesystem::canonical(base.path()).string() + "/dat";
    std::string received;
    for (int attempt = 0; attempt < 100 && received != expected; ++attempt) {
        received = fetch(port);
        if (received == "refused") std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(received, expected);
    EXPECT_EQ(fetch(port, "hello from the extension"), expected);
    // A second run cannot open the port the first one holds.
    EXPECT_EQ(driver.run_line(R"({"cmd":"sync"})"), R"({"no_answer":true})");
    EXPECT_EQ(fetch(port), expected);
    EXPECT_EQ(first.get(), R"({"answer":"timeout"})");
    EXPECT_EQ(fetch(port), "refused");
}

// A sync run of a few seconds on a free port, from a profile chooser
// standing in a base folder's index_root.
class PortRun : public ::testing::Test {
protected:
    PortRun()
        : port(free_port()),
          driver(base.path() / "index_root", system_services(), command_table,
                 CommandSettings{.sync_window = 4s, .sync_port = port}) {
        driver.context().working_directory.set_base_folder(base.path());
        run = std::async(std::launch::async, [this] { return driver.run_line(R"({"cmd":"sync"})"); });
        while (fetch(port) == "refused") std::this_thread::sleep_for(10ms);
    }

    ~PortRun() override { EXPECT_EQ(run.get(), R"({"answer":"timeout"})"); }

    [[nodiscard]] std::string expected() const {
        return "TVQLQUELLARS" + std::filesystem::canonical(base.path()).string() + "/dat";
    }

    struct BaseFolder {
        BaseFolder() { std::filesystem::create_directory(folder.path() / "index_root"); }
        [[nodiscard]] const std::filesystem::path& path() const { return folder.path(); }
        testing::TempFolder folder;
    };

    BaseFolder base;
    std::uint16_t port;
    HeadlessDriver driver;
    std::future<std::string> run;
};

// The client's request is read and dropped before the connection closes,
// so the close is orderly and never a reset, however late the client reads.
TEST_F(PortRun, AClientThatSendsFirstAndReadsLaterGetsTheTextAndAnOrderlyClose) {
    for (int attempt = 0; attempt < 20; ++attempt)
        EXPECT_EQ(fetch(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 50ms), expected()) << attempt;
}

// A client that sends without reading: a chunk after every pause.
struct Sender {
    const char* name;
    std::size_t chunk;
    std::chrono::milliseconds pause;
};

void PrintTo(const Sender& sender, std::ostream* os) { *os << sender.name; }

// How long a sender's connection stayed open before the port closed it (at
// most the deadline), and what the sender then reads.
struct SenderRun {
    std::chrono::steady_clock::duration open_for;
    std::string received;
};

SenderRun keep_sending(std::uint16_t port, const Sender& sender, std::chrono::seconds deadline) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
    socket.non_blocking(true);
    const std::string chunk(sender.chunk, 'x');
    const auto start = std::chrono::steady_clock::now();
    std::error_code error;
    while (std::chrono::steady_clock::now() - start < deadline) {
        (void)socket.write_some(asio::buffer(chunk), error);
        if (error && error != asio::error::would_block) break;
        std::this_thread::sleep_for(error ? 5ms : sender.pause);
    }
    SenderRun run{.open_for = std::chrono::steady_clock::now() - start, .received = {}};
    socket.non_blocking(false);
    asio::read(socket, asio::dynamic_buffer(run.received), error);
    if (error != asio::error::eof) run.received += " <" + error.message() + ">";
    return run;
}

class SendingClients : public PortRun, public ::testing::WithParamInterface<Sender> {};

// A client that floods or trickles input is read for a moment only, and
// meanwhile the port serves other clients: its connection closes within a
// bound, after the whole text and an orderly end.
TEST_P(SendingClients, AreClosedSoonAfterTheTextWhileOthersAreServed) {
    auto sending = std::async(std::launch::async, [this] { return keep_sending(port, GetParam(), 5s); });
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(fetch(port), expected());
    const SenderRun sent = sending.get();
    EXPECT_LT(sent.open_for, 3s);
    EXPECT_EQ(sent.received, expected());
}

INSTANTIATE_TEST_SUITE_P(ExtensionPort, SendingClients,
                         ::testing::Values(Sender{"Flood", 64 * 1024, 0ms}, Sender{"Trickle", 1, 20ms}),
                         [](const ::testing::TestParamInfo<Sender>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tq
