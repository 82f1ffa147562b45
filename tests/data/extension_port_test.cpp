#include "data/extension_port.hpp"

#include "core/failure.hpp"
#include "headless_driver.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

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

// What a client reads before the port closes its connection, or the error
// text when it cannot connect.
std::string fetch(std::uint16_t port, const std::string& first_sent = "") {
    asio::io_context io;
    tcp::socket socket(io);
    std::error_code error;
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port), error);
    if (error) return "refused";
    if (!first_sent.empty()) asio::write(socket, asio::buffer(first_sent));
    std::string received;
    asio::read(socket, asio::dynamic_buffer(received), error);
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

}  // namespace
}  // namespace tq
