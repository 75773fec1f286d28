#pragma once
// The progress window of the remittance of every run of a contract (long on
// a large firm). A step opens the window, or moves it on; it is closed
// before any box the remittance shows meanwhile (a box comes first and
// alone, never behind or under the window), when its work ends and on every
// way out. A later step opens it again.

#include <QString>

#include <cstdint>
#include <memory>

namespace platform {
class PromptService;
}

namespace invoices::Recibos {

class ProgresoRemesa {
public:
    // Shows nothing when `visible` is false (a run's remittance is short).
    explicit ProgresoRemesa(bool visible);
    ~ProgresoRemesa();
    ProgresoRemesa(const ProgresoRemesa&) = delete;
    ProgresoRemesa& operator=(const ProgresoRemesa&) = delete;

    void paso(std::int32_t porcentaje, const QString& mensaje);
    void cierra();

private:
    class CierraAntesDeAvisar;

    bool visible_;
    bool abierta_ = false;
    std::shared_ptr<CierraAntesDeAvisar> avisos_;
};

} // namespace invoices::Recibos
