#pragma once
// Which computer, and which running program on it, this is: enough for a
// record left in a shared file to say who made it, and for the same
// computer to tell later whether that program is still running.
//
// The computer is its host name and its machine id (/etc/machine-id, or
// /var/lib/dbus/machine-id). It is known again by its machine id: renamed,
// it is the same computer; two computers of one name are two. Only where
// neither has a machine id does the name tell them apart.
// A program is its process id and its start time (clock ticks since the
// computer's boot), with the boot's id (/proc/sys/kernel/random/boot_id):
// a process id alone is given again to other programs.

#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

struct ComputerIdentity {
    QString hostName;
    QString machineId;
};

struct ProcessIdentity {
    ComputerIdentity computer;
    QString bootId;
    std::int64_t processId = 0;
    std::int64_t startTime = 0;
};

// This program's identity (read once).
ProcessIdentity currentProcess();

// Whether `other` names this computer.
bool isThisComputer(const ComputerIdentity& other);

// Whether the program `other` of this computer is still running: false
// once it ended, or when the computer has started again since. Meaningless
// (false) for another computer.
bool isRunning(const ProcessIdentity& other);

// Makes this program stand for a program of another computer (tests of
// several computers run on one); nullopt gives back the real one.
void setComputerIdentityForTesting(std::optional<ComputerIdentity> identity);

} // namespace platform
