#include "regista/HostContract.h"

#include "platform/VbError.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <array>
#include <vector>

namespace regista {

namespace {

[[noreturn]] void noMember()
{
    throw platform::VbError(platform::vberr::ObjectDoesNotSupportMember);
}

void requireObject(const QObject* object)
{
    if (!object)
        throw platform::VbError(platform::vberr::ObjectVariableNotSet);
}

// The method named `name` that takes `count` arguments; -1 when none.
int methodIndex(const QMetaObject& meta, const QByteArray& name, int count)
{
    for (int i = meta.methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta.method(i);
        if (method.name() == name && method.parameterCount() == count
            && (method.methodType() == QMetaMethod::Method || method.methodType() == QMetaMethod::Slot))
            return i;
    }
    return -1;
}

} // namespace

QByteArray metaName(const QString& memberName)
{
    QString ascii = memberName;
    ascii.replace(QChar(0x00F1), QLatin1Char('n'));
    ascii.replace(QChar(0x00D1), QLatin1Char('N'));
    return ascii.toLatin1();
}

void callHostProcedure(QObject* window, const QString& member)
{
    requireObject(window);
    const QByteArray name = metaName(member);
    if (methodIndex(*window->metaObject(), name, 0) < 0)
        noMember();
    if (!QMetaObject::invokeMethod(window, name.constData(), Qt::DirectConnection))
        noMember();
}

bool callHostFunction(QObject* window, const QString& member)
{
    requireObject(window);
    const QByteArray name = metaName(member);
    const int index = methodIndex(*window->metaObject(), name, 0);
    if (index < 0)
        noMember();
    const QMetaMethod method = window->metaObject()->method(index);
    if (method.returnMetaType() == QMetaType::fromType<bool>()) {
        bool result = false;
        if (!method.invoke(window, Qt::DirectConnection, Q_RETURN_ARG(bool, result)))
            noMember();
        return result;
    }
    if (method.returnMetaType() == QMetaType::fromType<void>())
        noMember();
    // Another result type: read it as the run time would convert it.
    QVariant result(method.returnMetaType(), nullptr);
    if (!method.invoke(window, Qt::DirectConnection,
                       QGenericReturnArgument(method.typeName(), result.data())))
        noMember();
    if (!result.canConvert<bool>())
        throw platform::VbError(platform::vberr::TypeMismatch);
    return result.toBool();
}

void setWindowMember(QObject* window, const QString& member, const QVariant& value)
{
    requireObject(window);
    setMember(*window, member, value);
}

QVariant getMember(const QObject& object, const QString& member)
{
    const QByteArray name = metaName(member);
    const int index = object.metaObject()->indexOfProperty(name.constData());
    if (index < 0)
        noMember();
    return object.metaObject()->property(index).read(&object);
}

void setMember(QObject& object, const QString& member, const QVariant& value)
{
    const QByteArray name = metaName(member);
    const int index = object.metaObject()->indexOfProperty(name.constData());
    if (index < 0)
        noMember();
    const QMetaProperty property = object.metaObject()->property(index);
    if (!property.isWritable())
        noMember();
    QVariant converted = value;
    if (converted.metaType() != property.metaType() && !converted.convert(property.metaType()))
        throw platform::VbError(platform::vberr::TypeMismatch);
    if (!property.write(&object, converted))
        throw platform::VbError(platform::vberr::TypeMismatch);
}

QVariant invokeMember(QObject& object, const QString& member, const QVariantList& arguments)
{
    if (arguments.size() > 4)
        throw platform::VbError(platform::vberr::InvalidProcedureCall);
    const QByteArray name = metaName(member);
    const int index = methodIndex(*object.metaObject(), name, static_cast<int>(arguments.size()));
    if (index < 0)
        noMember();
    const QMetaMethod method = object.metaObject()->method(index);

    std::vector<QVariant> values;
    values.reserve(static_cast<std::size_t>(arguments.size()));
    for (int i = 0; i < arguments.size(); ++i) {
        QVariant v = arguments[i];
        const QMetaType type = method.parameterMetaType(i);
        if (v.metaType() != type && !v.convert(type))
            throw platform::VbError(platform::vberr::TypeMismatch);
        values.push_back(v);
    }
    std::array<QGenericArgument, 4> args;
    for (std::size_t i = 0; i < values.size(); ++i)
        args[i] = QGenericArgument(values[i].typeName(), values[i].constData());

    QVariant result;
    QGenericReturnArgument ret;
    if (method.returnMetaType() != QMetaType::fromType<void>() && method.returnMetaType().isValid()) {
        result = QVariant(method.returnMetaType(), nullptr);
        ret = QGenericReturnArgument(method.typeName(), result.data());
    }
    if (!method.invoke(&object, Qt::DirectConnection, ret, args[0], args[1], args[2], args[3]))
        noMember();
    return result;
}

} // namespace regista
