#pragma once
// Run-time error carrying a VB/ADO error number, so callers can branch on it.
//
// Numbers are the decimal values the run time reports: VB errors are small
// positive numbers, provider (HRESULT) errors are negative.

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace platform {

namespace vberr {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t InvalidProcedureCall = 5;
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t OutOfMemory = 7;
inline constexpr std::int32_t SubscriptOutOfRange = 9;
inline constexpr std::int32_t DivisionByZero = 11;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t BadFileNameOrNumber = 52;
inline constexpr std::int32_t FileNotFound = 53;
inline constexpr std::int32_t DeviceIOError = 57;
inline constexpr std::int32_t FileAlreadyExists = 58;
inline constexpr std::int32_t PermissionDenied = 70;
inline constexpr std::int32_t PathFileAccessError = 75;
inline constexpr std::int32_t PathNotFound = 76;
inline constexpr std::int32_t ObjectVariableNotSet = 91;
inline constexpr std::int32_t InvalidUseOfNull = 94;
inline constexpr std::int32_t ObjectUnloaded = 364;
inline constexpr std::int32_t InvalidPropertyValue = 380;
inline constexpr std::int32_t InvalidPropertyArrayIndex = 381;
inline constexpr std::int32_t ReadOnlyAtDesignTime = 383;
inline constexpr std::int32_t NonModalWhileModal = 401;
inline constexpr std::int32_t ObjectRequired = 424;
inline constexpr std::int32_t ObjectDoesNotSupportMember = 438;
inline constexpr std::int32_t InvalidPicture = 481;
inline constexpr std::int32_t PrinterError = 482;
inline constexpr std::int32_t NoCurrentRecord = 3021;
inline constexpr std::int32_t DialogCancelled = 32755;
inline constexpr std::int32_t ProviderUnspecified = -2147467259;     // &H80004005
inline constexpr std::int32_t ProviderAuthentication = -2147217843;  // &H80040E4D
inline constexpr std::int32_t ProviderMultipleStep = -2147217887;    // &H80040E21
inline constexpr std::int32_t ProviderDeletedRow = -2147217885;      // &H80040E23
inline constexpr std::int32_t ProviderRowChanged = -2147217864;      // &H80040E38
inline constexpr std::int32_t ProviderBadBookmark = -2147217906;     // &H80040E0E
inline constexpr std::int32_t ProviderCancelled = -2147217842;       // &H80040E4E
} // namespace vberr

// The run time's own Spanish description of a VB error number ("Desbordamiento"
// for 6); a generic text for numbers it does not know. The one place these
// texts are spelled.
QString vbErrorDescription(std::int32_t number);

class VbError : public std::runtime_error {
public:
    // An empty description takes the run time's text for the number.
    explicit VbError(std::int32_t number, const QString& description = {},
                     const QString& source = {});

    std::int32_t number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const QString& source() const noexcept { return source_; }
    // The data engine's own code for the failure (ADO's NativeError: the
    // SQLite extended result code); 0 when the engine gave none.
    int nativeError() const noexcept { return nativeError_; }
    void setNativeError(int code) noexcept { nativeError_ = code; }

private:
    std::int32_t number_;
    QString description_;
    QString source_;
    int nativeError_ = 0;
};

// The run-time error `number` with the run time's text, optionally followed by
// ": " + detail ("Se requiere un objeto: frmX").
VbError runtimeError(std::int32_t number, const QString& detail = {});

} // namespace platform
