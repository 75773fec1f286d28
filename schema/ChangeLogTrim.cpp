/*
 * Runs the change-log trim on a thread of its own, at most one per process, through one
 * function-local Trim. start launches a thread that waits the start delay, opens its own
 * connection and runs trimChangeLog. Its pauses wait on the same condition, so stop, or a start on
 * another path, ends it between batches. control_ makes start and stop take turns.
 */
#include "schema/ChangeLogTrim.h"

#include "schema/ChangeLog.h"

#include "platform/IgnoringErrors.h"
#include "platform/db/SqliteDatabase.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace schema::ChangeLogTrim {

namespace {

class Trim {
public:
    ~Trim() { stop(); }

    void start(const QString& path)
    {
        std::lock_guard<std::mutex> control(control_);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            // A live thread on the same path is left to go on. A finished one, or one on another
            // path, is stopped and joined first.
            if (thread_.joinable() && !ended_ && path == path_)
                return;
        }
        stopThread();
        std::lock_guard<std::mutex> guard(mutex_);
        path_ = path;
        stop_ = false;
        ended_ = false;
        // The delay is copied here, so setDelay only affects later starts.
        thread_ = std::thread([this, path, delay = delay_] { run(path, delay); });
    }

    void stop()
    {
        std::lock_guard<std::mutex> control(control_);
        stopThread();
    }

    bool running()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return thread_.joinable() && !ended_;
    }

    std::chrono::milliseconds setDelay(std::chrono::milliseconds delay)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        std::swap(delay_, delay);
        return delay;
    }

private:
    void stopThread()
    {
        std::thread ending;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
            // The thread is moved out under the lock and joined outside it, because run needs
            // mutex_ to wait and to set ended_. Joining while holding the lock would deadlock.
            ending = std::move(thread_);
        }
        changed_.notify_all();
        if (ending.joinable())
            ending.join();
    }

    // Waits `ms` unless stopped meanwhile; whether to go on.
    bool wait(std::chrono::milliseconds ms)
    {
        std::unique_lock<std::mutex> guard(mutex_);
        return !changed_.wait_for(guard, ms, [this] { return stop_; });
    }

    void run(const QString& path, std::chrono::milliseconds delay)
    {
        if (wait(delay)) {
            platform::ignoringErrors(platform::anyError, [&] {
                platform::db::SqliteDatabase db;
                db.open(path);
                trimChangeLog(db, [this](int pauseMs) { return wait(std::chrono::milliseconds(pauseMs)); });
            });
        }
        std::lock_guard<std::mutex> guard(mutex_);
        ended_ = true;
    }

    std::mutex control_; // start() and stop(), one at a time
    std::mutex mutex_;   // what follows, shared with the thread
    std::condition_variable changed_;
    std::thread thread_;
    QString path_;
    bool stop_ = false;
    bool ended_ = false;
    std::chrono::milliseconds delay_ = kStartDelay;
};

Trim& trim()
{
    static Trim instance;
    return instance;
}

} // namespace

void start(const QString& path)
{
    trim().start(path);
}

void stop()
{
    trim().stop();
}

bool running()
{
    return trim().running();
}

std::chrono::milliseconds setStartDelay(std::chrono::milliseconds delay)
{
    return trim().setDelay(delay);
}

} // namespace schema::ChangeLogTrim
