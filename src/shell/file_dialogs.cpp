/*
 * Turns a page's dialog options into a GTK native file chooser and routes its response back
 * through a callback. The options are read and checked first, so a malformed option throws before
 * any dialog exists. show_file_dialog then builds the chooser, attaches the filters and leaves an
 * OpenDialog on the heap holding the callback. on_response takes that OpenDialog back, converts
 * the chosen filenames into the answer, releases the dialog and only then calls done.
 */
#include "shell/file_dialogs.hpp"

#include <memory>
#include <stdexcept>
#include <string>

namespace tq {
namespace {

// The options after checking; absent keys keep these defaults. directory and multiple are read
// only for open dialogs, and default_name only for save dialogs.
struct DialogOptions {
    std::string title;
    bool directory = false;
    bool multiple = false;
    std::string default_name;
    Json filters = Json::array();
};

// The option's value when present; throws when it has another kind.
const Json* option(const Json& options, const char* key, Json::value_t kind) {
    const auto found = options.find(key);
    // A null value counts as absent, so {"title": null} behaves like no title at all.
    if (found == options.end() || found->is_null()) return nullptr;
    // A value of another kind is rejected rather than converted: "multiple": 1 throws instead of
    // meaning true.
    if (found->type() != kind) throw std::runtime_error(std::string("the option ") + key + " has the wrong type");
    return &*found;
}

// Every filter is validated here, before any GTK object exists, so add_filters can index name and
// extensions without checking them again.
void check_filters(const Json& filters) {
    for (const auto& filter : filters) {
        if (!filter.is_object() || !option(filter, "name", Json::value_t::string))
            throw std::runtime_error("a filter needs a name");
        const Json* extensions = option(filter, "extensions", Json::value_t::array);
        if (!extensions) throw std::runtime_error("a filter needs extensions");
        for (const auto& extension : *extensions)
            if (!extension.is_string()) throw std::runtime_error("filter extensions are strings");
    }
}

std::string text_option(const Json& options, const char* key) {
    const Json* value = option(options, key, Json::value_t::string);
    return value ? value->get<std::string>() : std::string();
}

bool flag_option(const Json& options, const char* key) {
    const Json* value = option(options, key, Json::value_t::boolean);
    return value && value->get<bool>();
}

DialogOptions read_options(const Json& options, FileDialogKind kind) {
    DialogOptions read;
    // A null options value gives all the defaults: no title, no filters, and an open dialog for a
    // single file.
    if (options.is_null()) return read;
    if (!options.is_object()) throw std::runtime_error("the options are an object");
    read.title = text_option(options, "title");
    if (const Json* filters = option(options, "filters", Json::value_t::array)) read.filters = *filters;
    // Runs on the defaulted empty array too, which passes.
    check_filters(read.filters);
    if (kind == FileDialogKind::open) {
        read.directory = flag_option(options, "directory");
        read.multiple = flag_option(options, "multiple");
    } else {
        read.default_name = text_option(options, "defaultName");
    }
    return read;
}

void add_filters(GtkFileChooser* chooser, const Json& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* file_filter = gtk_file_filter_new();
        // get_ref relies on check_filters having already confirmed that name is a string.
        gtk_file_filter_set_name(file_filter, filter["name"].get_ref<const std::string&>().c_str());
        for (const auto& extension : filter["extensions"])
            gtk_file_filter_add_pattern(file_filter, ("*." + extension.get<std::string>()).c_str());
        gtk_file_chooser_add_filter(chooser, file_filter);
    }
}

GtkFileChooserAction action_of(FileDialogKind kind, const DialogOptions& options) {
    if (kind == FileDialogKind::save) return GTK_FILE_CHOOSER_ACTION_SAVE;
    return options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
}

struct OpenDialog {
    std::function<void(const Json&)> done;
    bool multiple;
};

Json chosen_paths(GtkFileChooser* chooser, bool multiple) {
    // Returns every selected path even for a single-choice dialog; the list is narrowed below.
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    Json paths = Json::array();
    for (GSList* name = names; name; name = name->next) paths.push_back(static_cast<const char*>(name->data));
    g_slist_free_full(names, g_free);
    if (multiple) return paths;
    // A single-choice dialog answers its first path, or null when the chooser returned none.
    return paths.empty() ? Json() : paths.front();
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Takes back ownership of the OpenDialog allocated in show_file_dialog, so it is freed on
    // every response, after done returns.
    std::unique_ptr<OpenDialog> open(static_cast<OpenDialog*>(data));
    const Json answer =
        response == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(dialog), open->multiple) : Json();
    // Drops the reference from gtk_file_chooser_native_new; the answer has already been copied
    // out, so done runs after the dialog is gone.
    g_object_unref(dialog);
    open->done(answer);
}

}  // namespace

void show_file_dialog(GtkWindow* parent, FileDialogKind kind, const Json& options,
                      std::function<void(const Json& answer)> done) {
    // Reading first means any throw happens before a dialog or a heap allocation exists.
    const auto read = read_options(options, kind);
    // An empty title passes null, leaving GTK's own default title.
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(read.title.empty() ? nullptr : read.title.c_str(),
                                                               parent, action_of(kind, read), nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, read.multiple);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!read.default_name.empty()) gtk_file_chooser_set_current_name(chooser, read.default_name.c_str());
    add_filters(chooser, read.filters);
    // done is moved in here and freed in on_response.
    auto* open = new OpenDialog{std::move(done), read.multiple};
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), open);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace tq
