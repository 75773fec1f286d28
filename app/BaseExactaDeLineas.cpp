#include "app/BaseExactaDeLineas.h"

#include "platform/ExactDecimal.h"
#include "platform/LineAmounts.h"
#include "platform/VbError.h"

#include <cmath>
#include <optional>

namespace app {

namespace {

using platform::ExactDecimal;
using platform::VarType;
using platform::Variant;

// A number as the money functions read it: at its shortest decimal form; a
// text that holds one counts.
std::optional<ExactDecimal> numero(const Variant& v)
{
    double d = 0;
    switch (v.type()) {
    case VarType::Integer: d = v.integerValue(); break;
    case VarType::Long: d = v.longValue(); break;
    case VarType::Double: d = v.doubleValue(); break;
    case VarType::String: {
        bool ok = false;
        d = v.stringValue().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default: return std::nullopt;
    }
    if (!std::isfinite(d))
        return std::nullopt;
    return ExactDecimal::fromDouble(d);
}

bool marca(const Variant& v)
{
    if (v.type() == VarType::Boolean)
        return v.boolValue();
    const auto n = numero(v);
    return n && !n->isZero();
}

Variant baseDe(const std::vector<std::vector<Variant>>& lineas)
{
    std::vector<platform::PricedLine> precios;
    precios.reserve(lineas.size());
    for (const std::vector<Variant>& l : lineas) {
        const bool exento = marca(l[3]);
        const bool incluido = marca(l[4]);
        const auto precio = numero(l[0]);
        const auto unidades = numero(l[1]);
        const auto tipo = numero(l[2]);
        // The base of a line whose VAT is added needs no rate.
        if (!precio || !unidades || (!tipo && !exento && incluido))
            return Variant::null();
        precios.push_back({*precio, *unidades, tipo.value_or(ExactDecimal()), exento, incluido});
    }
    try {
        const ExactDecimal base = platform::exactBase(precios);
        if (!platform::withinMoneyLimit(base))
            return Variant::null();
        return Variant(base.toDouble());
    } catch (const platform::VbError&) {
        return Variant::null(); // a division by zero (-100 % with VAT included) or an overflow
    }
}

} // namespace

platform::db::HierarchyAggregate baseExactaDeLineas(const QString& nombre, const QStringList& columnas)
{
    return {nombre, platform::db::AggregateFunction::Sum, QString(), columnas, &baseDe};
}

} // namespace app
