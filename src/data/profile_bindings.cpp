/*
 * Registers the profile, grid, settings and icon command bodies under their page command names,
 * adapting each free function to a CommandBody through one of two templates.
 */
#include "data/profile_bindings.hpp"

#include "data/grid_commands.hpp"
#include "data/icon_commands.hpp"
#include "data/profile_commands.hpp"
#include "data/settings_commands.hpp"

namespace tq {
namespace {

// A body that takes only the context.
template <std::string (*body)(Context&)>
CommandBody plain() {
    // The function is a template argument, so the lambda captures nothing and each instantiation
    // gives its own body.
    return answering([](CommandCall& call) { return body(call.context); });
}

// A body that takes the page argument and the context.
template <std::string (*body)(const std::string&, Context&)>
CommandBody with_argument() {
    // The call's argument text reaches the body as it is.
    return answering([](CommandCall& call) { return body(call.argument, call.context); });
}

}  // namespace

void add_profile_commands(CommandBodies& bodies) {
    bodies.emplace("load_profile", plain<load_profile>());
    bodies.emplace("change_profile", with_argument<change_profile>());
    bodies.emplace("select_profile", with_argument<select_profile>());
    bodies.emplace("recover_profile", plain<recover_profile>());
    bodies.emplace("back_to_profile", plain<back_to_profile>());
    bodies.emplace("bank_import", plain<bank_import>());
    bodies.emplace("bank_export", with_argument<bank_export>());
    bodies.emplace("profile_import", with_argument<profile_import>());
    // The argument names the settings folder, "settings" or "switch".
    bodies.emplace("matrix_import", with_argument<matrix_import>());
    // The argument is the editor's grid export as JSON text.
    bodies.emplace("profile_export_image", with_argument<profile_export_image>());
    bodies.emplace("theme_change", plain<theme_change>());
    bodies.emplace("check_icons", with_argument<check_icons>());
}

}  // namespace tq
