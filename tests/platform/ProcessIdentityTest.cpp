#include "platform/ProcessIdentity.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using platform::ProcessIdentity;

namespace {

// A child that waits until killed; its identity as it sees it.
struct Hijo {
    pid_t pid = -1;
    ProcessIdentity identidad;
};

Hijo arrancaHijo()
{
    int tubo[2];
    EXPECT_EQ(pipe(tubo), 0);
    Hijo hijo;
    hijo.pid = fork();
    if (hijo.pid == 0) {
        const ProcessIdentity yo = platform::currentProcess();
        const std::int64_t datos[2] = {yo.processId, yo.startTime};
        if (write(tubo[1], datos, sizeof datos) != sizeof datos)
            _exit(2);
        for (;;)
            pause();
    }
    close(tubo[1]);
    std::int64_t datos[2] = {};
    EXPECT_EQ(read(tubo[0], datos, sizeof datos), static_cast<ssize_t>(sizeof datos));
    close(tubo[0]);
    hijo.identidad = platform::currentProcess();
    hijo.identidad.processId = datos[0];
    hijo.identidad.startTime = datos[1];
    return hijo;
}

TEST(ProcessIdentity, ThisProgramIsRunningOnThisComputer)
{
    const ProcessIdentity yo = platform::currentProcess();
    EXPECT_EQ(yo.processId, getpid());
    EXPECT_GT(yo.startTime, 0);
    EXPECT_FALSE(yo.computer.hostName.isEmpty());
    EXPECT_FALSE(yo.bootId.isEmpty());
    EXPECT_TRUE(platform::isThisComputer(yo.computer));
    EXPECT_TRUE(platform::isRunning(yo));
}

// Another program of this computer: running until it ends (a zombie not yet
// reaped has ended too); its process id given to a later program, or the
// computer started again, is not it.
TEST(ProcessIdentity, AnotherProgramIsRunningUntilItEnds)
{
    Hijo hijo = arrancaHijo();
    ASSERT_GT(hijo.pid, 0);
    EXPECT_NE(hijo.identidad.processId, getpid());
    EXPECT_GE(hijo.identidad.startTime, platform::currentProcess().startTime);
    EXPECT_TRUE(platform::isRunning(hijo.identidad));

    ProcessIdentity otroInicio = hijo.identidad;
    otroInicio.startTime += 1;
    EXPECT_FALSE(platform::isRunning(otroInicio)) << "the id given again";
    ProcessIdentity otroArranque = hijo.identidad;
    otroArranque.bootId = QStringLiteral("00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(platform::isRunning(otroArranque)) << "a boot before this one";

    kill(hijo.pid, SIGKILL);
    // Dead, not yet reaped.
    for (int i = 0; i < 200 && platform::isRunning(hijo.identidad); ++i)
        usleep(5000);
    EXPECT_FALSE(platform::isRunning(hijo.identidad));
    waitpid(hijo.pid, nullptr, 0);
    EXPECT_FALSE(platform::isRunning(hijo.identidad));
}

// A computer is known by its machine id: renamed, it is this one (and its
// programs are judged running as before); of this computer's name but
// another machine id, it is another, and none of its programs is judged
// running from here. Only without machine ids does the name decide. A
// program that stands for another computer sees this one as another.
TEST(ProcessIdentity, AComputerIsKnownByItsMachineId)
{
    const ProcessIdentity yo = platform::currentProcess();
    ProcessIdentity otro = yo;
    otro.computer.machineId = QStringLiteral("0123456789abcdef0123456789abcdef");
    EXPECT_FALSE(platform::isThisComputer(otro.computer));
    EXPECT_FALSE(platform::isRunning(otro));

    // This program, its computer renamed since: still running.
    platform::setComputerIdentityForTesting(platform::ComputerIdentity{QStringLiteral("vm"), QStringLiteral("m1")});
    ProcessIdentity renombrado = platform::currentProcess();
    renombrado.computer.hostName = QStringLiteral("vm-nuevo");
    EXPECT_TRUE(platform::isRunning(renombrado));

    struct Case {
        const char* what;
        platform::ComputerIdentity aqui;
        platform::ComputerIdentity registro;
        bool mismo;
    } cases[] = {
        {"renamed", {"vm-nuevo", "m1"}, {"vm", "m1"}, true},
        {"one name, two machines", {"vm", "m2"}, {"vm", "m1"}, false},
        {"neither has a machine id, one name", {"vm", ""}, {"vm", ""}, true},
        {"neither has a machine id, two names", {"vm", ""}, {"pc", ""}, false},
        {"only the record has one", {"vm", ""}, {"vm", "m1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::setComputerIdentityForTesting(c.aqui);
        EXPECT_EQ(platform::isThisComputer(c.registro), c.mismo);
    }
    platform::setComputerIdentityForTesting(std::nullopt);

    platform::setComputerIdentityForTesting(platform::ComputerIdentity{QStringLiteral("PUESTO-2"), QStringLiteral("m2")});
    const ProcessIdentity fingido = platform::currentProcess();
    EXPECT_EQ(fingido.computer.hostName, QStringLiteral("PUESTO-2"));
    EXPECT_EQ(fingido.processId, getpid());
    EXPECT_FALSE(platform::isThisComputer(yo.computer));
    EXPECT_FALSE(platform::isRunning(yo));
    EXPECT_TRUE(platform::isRunning(fingido));
    platform::setComputerIdentityForTesting(std::nullopt);
    EXPECT_TRUE(platform::isRunning(yo));
}

} // namespace
