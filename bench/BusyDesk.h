#pragma once
// Another desk writing while a benchmark measures: a program connection of
// its own, on a thread of its own.

#include "platform/VbError.h"
#include "platform/db/Connection.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace benchsupport {

// Another desk that saves a service user's address every `periodMs`
// through a program connection of its own (on a thread of its own, waiting
// for another connection's lock as the program does), from its start to
// its end: how many saves, how many the lock refused and the longest a save
// took.
class BusyDesk {
public:
    BusyDesk(const QString& connection, int users, int periodMs)
        : thread_([this, connection, users, periodMs] { run(connection, users, periodMs); })
    {
        std::unique_lock<std::mutex> guard(mutex_);
        changed_.wait(guard, [this] { return open_; });
    }
    ~BusyDesk() { stop(); }
    void stop()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    int saves = 0;
    int refused = 0;
    double longestMs = 0;

private:
    void run(const QString& connection, int users, int periodMs)
    {
        platform::db::Connection desk(connection);
        desk.Open();
        std::unique_lock<std::mutex> guard(mutex_);
        open_ = true;
        changed_.notify_all();
        for (int k = 0; !changed_.wait_for(guard, std::chrono::milliseconds(periodMs), [this] { return stop_; }); ++k) {
            guard.unlock();
            const auto start = std::chrono::steady_clock::now();
            bool locked = false;
            try {
                desk.executeAction(QStringLiteral("UPDATE USUARIOS SET DOMICILIO_USU = 'CALLE MAYOR, %1' WHERE COD_EMPRESA "
                                                  "= 'E01' AND COD_CTO = 'C0001' AND COD_USU = %2")
                                       .arg(k % 90 + 2)
                                       .arg(10001 + (k * 7919) % users));
            } catch (const platform::VbError&) {
                locked = true;
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            guard.lock();
            ++saves;
            refused += locked ? 1 : 0;
            longestMs = std::max(longestMs, ms);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace benchsupport
