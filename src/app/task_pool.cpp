/*
 * Runs tasks on a thread pool, with data-folder tasks serialised through a single strand. A shared
 * counter guarded by lock_ tracks started tasks, so leave() can wait for all of them before
 * stopping the pool.
 */
#include "app/task_pool.hpp"

#include "core/pending_call.hpp"

#include <asio/post.hpp>

namespace tq {

TaskPool::TaskPool(std::size_t threads) : pool_(threads), data_folder_(asio::make_strand(pool_)) {}

TaskPool::~TaskPool() { leave(); }

void TaskPool::start(std::function<void()> task, bool uses_data_folder) {
    {
        std::lock_guard guard(lock_);
        // Counted before posting, so a leave() that runs in between still waits for this task.
        ++unfinished_tasks_;
    }
    asio::post(executor(uses_data_folder), [this, task = std::move(task)] {
        run_guarded(task);
        std::lock_guard guard(lock_);
        if (--unfinished_tasks_ == 0) all_ran_.notify_all();
    });
}

asio::any_io_executor TaskPool::executor(bool uses_data_folder) {
    if (uses_data_folder) return data_folder_;
    return pool_.get_executor();
}

void TaskPool::leave() {
    {
        std::unique_lock guard(lock_);
        // Waits until every started task has finished. Only after that does stopping the pool drop
        // the continuations that are still waiting.
        all_ran_.wait(guard, [this] { return unfinished_tasks_ == 0; });
    }
    pool_.stop();
    pool_.join();
}

}  // namespace tq
