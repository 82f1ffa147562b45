#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>

#include <cstddef>
#include <functional>

namespace tq {

// The worker threads every command runs on. Commands that use the data
// folder or the working directory go through one strand, so they run one
// at a time without holding a thread while they wait for their turn.
class TaskPool {
public:
    explicit TaskPool(std::size_t threads = 8);
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;
    ~TaskPool();

    void start(std::function<void()> task, bool uses_data_folder);
    [[nodiscard]] asio::any_io_executor executor() { return pool_.get_executor(); }
    // Waits until every task and timer has finished.
    void join();

private:
    asio::thread_pool pool_;
    asio::strand<asio::thread_pool::executor_type> data_folder_;
};

}  // namespace tq
