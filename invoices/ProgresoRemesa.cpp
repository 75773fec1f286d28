#include "invoices/ProgresoRemesa.h"

#include "app/LibraryObjects.h"

#include "platform/Prompts.h"

#include <utility>

namespace invoices::Recibos {

// The prompt service while the window is open: every prompt closes the
// window (which puts the service before back) and then goes to that service.
class ProgresoRemesa::CierraAntesDeAvisar : public platform::PromptService {
public:
    explicit CierraAntesDeAvisar(ProgresoRemesa& progreso) : progreso_(progreso) {}

    std::shared_ptr<platform::PromptService> anterior;

    int messageBox(const platform::MessageBoxRequest& request) override { return previo().messageBox(request); }
    QString inputBox(const platform::InputBoxRequest& request) override { return previo().inputBox(request); }
    QString openFile(const platform::FileDialogRequest& request) override { return previo().openFile(request); }
    QString saveFile(const platform::FileDialogRequest& request) override { return previo().saveFile(request); }
    QString browseForFolder(const platform::FolderRequest& request) override
    {
        return previo().browseForFolder(request);
    }
    void beep() override { previo().beep(); }

private:
    platform::PromptService& previo()
    {
        progreso_.cierra();
        return platform::prompts();
    }

    ProgresoRemesa& progreso_;
};

ProgresoRemesa::ProgresoRemesa(bool visible) : visible_(visible) {}

ProgresoRemesa::~ProgresoRemesa()
{
    try {
        cierra();
    } catch (...) {
        // A destructor must not throw; the window is only a display.
    }
}

void ProgresoRemesa::paso(std::int32_t porcentaje, const QString& mensaje)
{
    if (!visible_)
        return;
    tarvolib::clsFGen& fgen = app::Objetos::clsFGen();
    if (!abierta_) {
        // As the generation's window: dark green text, RGB(0, 90, 0).
        fgen.BarraProgresoInicia(QStringLiteral("Generando Remesa..."), QString(), false, 400, -1, -1, -1, 90 * 256);
        abierta_ = true;
        if (!avisos_)
            avisos_ = std::make_shared<CierraAntesDeAvisar>(*this);
        avisos_->anterior = platform::setPrompts(avisos_);
    }
    fgen.BarraProgresoActualiza(porcentaje, mensaje);
}

void ProgresoRemesa::cierra()
{
    if (!abierta_)
        return;
    abierta_ = false;
    platform::setPrompts(std::exchange(avisos_->anterior, nullptr));
    app::Objetos::clsFGen().BarraProgresoFinaliza();
}

} // namespace invoices::Recibos
