#include "data/extension_port.hpp"

#include "core/failure.hpp"
#include "core/unicode_text.hpp"

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <utility>

namespace tq {
namespace {

using asio::ip::tcp;

// One run of the port: the listener, its window and the text it serves.
struct PortRun {
    PortRun(const PendingCall& pending_call, std::string served_text)
        : call(pending_call),
          text(std::move(served_text)),
          listener(call.executor()),
          window(call.executor()),
          pause(call.executor()) {}

    PendingCall call;
    std::string text;
    tcp::acceptor listener;
    asio::steady_timer window;
    // A failed accept (no descriptor left, say) is tried again after this
    // pause, so that a lasting failure does not spin the strand.
    asio::steady_timer pause;
    bool ended = false;
};

constexpr auto pause_after_failed_accept = std::chrono::milliseconds(50);

// A connection closed while input from its client lies unread ends in a
// reset, which can reach the client before it has read the text. So the
// client's input is read and dropped until it ends, but no more than this
// much and no longer than this: the rest of a flood is then cut off by the
// reset, after the text and its end.
constexpr std::size_t most_input_dropped = 4096;
constexpr auto longest_input_drain = std::chrono::seconds(1);

// A client that has had the whole text and its end, whose input is read
// and dropped before its connection closes.
struct DrainedClient {
    DrainedClient(tcp::socket connection, const asio::any_io_executor& executor)
        : socket(std::move(connection)), deadline(executor) {}

    tcp::socket socket;
    asio::steady_timer deadline;
    std::array<char, 1024> dropped{};
    std::size_t dropped_total = 0;
};

void close_connection(DrainedClient& client) {
    client.deadline.cancel();
    std::error_code ignored;
    client.socket.close(ignored);
}

void drain_input(const std::shared_ptr<DrainedClient>& client, const PendingCall& call) {
    auto dropped = [client, call](const std::error_code& error, std::size_t count) {
        client->dropped_total += count;
        if (!error && client->dropped_total < most_input_dropped) return drain_input(client, call);
        close_connection(*client);
    };
    client->socket.async_read_some(asio::buffer(client->dropped), call.guard(std::move(dropped)));
}

// Ends the text with an orderly close that no input can turn into a reset,
// holding no thread while the input drains.
void close_after_input(tcp::socket socket, const PendingCall& call) {
    std::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    auto client = std::make_shared<DrainedClient>(std::move(socket), call.executor());
    client->deadline.expires_after(longest_input_drain);
    client->deadline.async_wait(call.guard([client](const std::error_code& error) {
        if (!error) close_connection(*client);
    }));
    drain_input(client, call);
}

void end_run(const std::shared_ptr<PortRun>& run, const char* answer) {
    if (run->ended) return;
    run->ended = true;
    std::error_code ignored;
    run->listener.close(ignored);
    run->window.cancel();
    run->pause.cancel();
    run->call.reply().send_text(answer);
}

void accept_next(const std::shared_ptr<PortRun>& run) {
    run->listener.async_accept(run->call.guard([run](const std::error_code& error, tcp::socket client) {
        if (run->ended) return;
        if (error) {
            run->pause.expires_after(pause_after_failed_accept);
            run->pause.async_wait(run->call.guard([run](const std::error_code&) {
                if (!run->ended) accept_next(run);
            }));
            return;
        }
        std::error_code send_error;
        asio::write(client, asio::buffer(run->text), send_error);
        if (send_error) return end_run(run, "fail");
        close_after_input(std::move(client), run->call);
        accept_next(run);
    }));
}

}  // namespace

std::string port_text(const std::filesystem::path& working_directory) {
    const std::string& path = working_directory.native();
    if (!is_utf8(path)) fail("the working directory is not text");
    const auto last = path.rfind('/');
    const std::string before_last = last == std::string::npos ? std::string() : path.substr(0, last);
    return "TVQLQUELLARS" + before_last + "/dat";
}

void sync(Context& context, const PendingCall& call) {
    auto run = std::make_shared<PortRun>(call, port_text(context.working_directory.current()));
    const tcp::endpoint loopback(asio::ip::address_v4::loopback(), context.settings.sync_port);
    run->listener.open(loopback.protocol());
    run->listener.set_option(tcp::acceptor::reuse_address(true));
    run->listener.bind(loopback);
    run->listener.listen();
    run->window.expires_after(context.settings.sync_window);
    run->window.async_wait(call.guard([run](const std::error_code&) { end_run(run, "timeout"); }));
    accept_next(run);
}

}  // namespace tq
