#pragma once
// Another desk as a process of its own: forked before this desk opens the
// database again, it waits until woken, then acts once on a connection of
// its own (waiting for a lock up to 2 s: a desk kept waiting would soon be
// refused) and says whether its action went in.

#include "app/DataEnv.h"
#include "tests/support/DatabaseFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class OtroPuesto {
public:
    // `accion` runs in the process forked here, on db.connection() opened
    // there. TARVO and db.connection() are closed across the fork;
    // db.connection() is opened again here.
    OtroPuesto(DatabaseFixture& db, const std::function<void()>& accion)
    {
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        db.connection().Close();
        int adelante[2];
        int hecho[2];
        if (pipe(adelante) != 0 || pipe(hecho) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        hijo_ = fork();
        if (hijo_ == 0) {
            close(adelante[1]);
            close(hecho[0]);
            char g = 0;
            if (read(adelante[0], &g, 1) != 1)
                _exit(0); // never woken
            char dentro = '1';
            try {
                db.connection().Open();
                db.connection().database().setBusyTimeout(2000);
                accion();
            } catch (...) {
                dentro = '0';
            }
            _exit(write(hecho[1], &dentro, 1) == 1 ? 0 : 3);
        }
        close(adelante[0]);
        close(hecho[1]);
        adelante_ = adelante[1];
        hecho_ = hecho[0];
        if (hijo_ < 0)
            ADD_FAILURE() << "no fork";
        db.connection().Open();
    }
    ~OtroPuesto() { termina(); }
    OtroPuesto(const OtroPuesto&) = delete;
    OtroPuesto& operator=(const OtroPuesto&) = delete;

    // Wakes it, the first time only, and waits until it has acted.
    void actua()
    {
        if (dentro_ != '-' || hijo_ <= 0)
            return;
        dentro_ = '?';
        if (write(adelante_, "g", 1) != 1 || read(hecho_, &dentro_, 1) != 1)
            ADD_FAILURE() << "the other desk did not answer";
    }

    // Lets it go and checks that it ended well: '1' when its action went
    // in, '0' when it was refused, '-' when it was never woken.
    char termina()
    {
        if (hijo_ > 0) {
            close(adelante_);
            close(hecho_);
            int status = 0;
            waitpid(hijo_, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other desk ended with status " << status;
            hijo_ = -1;
        }
        return dentro_;
    }

private:
    pid_t hijo_ = -1;
    int adelante_ = -1;
    int hecho_ = -1;
    char dentro_ = '-';
};

} // namespace testsupport
