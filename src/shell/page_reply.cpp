#include "shell/page_reply.hpp"

namespace tq {
namespace {

struct PostedReply {
    std::weak_ptr<PageLink> link;
    std::uint64_t page;
    std::string reply;
};

struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};

// The reply call's arguments: the reply text under "reply", handed over
// without a copy, the variant owning the text from here on. The text is
// UTF-8 without a NUL byte, as a string variant must be.
std::unique_ptr<GVariant, VariantUnref> reply_arguments(std::string reply) {
    auto* text = new std::string(std::move(reply));
    GVariant* value = g_variant_new_from_data(
        G_VARIANT_TYPE_STRING, text->c_str(), text->size() + 1, TRUE,
        [](gpointer owned) { delete static_cast<std::string*>(owned); }, text);
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "reply", value);
    return std::unique_ptr<GVariant, VariantUnref>(g_variant_ref_sink(g_variant_builder_end(&arguments)));
}

gboolean run_posted(gpointer data) {
    auto& posted = *static_cast<PostedReply*>(data);
    const auto link = posted.link.lock();
    if (link && link->view && link->page == posted.page) {
        const auto arguments = reply_arguments(std::move(posted.reply));
        webkit_web_view_call_async_javascript_function(link->view, reply_call, -1, arguments.get(), nullptr, nullptr,
                                                       nullptr, nullptr, nullptr);
    }
    return G_SOURCE_REMOVE;
}

}  // namespace

void PageReply::answer(Json value) const { post(answer_reply(id_, std::move(value))); }

void PageReply::error(const std::string& text) const { post(error_reply(id_, text)); }

ReplyChannel PageReply::channel() const {
    return ReplyChannel{
        .resolve = [reply = *this](Json value) { reply.answer(std::move(value)); },
        .reject = [reply = *this](const std::string& text) { reply.error(text); },
        .ended = {},
    };
}

// Always through the idle queue, never at once: the caller may be a worker
// thread, and even on the main thread a page call is answered only after
// its message handler has returned.
void PageReply::post(std::string reply) const {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new PostedReply{link_, page_, std::move(reply)},
                    [](gpointer data) { delete static_cast<PostedReply*>(data); });
}

}  // namespace tq
