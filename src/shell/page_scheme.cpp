/*
 * Serves the window's pages from the compiled page table under a custom WebKit URI scheme. Each
 * request's path is unescaped, looked up in the table and inflated from gzip. The result goes back
 * as a memory stream, with its content type set on the response and also as an HTTP header. A
 * missing page or damaged data finishes the request with a not-found error.
 */
#include "shell/page_scheme.hpp"

#include "shell/mime_types.hpp"

#include <memory>
#include <stdexcept>

namespace tq {
namespace {

// The path without percent escapes, or nothing when it cannot name a page
// (an escaped NUL or slash).
std::optional<std::string> unescaped_path(const char* path) {
    // Passing "/" as the illegal character makes an escaped slash (%2F) fail, so it cannot split a
    // path differently than written; GLib returns null for that and for an escaped NUL.
    std::unique_ptr<char, decltype(&g_free)> text(g_uri_unescape_string(path, "/"), &g_free);
    if (!text) return std::nullopt;
    return std::string(text.get());
}

GInputStream* stream_of(std::string bytes) {
    // The string moves to the heap and the GBytes owns it, so the page bytes are not copied again;
    // the free function deletes it with the last reference.
    auto* owned = new std::string(std::move(bytes));
    GBytes* data = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    // The stream holds its own reference to the bytes, so this one can go.
    g_bytes_unref(data);
    return stream;
}

void fail_request(WebKitURISchemeRequest* request, const std::string& why) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void serve_page(WebKitURISchemeRequest* request, gpointer table_data) {
    const auto& table = *static_cast<const PageTable*>(table_data);
    const auto path = unescaped_path(webkit_uri_scheme_request_get_path(request));
    // A path that cannot be unescaped skips the lookup and fails the same way as an unknown page.
    const auto entry = path ? find_page(table, *path) : std::nullopt;
    if (!entry) return fail_request(request, "no page here");
    std::string bytes;
    try {
        bytes = inflate_gzip(entry->compressed);
    } catch (const std::runtime_error& error) {
        return fail_request(request, error.what());
    }
    // The size is taken before the move below empties bytes.
    const auto size = static_cast<gint64>(bytes.size());
    GInputStream* stream = stream_of(std::move(bytes));
    const std::string type(mime_type(entry->path));
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    // The content type alone does not reach the page's fetch(); the header does.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, PageTable table) {
    const std::string scheme(page_scheme);
    // A heap copy of the table lives as long as the registered handler and is deleted through the
    // destroy notify.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_page, new PageTable(table),
                                           [](gpointer data) { delete static_cast<PageTable*>(data); });
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                          scheme.c_str());
}

std::string page_uri(std::string_view page) { return std::string(page_scheme) + "://localhost/" + std::string(page); }

bool is_page_uri(const char* uri) {
    std::unique_ptr<char, decltype(&g_free)> scheme(g_uri_parse_scheme(uri), &g_free);
    return scheme && std::string_view(scheme.get()) == page_scheme;
}

}  // namespace tq
