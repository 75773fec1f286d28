#pragma once
// A desk's boxes in a remittance, answered by script: `alPreguntar` runs
// once, as the update question comes up (another desk may act there).

#include "tests/support/GeneraRemesaPrueba.h"

#include "platform/ScriptedPromptService.h"

#include <functional>
#include <utility>

namespace generaremesa {

class PreguntasPuestoA : public platform::ScriptedPromptService {
public:
    std::function<void()> alPreguntar;

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        if (request.text == kUpdateQuestion && alPreguntar)
            std::exchange(alPreguntar, nullptr)();
        return ScriptedPromptService::messageBox(request);
    }
};

} // namespace generaremesa
