#pragma once
// The program's connection on a fixture database, for test programs that link
// the program library: a fresh working state and data environment, with
// CadenaConexion and TARVO's connection string naming the fixture (TARVO
// itself stays closed until the code under test opens it).

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/db/Connection.h"
#include "tests/support/DatabaseFixture.h"

namespace testsupport {

inline void connectProgram(DatabaseFixture& db)
{
    app::Globales::ResetWorkingState();
    app::DataEnv::Reset();
    app::Globales::CadenaConexion = db.connectionString();
    app::DataEnv::TARVO().setConnectionString(db.connectionString());
}

// Closes what the test left open and forgets the working state.
inline void disconnectProgram()
{
    app::DataEnv::Reset();
    app::Globales::ResetWorkingState();
}

} // namespace testsupport
