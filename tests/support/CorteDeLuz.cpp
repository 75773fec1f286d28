/*
 * Replays disk operations to know what a power cut may leave. File bytes live in contenidos_, each
 * with the bytes as written and as of their last file sync; entradas_ maps the current names to
 * those contents and entradasFirmes_ the names as of each folder's last sync. aplica moves one or
 * both sides per operation, firme() reads synced names with synced bytes and completo() current
 * names with written bytes. Contents are never removed, so a synced name still finds its bytes
 * after the file is renamed or deleted.
 */
#include "tests/support/CorteDeLuz.h"

#include <QFileInfo>

namespace testsupport {

// Initial files count as already on the disk: written and synced bytes are equal and both name
// maps hold every path.
CorteDeLuz::CorteDeLuz(const std::map<QString, QByteArray>& inicial)
{
    for (const auto& [ruta, bytes] : inicial) {
        contenidos_.push_back({bytes, bytes});
        entradas_[ruta] = contenidos_.size() - 1;
    }
    entradasFirmes_ = entradas_;
}

void CorteDeLuz::aplica(const OperacionDisco& op)
{
    using T = OperacionDisco::Tipo;
    const auto entrada = entradas_.find(op.ruta);
    switch (op.tipo) {
    // A new, empty content; if the path already had an entry it now points here, while a synced
    // entry keeps the old content.
    case T::Crea:
        contenidos_.push_back({});
        entradas_[op.ruta] = contenidos_.size() - 1;
        return;
    // Writing past the end pads with zero bytes first: 3 bytes, a write of 2 at offset 5 gives fin
    // 7, four zeros appended, then bytes 5 and 6 replaced. Operations on a path with no entry are
    // ignored.
    case T::Escribe:
        if (entrada != entradas_.end()) {
            QByteArray& vivo = contenidos_[entrada->second].vivo;
            const qsizetype fin = op.desde + op.datos.size();
            if (vivo.size() < fin)
                vivo.append(QByteArray(fin - vivo.size(), '\0'));
            vivo.replace(op.desde, op.datos.size(), op.datos);
        }
        return;
    // Sets the length to op.desde, cutting or padding with zeros.
    case T::Trunca:
        if (entrada != entradas_.end()) {
            QByteArray& vivo = contenidos_[entrada->second].vivo;
            if (vivo.size() > op.desde)
                vivo.truncate(op.desde);
            else
                vivo.append(QByteArray(op.desde - vivo.size(), '\0'));
        }
        return;
    // Only the bytes become firm; a new name still needs its folder synced to appear in firme().
    case T::Sincroniza:
        if (entrada != entradas_.end())
            contenidos_[entrada->second].firme = contenidos_[entrada->second].vivo;
        return;
    // A folder sync makes its entries firm as they stand now: synced names in that folder are
    // dropped, then every current one in it copied, so deletes, creates and renames there all take
    // effect. op.ruta must match QFileInfo::absolutePath of the files.
    case T::SincronizaCarpeta: {
        const auto enLaCarpeta = [&](const QString& ruta) { return QFileInfo(ruta).absolutePath() == op.ruta; };
        std::erase_if(entradasFirmes_, [&](const auto& e) { return enLaCarpeta(e.first); });
        for (const auto& e : entradas_)
            if (enLaCarpeta(e.first))
                entradasFirmes_.insert(e);
        return;
    }
    // The name moves to the same content index, so the bytes, written and synced, follow it; an
    // entry already at the destination is replaced.
    case T::Renombra:
        if (entrada != entradas_.end()) {
            const std::size_t contenido = entrada->second;
            entradas_.erase(entrada);
            entradas_[op.destino] = contenido;
        }
        return;
    case T::Borra:
        if (entrada != entradas_.end())
            entradas_.erase(entrada);
        return;
    }
}

// A synced name whose file was never synced shows empty bytes, those of its creation.
std::map<QString, QByteArray> CorteDeLuz::firme() const
{
    std::map<QString, QByteArray> ficheros;
    for (const auto& [ruta, contenido] : entradasFirmes_)
        ficheros[ruta] = contenidos_[contenido].firme;
    return ficheros;
}

std::map<QString, QByteArray> CorteDeLuz::completo() const
{
    std::map<QString, QByteArray> ficheros;
    for (const auto& [ruta, contenido] : entradas_)
        ficheros[ruta] = contenidos_[contenido].vivo;
    return ficheros;
}

} // namespace testsupport
