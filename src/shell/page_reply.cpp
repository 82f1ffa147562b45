#include "shell/page_reply.hpp"

namespace tq {
namespace {

struct PostedScript {
    std::weak_ptr<PageLink> link;
    std::uint64_t page;
    std::string script;
};

gboolean run_posted(gpointer data) {
    const auto& posted = *static_cast<const PostedScript*>(data);
    const auto link = posted.link.lock();
    if (link && link->view && link->page == posted.page)
        webkit_web_view_evaluate_javascript(link->view, posted.script.data(), static_cast<gssize>(posted.script.size()),
                                            nullptr, nullptr, nullptr, nullptr, nullptr);
    return G_SOURCE_REMOVE;
}

}  // namespace

void PageReply::answer(const Json& value) const { post(answer_script(id_, value)); }

void PageReply::error(const std::string& text) const { post(error_script(id_, text)); }

ReplyChannel PageReply::channel() const {
    return ReplyChannel{
        .resolve = [reply = *this](const Json& value) { reply.answer(value); },
        .reject = [reply = *this](const std::string& text) { reply.error(text); },
        .ended = {},
    };
}

// Always through the idle queue, never at once: the caller may be a worker
// thread, and even on the main thread a page call is answered only after
// its message handler has returned.
void PageReply::post(std::string script) const {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new PostedScript{link_, page_, std::move(script)},
                    [](gpointer data) { delete static_cast<PostedScript*>(data); });
}

}  // namespace tq
