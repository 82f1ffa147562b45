#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace tq {

// The worker threads every command runs on. Commands that use the data
// folder or the working directory go through one strand, so they run one
// at a time without holding a thread while they wait for their turn.
class TaskPool {
public:
    explicit TaskPool(std::size_t threads = 8);
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;
    // Leaves as leave() does.
    ~TaskPool();

    void start(std::function<void()> task, bool uses_data_folder);
    // Where a command's task and its continuations run.
    [[nodiscard]] asio::any_io_executor executor(bool uses_data_folder);
    // Lets every task already started run to its end (a save the page asked
    // for is not lost), then drops the continuations still waiting on
    // timers or sockets: closing the program does not sit out a wait.
    void leave();

private:
    std::mutex lock_;
    std::condition_variable all_ran_;
    std::size_t unfinished_tasks_ = 0;
    asio::thread_pool pool_;
    asio::strand<asio::thread_pool::executor_type> data_folder_;
};

}  // namespace tq
