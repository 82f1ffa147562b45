#pragma once

#include "core/reply.hpp"
#include "shell/bridge.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace tq {

// The way back to one call of one page. Usable from any thread: each reply
// is turned into its text where it is sent and then posted onto the GTK
// main loop, which hands it to the page if that page is still shown.
class PageReply {
public:
    PageReply(const std::shared_ptr<PageLink>& link, std::uint64_t id) : link_(link), page_(link->page), id_(id) {}

    void answer(Json value) const;
    void error(const std::string& text) const;
    // The same way back, as the dispatcher takes it.
    [[nodiscard]] ReplyChannel channel() const;

private:
    void post(std::string reply) const;

    std::weak_ptr<PageLink> link_;
    std::uint64_t page_;
    std::uint64_t id_;
};

}  // namespace tq
