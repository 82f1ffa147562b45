#include "app/task_pool.hpp"

#include <asio/post.hpp>

namespace tq {

TaskPool::TaskPool(std::size_t threads) : pool_(threads), data_folder_(asio::make_strand(pool_)) {}

TaskPool::~TaskPool() { pool_.join(); }

void TaskPool::start(std::function<void()> task, bool uses_data_folder) {
    if (uses_data_folder)
        asio::post(data_folder_, std::move(task));
    else
        asio::post(pool_, std::move(task));
}

void TaskPool::join() { pool_.join(); }

}  // namespace tq
