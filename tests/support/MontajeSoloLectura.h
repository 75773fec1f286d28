#pragma once
// A folder seen as a write-protected stick or a share mounted read-only
// shows it: a child process gets a mount namespace of its own (its mounts
// kept private), binds the folder onto itself there and mounts it again
// read-only; the rest of the system sees the folder as before. The child
// runs `trabajo` with a clerk who answers every box (Yes to nothing, OK to
// the rest) and hands back the boxes it was shown, in order, each as
// caja(flags, text), and the lines `trabajo` returned (what it saw there). nullopt, having said why on stderr, when such a mount cannot be
// made here (no right to mount, a chroot whose root is no mount point): the
// caller leaves the case out rather than failing it.
//
// No connection of the test's may be open across the fork: the child opens
// its own.

#include "platform/Prompts.h"
#include "platform/ScriptedPromptService.h"
#include "tests/support/Tuberias.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

struct VistoEnSoloLectura {
    QStringList cajas;
    QStringList dicho;
};

inline QString caja(int flags, const QString& texto) { return QString::number(flags) + QStringLiteral(": ") + texto; }

inline std::optional<VistoEnSoloLectura> enSoloLectura(const QString& carpeta,
                                                       const std::function<QStringList()>& trabajo)
{
    class Oficinista : public platform::ScriptedPromptService {
    public:
        QStringList vistas;
        int messageBox(const platform::MessageBoxRequest& request) override
        {
            vistas << caja(request.flags, request.text);
            return (request.flags & 7) == platform::mb::YesNo ? platform::mb::No : platform::mb::OK;
        }
    };
    int tubo[2];
    if (pipe(tubo) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::nullopt;
    }
    const QByteArray ruta = QFile::encodeName(carpeta);
    const pid_t hijo = fork();
    if (hijo == 0) {
        close(tubo[0]);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount(ruta.constData(), ruta.constData(), nullptr, MS_BIND, nullptr) != 0
            || mount(nullptr, ruta.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(5);
        auto oficinista = std::make_shared<Oficinista>();
        platform::setPrompts(oficinista);
        const QStringList dicho = trabajo();
        QByteArray datos;
        QDataStream salida(&datos, QIODevice::WriteOnly);
        salida << oficinista->vistas << dicho;
        _exit(escribeTodo(tubo[1], datos) ? 0 : 3);
    }
    close(tubo[1]);
    const QByteArray datos = leeHastaElFinal(tubo[0]);
    close(tubo[0]);
    int status = 0;
    waitpid(hijo, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 5) {
        std::cerr << "[ OMITIDO  ] a folder mounted read-only: no mount namespace can be made here\n";
        return std::nullopt;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    VistoEnSoloLectura visto;
    QDataStream entrada(datos);
    entrada >> visto.cajas >> visto.dicho;
    return visto;
}

} // namespace testsupport
