/*
 * Builds a person picker from its configuration. The constructor adds the key, surname, name and
 * optional state filters, the grid columns, and a footer label bound to the primary recordset's
 * key field. Loading clears the answer, then loads the rows of consulta() for CodEmpresa and
 * CodContrato. OK's choice hands the label's caption to setAnswer, and clearContext empties the
 * company and contract.
 */
#include "forms/ConsultaPersonas.h"
#include "forms/ConsultaSeleccionPersonas.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/FGenerales.h"
#include "forms/ConsultasSelector.h"
#include "forms/Libreria.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundLabel.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"

#include <QHBoxLayout>
#include <QLabel>

namespace forms {

namespace {

const QString kAll = QStringLiteral("T");

} // namespace

ConsultaPersonas::ConsultaPersonas(ConsultaPersonasConfig config, QWidget* parent)
    : PickerWindow(config.name, config.caption, parent), config_(std::move(config))
{
    const QString& s = config_.suffix;
    const bool digitsOnly = config_.digitsOnly;
    keyBox_ = addTextFilter(config_.keyBox, config_.keyLabel, config_.keyField, config_.keyLength,
                            [digitsOnly](int& keyAscii) {
                                // Without digitsOnly the key is passed to Convierte_May and
                                // otherwise let through.
                                if (!digitsOnly) {
                                    forms::fgen().Convierte_May(keyAscii);
                                    return;
                                }
                                // With digitsOnly only backspace (8) and '0' to '9' pass; any
                                // other key becomes 0 and is dropped.
                                if (keyAscii != 8 && (keyAscii < '0' || keyAscii > '9'))
                                    keyAscii = 0;
                            });
    // Filter columns take the configured suffix, e.g. "APELLIDO1" + "_USU" gives APELLIDO1_USU.
    txtApellido1_ = addTextFilter(QStringLiteral("txtApellido1"), QStringLiteral("1º Apellido"),
                                  QStringLiteral("APELLIDO1") + s, 0, app::FGenerales::MayusculasApellidos);
    txtApellido2_ = addTextFilter(QStringLiteral("txtApellido2"), QStringLiteral("2º Apellido"),
                                  QStringLiteral("APELLIDO2") + s, 0, app::FGenerales::MayusculasApellidos);
    txtNombre_ = addTextFilter(QStringLiteral("txtNombre"), QStringLiteral("Nombre"), QStringLiteral("NOMBRE") + s, 0,
                               app::FGenerales::MayusculasNombre);
    // The state filter exists only with withState; otherwise cmb2Estado_ stays null, which
    // formLoad checks.
    if (config_.withState) {
        cmb2Estado_ = addChoiceFilter(QStringLiteral("cmb2Estado"), QStringLiteral("Estado"), QStringLiteral("ESTADO"),
                                      {{kAll, QStringLiteral("<TODOS>")},
                                       {QStringLiteral("A"), QStringLiteral("ALTA")},
                                       {QStringLiteral("B"), QStringLiteral("BAJA")}},
                                      kAll);
    }
    setStartingFocus(txtApellido1_);

    // Grid columns come in the order key, first surname, second surname, name, then state for
    // users, with the given widths.
    addColumn(config_.keyField, config_.keyCaption, 1100);
    addColumn(QStringLiteral("APELLIDO1") + s, QStringLiteral("1º Apellido"), 2000);
    addColumn(QStringLiteral("APELLIDO2") + s, QStringLiteral("2º Apellido"), 2000);
    addColumn(QStringLiteral("NOMBRE") + s, QStringLiteral("Nombre"), 2000);
    if (config_.withState)
        addColumn(QStringLiteral("ESTADO"), QStringLiteral("Estado"), 900);

    selected_ = new platform::controls::BoundLabel(QString(), this);
    selected_->setObjectName(config_.selectedLabel);
    selected_->setMinimumWidth(80);
    // Bound to keyField of DatPrimaryRs, so its caption is the key of the current row: choose
    // hands back this value and mayChoose tests it.
    selected_->setDataSource(&DatPrimaryRs());
    selected_->setDataField(config_.keyField);
    footer()->addWidget(new QLabel(config_.selectedCaption, this));
    footer()->addWidget(selected_);
}

QString ConsultaPersonas::consulta() const
{
    // CodEmpresa and CodContrato go into the query as they stand, so they must be set before
    // formLoad.
    return consultaSeleccionPersonas({config_.table, config_.suffix, config_.keyField, config_.withState}, CodEmpresa,
                                     CodContrato);
}

void ConsultaPersonas::formLoad()
{
    // Clears the answer before any rows load, so a window closed without OK hands back nothing.
    config_.clearAnswer();
    const bool loaded =
        platform::guarded(closing(QStringLiteral("Form_Load")), app::appTitle(), [this] { loadRows(consulta()); });
    // The state combo is reset to all states only when the rows loaded without error.
    if (loaded && cmb2Estado_)
        chooseFilter(*cmb2Estado_, kAll);
}

QString ConsultaPersonas::baseFilter() const
{
    return forms::consultasSelector::filtroEmpresa(CodEmpresa);
}

bool ConsultaPersonas::mayChoose()
{
    // No configured message always allows the choice. With a message and an empty key caption, the
    // message is shown and the window stays open.
    if (config_.emptyMessage.isEmpty() || !selected_->Caption().isEmpty())
        return true;
    platform::MsgBox(config_.emptyMessage, platform::mb::Exclamation, app::appTitle());
    return false;
}

void ConsultaPersonas::choose()
{
    config_.setAnswer(selected_->Caption());
}

void ConsultaPersonas::clearContext()
{
    // Empties the company and contract, so the next use must set them again.
    CodEmpresa.clear();
    CodContrato.clear();
}

} // namespace forms
