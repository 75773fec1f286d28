#include "platform/VbError.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(VbError, RunTimeErrorsCarryTheRunTimeText)
{
    struct Case {
        std::int32_t number;
        const char* text;
    };
    const Case cases[] = {
        {vberr::OutOfMemory, "Memoria insuficiente"},
        {vberr::BadFileNameOrNumber, "Nombre o número de archivo incorrecto"},
        {vberr::DeviceIOError, "Error de E/S de dispositivo"},
        {vberr::FileAlreadyExists, "Ya existe el archivo"},
        {vberr::PermissionDenied, "Permiso denegado"},
        {vberr::PathFileAccessError, "Error de acceso a la ruta o el archivo"},
        {vberr::ObjectVariableNotSet, "Variable de objeto o bloque With no establecido"},
        {vberr::InvalidPropertyValue, "El valor de la propiedad no es válido"},
        {vberr::InvalidPropertyArrayIndex, "Índice de matriz de propiedades no válido"},
        {vberr::ObjectRequired, "Se requiere un objeto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const VbError error(c.number);
        EXPECT_EQ(error.description(), QString::fromUtf8(c.text));
        EXPECT_STREQ(error.what(), c.text);
    }
}

TEST(VbError, RuntimeErrorAddsItsDetailAfterTheText)
{
    const VbError withDetail = runtimeError(vberr::ObjectRequired, QStringLiteral("frmMain"));
    EXPECT_EQ(withDetail.number(), vberr::ObjectRequired);
    EXPECT_EQ(withDetail.description(), QStringLiteral("Se requiere un objeto: frmMain"));
    EXPECT_EQ(runtimeError(vberr::ObjectRequired).description(), QStringLiteral("Se requiere un objeto"));
}
