#include "support/stand_in_table.hpp"

namespace tq::testing {

std::vector<CommandRow> table_with(std::initializer_list<StandIn> stand_ins) {
    std::vector<CommandRow> table(command_table.begin(), command_table.end());
    for (const StandIn& stand_in : stand_ins) {
        for (CommandRow& row : table) {
            if (row.name != stand_in.command) continue;
            row.body = stand_in.body;
            if (uses_data_folder(row.role)) row.role = FolderRole::any;
        }
    }
    return table;
}

}  // namespace tq::testing
