#include "regista/RecordNavigator.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/StringFunctions.h"
#include "platform/Twips.h"
#include "regista/HostContract.h"
#include "regista/NavigatorPictures.h"

#include <QDebug>
#include <QEvent>
#include <QMouseEvent>

namespace regista {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::MsgBox;
using platform::Variant;
using platform::VbError;

namespace {

// Thrown by a step whose failure ended the action (its error handling ran).
struct ActionEnded {};

const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");

// Errors that the move-complete handler passes over without a box.
bool harmlessOnMove(std::int32_t number)
{
    switch (number) {
    case 2448:
    case 2455:
    case 2478:
    case platform::vberr::NoCurrentRecord:
    case 7951:
    case platform::vberr::ProviderDeletedRow:
        return true;
    default:
        return false;
    }
}

// Runs f; any failure is ignored.
template <class F>
void quietly(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

const std::array<const char*, kNavButtonCount> kButtonNames = {
    "cmdFirst", "cmdPrev", "cmdNext", "cmdLast", "CmdNew", "CmdUndo", "CmdSave", "CmdDel", "CmdBusq", "CmdPrint",
};

const std::array<QString, kNavButtonCount>& toolTips()
{
    static const std::array<QString, kNavButtonCount> tips = {
        QStringLiteral("Ir al primer registro"),
        QStringLiteral("Ir al registro anterior"),
        QStringLiteral("Ir al registro siguiente"),
        QStringLiteral("Ir al último registro"),
        QStringLiteral("Agregar registro"),
        QStringLiteral("Deshacer cambios en el registro"),
        QStringLiteral("Guardar cambios"),
        QStringLiteral("Eliminar el registro"),
        QStringLiteral("Buscar registro"),
        QStringLiteral("Imprimir registro"),
    };
    return tips;
}

NavigatorPolicy makeReg1Policy()
{
    NavigatorPolicy p;
    p.className = QStringLiteral("RegistaReg1");
    p.initialAppOrigen = QStringLiteral("RegistaReg1");
    p.labelName = QStringLiteral("lblCaption");
    p.geometry.width = 5295;
    p.geometry.height = 450;
    p.geometry.pictureHeight = 435;
    p.geometry.buttonSize = 360;
    p.geometry.buttonLeft = {30, 390, 750, 1110, 1545, 1980, 2400, 3825, 4365, 4785};
    p.geometry.labelLeft = 2805;
    p.geometry.labelTop = 90;
    p.geometry.labelWidth = 945;
    p.linkedFlagsDefault = false;
    p.hasConnection = true;
    p.takesRecordsetConnection = true;
    p.searchChecksLinkedFlags = true;
    p.printCallsHost = false;
    p.undoLikeTwin = false;
    p.undoSaveEnabledWhenEmpty = false;
    p.addRecordHint = QStringLiteral("Pulse sobre el botón \"Añadir registro\" si desea añadir un registro nuevo.");
    p.deleteErrorTitle = QStringLiteral("Error al Eliminar");
    p.nextCancelledSilent = true;
    p.searchErrorFlags = mb::OKOnly;
    p.searchErrorFinalPoint = false;
    p.controlesNavReportsDeletedRow = false;
    p.dirtyErrorAsNumberBox = false;
    p.moveCompleteErrorAsReport = false;
    return p;
}

NavigatorPolicy makeRegPolicy()
{
    NavigatorPolicy p;
    p.className = QStringLiteral("RegistaReg");
    p.initialAppOrigen = QStringLiteral("Información");
    p.labelName = QStringLiteral("LblCaption");
    p.geometry.width = 6270;
    p.geometry.height = 600;
    p.geometry.pictureHeight = 540;
    p.geometry.buttonSize = 460;
    p.geometry.buttonLeft = {30, 510, 990, 1470, 1995, 2520, 3045, 4590, 5160, 5685};
    p.geometry.labelLeft = 3540;
    p.geometry.labelTop = 120;
    p.geometry.labelWidth = 1005;
    p.linkedFlagsDefault = true;
    p.hasConnection = false;
    p.takesRecordsetConnection = false;
    p.searchChecksLinkedFlags = false;
    p.printCallsHost = true;
    p.undoLikeTwin = true;
    p.undoSaveEnabledWhenEmpty = true;
    p.addRecordHint = QStringLiteral("Pulse sobre el botón \"Añadir registro\" si desea añadir un registro nuevo");
    p.deleteErrorTitle = QStringLiteral("Error al Eliminar un registro");
    p.nextCancelledSilent = false;
    p.searchErrorFlags = mb::Critical + mb::OKOnly;
    p.searchErrorFinalPoint = true;
    p.controlesNavReportsDeletedRow = true;
    p.dirtyErrorAsNumberBox = true;
    p.moveCompleteErrorAsReport = true;
    return p;
}

// Persisted keys (the shared ones are NavigatorProperties').
const QString kAllowBuscar = QStringLiteral("AllowBuscar");
const QString kAllowPrint = QStringLiteral("AllowPrint");
const QString kFrmBusquedaEnlazado = QStringLiteral("FrmBusquedaEnlazado");

} // namespace

const NavigatorPolicy& registaReg1Policy()
{
    static const NavigatorPolicy policy = makeReg1Policy();
    return policy;
}

const NavigatorPolicy& registaRegPolicy()
{
    static const NavigatorPolicy policy = makeRegPolicy();
    return policy;
}

// ---------------------------------------------------------------------------
// Creation and ending

RecordNavigator::RecordNavigator(const NavigatorPolicy& policy, QWidget* parent, Creation creation)
    : QWidget(parent),
      NavigatorProperties(static_cast<QObject&>(*this), *this, kNavButtonCount, policy.initialAppOrigen, true),
      policy_(policy)
{
    buildStrip();
    if (creation == Creation::Loaded)
        ReadProperties(platform::PropertyBag());
}

RecordNavigator::~RecordNavigator()
{
    Terminate();
}

void RecordNavigator::buildStrip()
{
    using platform::twipsToPixelsX;
    using platform::twipsToPixelsY;
    const StripGeometry& g = policy_.geometry;

    setFixedSize(twipsToPixelsX(g.width), twipsToPixelsY(g.height));
    picture_ = new QWidget(this);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setGeometry(0, 0, twipsToPixelsX(g.width), twipsToPixelsY(g.pictureHeight));
    picture_->setFocusPolicy(Qt::StrongFocus);
    picture_->installEventFilter(this);
    installEventFilter(this);

    const int side = twipsToPixelsX(g.buttonSize);
    for (int i = 0; i < kNavButtonCount; ++i) {
        const auto which = static_cast<NavButton>(i);
        auto* b = new QToolButton(picture_);
        b->setObjectName(QString::fromLatin1(kButtonNames[static_cast<std::size_t>(i)]));
        b->setGeometry(twipsToPixelsX(g.buttonLeft[static_cast<std::size_t>(i)]), twipsToPixelsY(g.buttonTop), side,
                       twipsToPixelsY(g.buttonSize));
        b->setIcon(navigatorPicture(which));
        b->setIconSize(QSize(side - 6, side - 6));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(toolTips()[static_cast<std::size_t>(i)]);
        b->setCursor(navigatorCursor());
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QToolButton::clicked, this, [this, which] {
            try {
                runButton(which);
            } catch (const std::exception& error) {
                // A host handler failed while the action reported an error.
                qWarning() << policy_.className << kButtonNames[static_cast<std::size_t>(which)] << error.what();
            }
        });
        buttons_[static_cast<std::size_t>(i)] = b;
    }
    for (int i = 0; i + 1 < kNavButtonCount; ++i)
        QWidget::setTabOrder(buttons_[static_cast<std::size_t>(i)], buttons_[static_cast<std::size_t>(i + 1)]);
    // The undo button is the cancel button: Escape clicks it while it is
    // enabled and shown.
    button(NavButton::Undo)->setShortcut(QKeySequence(Qt::Key_Escape));

    label_ = new QLabel(kInitialCaption, picture_);
    label_->setObjectName(policy_.labelName);
    label_->setGeometry(twipsToPixelsX(g.labelLeft), twipsToPixelsY(g.labelTop), twipsToPixelsX(g.labelWidth),
                        twipsToPixelsY(g.labelHeight));
    dressCaptionLabel(label_, this);

    // As placed on a layout: the moves, undo and save start disabled.
    for (NavButton which : {NavButton::First, NavButton::Prev, NavButton::Next, NavButton::Last, NavButton::Undo,
                            NavButton::Save})
        enableButton(which, false);
}

void RecordNavigator::Terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    frmParent_ = nullptr;
    frmBusqueda_ = nullptr;
    RecordsetPtr rs = rs_;
    detach();
    if (compartidoRs_) {
        rs_.reset();
        cn_.reset();
        return;
    }
    // A clone keeps the rows' store, and with it a connection the recordset
    // holds, alive until the connection is closed.
    RecordsetPtr keeper;
    if (rs) {
        quietly([&] {
            if (rs->State() != db::adStateClosed)
                keeper = rs->Clone();
        });
        quietly([&] {
            if (rs->State() != db::adStateClosed)
                rs->Close();
        });
        rs_.reset();
    }
    if (cn_) {
        quietly([&] {
            if (cn_->State() != db::adStateClosed)
                cn_->Close();
        });
        cn_.reset();
    }
    if (keeper)
        quietly([&] { keeper->Close(); });
}

// ---------------------------------------------------------------------------
// Properties

void RecordNavigator::setAllowBuscar(bool allow)
{
    setAllowed(allowBuscar_, NavButton::Busq, allow, kAllowBuscar);
}

void RecordNavigator::setAllowPrint(bool allow)
{
    setAllowed(allowPrint_, NavButton::Print, allow, kAllowPrint);
}

void RecordNavigator::recordsetTaken(const RecordsetPtr& recordset)
{
    if (policy_.takesRecordsetConnection && !cn_ && recordset && recordset->ActiveConnection()) {
        // Not owned: the recordset's connection outlives it (Recordset.h).
        assignConnection(ConnectionPtr(recordset->ActiveConnection(), [](db::Connection*) {}));
    }
}

void RecordNavigator::assignConnection(ConnectionPtr connection)
{
    requireRunTime();
    cn_ = std::move(connection);
    PropertyChanged(QStringLiteral("Connection"));
}

void RecordNavigator::setFrmBusqueda(QObject* window)
{
    requireRunTime();
    frmBusqueda_ = toWindow(window);
    frmBusquedaEnlazado_ = !frmBusqueda_.isNull();
    PropertyChanged(QStringLiteral("FrmBusqueda"));
}

bool RecordNavigator::FrmBusquedaEnlazado()
{
    frmBusquedaEnlazado_ = !frmBusqueda_.isNull();
    return frmBusquedaEnlazado_;
}

void RecordNavigator::setFrmBusquedaEnlazado(bool linked)
{
    frmBusquedaEnlazado_ = linked;
    PropertyChanged(kFrmBusquedaEnlazado);
}

// ---------------------------------------------------------------------------
// Persistence

void RecordNavigator::InitProperties()
{
    initSharedProperties(policy_.className);
    allowBuscar_ = false;
    allowAnadir_ = true;
    allowDelete_ = true;
    allowPrint_ = false;
    actualizarEnRegistroNuevo_ = true;
    setCompartidoRs(false);
    tipoFormulario_ = FrmRegistro;
    frmParentEnlazado_ = policy_.linkedFlagsDefault;
    frmBusquedaEnlazado_ = policy_.linkedFlagsDefault;
}

void RecordNavigator::ReadProperties(const platform::PropertyBag& bag)
{
    using platform::CBool;
    using platform::CLng;
    readSharedProperties(bag, policy_.className);
    allowBuscar_ = CBool(bag.ReadProperty(kAllowBuscar, false));
    allowAnadir_ = CBool(bag.ReadProperty(kAllowAnadir, true));
    allowDelete_ = CBool(bag.ReadProperty(kAllowDelete, true));
    allowPrint_ = CBool(bag.ReadProperty(kAllowPrint, false));
    actualizarEnRegistroNuevo_ = CBool(bag.ReadProperty(kActualizar, true));
    button(NavButton::Busq)->setVisible(allowBuscar_);
    button(NavButton::New)->setVisible(allowAnadir_);
    button(NavButton::Del)->setVisible(allowDelete_);
    button(NavButton::Print)->setVisible(allowPrint_);
    compartidoRs_ = CBool(bag.ReadProperty(kCompartidoRs, 0));
    tipoFormulario_ = static_cast<TipoForm>(CLng(bag.ReadProperty(kTipoForm, 0)));
    enableButton(NavButton::Undo, CBool(bag.ReadProperty(kDirty, false)));
    frmParentEnlazado_ = CBool(bag.ReadProperty(kFrmParentEnlazado, policy_.linkedFlagsDefault));
    frmBusquedaEnlazado_ = CBool(bag.ReadProperty(kFrmBusquedaEnlazado, policy_.linkedFlagsDefault));
}

void RecordNavigator::WriteProperties(platform::PropertyBag& bag)
{
    writeSharedProperties(bag, policy_.className);
    bag.WriteProperty(kAllowBuscar, allowBuscar_, false);
    bag.WriteProperty(kAllowAnadir, allowAnadir_, true);
    bag.WriteProperty(kAllowDelete, allowDelete_, true);
    bag.WriteProperty(kAllowPrint, allowPrint_, false);
    bag.WriteProperty(kActualizar, actualizarEnRegistroNuevo_, true);
    bag.WriteProperty(kCompartidoRs, compartidoRs_, 0);
    bag.WriteProperty(kTipoForm, static_cast<int>(tipoFormulario_), 0);
    bag.WriteProperty(kDirty, buttonEnabled(NavButton::Undo), false);
    // The bag keeps no objects: the key is written, a recordset never comes
    // back from a stored layout.
    bag.WriteProperty(kRecordset, Variant(), Variant());
    bag.WriteProperty(kFrmParentEnlazado, frmParentEnlazado_, policy_.linkedFlagsDefault);
    bag.WriteProperty(kFrmBusquedaEnlazado, frmBusquedaEnlazado_, policy_.linkedFlagsDefault);
}

// ---------------------------------------------------------------------------
// Data source

std::shared_ptr<db::Recordset> RecordNavigator::GetDataMember(const QString& /*dataMember*/)
{
    try {
        if (!rs_ || !cn_) {
            if (platform::Trim(connectionString_).isEmpty()) {
                MsgBox(QStringLiteral("¡No se especificó ConnectionString!"), mb::Information, ambientDisplayName());
                return {};
            }
            if (platform::Trim(recordSource_).isEmpty()) {
                MsgBox(QStringLiteral("No se especificó RecordSource!"), mb::Information, ambientDisplayName());
                return {};
            }
            auto connection = std::make_shared<db::Connection>();
            connection->setConnectionString(connectionString_);
            connection->Open(QString(), QString(), QString(), -1);
            cn_ = connection;
            auto recordset = std::make_shared<db::Recordset>();
            attach(recordset);
            recordset->Open(recordSource_, *connection, db::adOpenKeyset, db::adLockPessimistic,
                            db::adCmdUnspecified);
            recordset->holdConnection(connection);
            recordset->MoveFirst();
        }
        return rs_;
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        if (report(error, QStringLiteral("UserControl_GetDataMember"))) {
            MsgBox(QStringLiteral("Error: ") + QString::number(error.number()) + QStringLiteral("\r\n\r\n")
                       + error.description(),
                   mb::OKOnly, ambientDisplayName());
        }
        return {};
    }
}

// ---------------------------------------------------------------------------
// Editing state

void RecordNavigator::Deshacer(bool BoDeshacer)
{
    regModif_ = BoDeshacer;
    enableButton(NavButton::Undo, regModif_);
    enableButton(NavButton::Save, regModif_);
    enableButton(NavButton::Print, !regModif_);
    enableButton(NavButton::Busq, !regModif_);
}

bool RecordNavigator::Dirty()
{
    try {
        if (!rs_) {
            Deshacer(false);
            return false;
        }
        const int mode = rs_->EditMode();
        if (mode == db::adEditAdd || mode == db::adEditInProgress) {
            regModif_ = true;
            Deshacer(true);
            return true;
        }
        regModif_ = false;
        Deshacer(false);
        return false;
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        const bool show = report(error, QStringLiteral("Dirty"));
        if (error.number() == platform::vberr::NoCurrentRecord) {
            regModif_ = false;
        } else if (show) {
            if (policy_.dirtyErrorAsNumberBox)
                numberBox(error, kLibraryTitle);
            else
                MsgBox(reportText(error, QStringLiteral("Dirty")), mb::Critical, kLibraryTitle);
        }
        return false;
    }
}

bool RecordNavigator::GuardarCambios()
{
    bool result = true;
    try {
        if (Dirty()) {
            const int answer =
                MsgBox(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                       mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."));
            if (answer == mb::Yes) {
                actionSave();
                if (Dirty())
                    result = false;
            } else if (answer == mb::No) {
                actionUndo();
            } else {
                result = false;
            }
        }
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        if (report(error, QStringLiteral("GuardarCambios")))
            MsgBox(reportText(error, QStringLiteral("GuardarCambios")), mb::Critical, kLibraryTitle);
    }
    return result;
}

void RecordNavigator::Renovar()
{
    if (!rs_)
        throw VbError(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
    rs_->Resync(db::adAffectAll, db::adResyncAllValues);
}

void RecordNavigator::RecordUndo()
{
    actionUndo();
}

void RecordNavigator::RecordSave()
{
    actionSave();
}

void RecordNavigator::RecordNew()
{
    actionNew();
}

void RecordNavigator::SetFocus()
{
    picture_->setFocus();
}

void RecordNavigator::ControlesNav()
{
    RecordsetPtr rs = rs_;
    if (!rs)
        return;

    // 1. Position text; the only step that reports.
    QString text;
    try {
        const int p = rs->AbsolutePosition();
        text = p < 0 ? QStringLiteral("*") : QString::number(p);
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        if (error.number() == platform::vberr::ProviderDeletedRow) {
            if (policy_.controlesNavReportsDeletedRow)
                report(error, QStringLiteral("ControlesNav"));
            return;
        }
        if (report(error, QStringLiteral("ControlesNav")))
            MsgBox(reportText(error, QStringLiteral("ControlesNav")), mb::Critical, kLibraryTitle);
        return;
    }

    // From here on failures are passed over.
    auto adding = [&] {
        bool add = false;
        quietly([&] { add = !rs->isEOF() && !rs->isBOF() && rs->EditMode() == db::adEditAdd; });
        return add;
    };
    auto position = [&] {
        int p = 0;
        quietly([&] { p = rs->AbsolutePosition(); });
        return p;
    };

    // 2., 3. The label.
    if (adding())
        text = QStringLiteral("*");
    int n = 0;
    QString count;
    quietly([&] {
        n = rs->RecordCount();
        count = QString::number(n);
    });
    label_->setText(text + QLatin1Char('/') + count);

    // 4. Record buttons.
    if (n == 0) {
        enableButton(NavButton::New, allowAnadir_);
        enableButton(NavButton::Del, false);
        if (policy_.undoSaveEnabledWhenEmpty) {
            enableButton(NavButton::Undo, true);
            enableButton(NavButton::Save, true);
        } else {
            enableButton(NavButton::Undo, Dirty());
            enableButton(NavButton::Save, Dirty());
        }
        enableButton(NavButton::Print, false);
        enableButton(NavButton::Busq, false);
    } else if (adding()) {
        for (NavButton which : {NavButton::First, NavButton::Prev, NavButton::Next, NavButton::Last, NavButton::New,
                                NavButton::Del})
            enableButton(which, false);
        enableButton(NavButton::Undo, true);
        enableButton(NavButton::Save, true);
        enableButton(NavButton::Print, false);
        enableButton(NavButton::Busq, false);
        return;
    } else {
        regNuevo_ = false;
        enableButton(NavButton::Print, true);
        enableButton(NavButton::Busq, true);
    }

    // 5. Moves, add and delete by count and position.
    const int p = position();
    auto moves = [&](bool back, bool forward) {
        enableButton(NavButton::First, back);
        enableButton(NavButton::Prev, back);
        enableButton(NavButton::Next, forward);
        enableButton(NavButton::Last, forward);
    };
    if (n < 1) {
        moves(false, false);
        enableButton(NavButton::New, allowAnadir_);
        enableButton(NavButton::Del, false);
    } else if (n == 1) {
        moves(false, false);
        enableButton(NavButton::New, true);
        enableButton(NavButton::Del, true);
    } else {
        enableButton(NavButton::Del, true);
        enableButton(NavButton::New, true);
        if (p == 1)
            moves(false, true);
        else if (p < n)
            moves(true, true);
        else
            moves(true, false);
    }

    // 6. No position known.
    if (position() == db::adPosUnknown) {
        quietly([&] {
            const bool add = rs->EditMode() == db::adEditAdd;
            label_->setText((add ? QStringLiteral("*/") : QStringLiteral("0/")) + QString::number(rs->RecordCount()));
        });
    }

    // 7.
    if (adding())
        enableButton(NavButton::New, false);
}

bool RecordNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label_ && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
        updateCaptionToolTip();
    } else if ((watched == picture_ || watched == this) && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
            emit Click();
            return true; // not again from the parent
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Error report

bool RecordNavigator::report(const VbError& error, const QString& procedure)
{
    mostrar_ = true;
    try {
        emit OnError(error.number(), error.description(), error.source(), policy_.className, procedure, mostrar_);
    } catch (const std::exception& failure) {
        qWarning() << policy_.className << "OnError handler failed:" << failure.what();
    }
    return mostrar_;
}

QString RecordNavigator::reportText(const VbError& error, const QString& procedure, bool del) const
{
    return platform::errorReportText(error.number(), error.description(),
                                     platform::procedureClosing(procedure, platform::OwnerKind::UserControl,
                                                                policy_.className,
                                                                del ? platform::Article::Del : platform::Article::De));
}

// ---------------------------------------------------------------------------
// Recordset events

void RecordNavigator::eventHandler(const QString& procedure, const QString& boxName, bool boxSaysDel,
                                   const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& failure) {
        const VbError error = platform::asVbError(failure);
        if (report(error, procedure))
            MsgBox(reportText(error, boxName, boxSaysDel), mb::Critical, kLibraryTitle);
    }
}

void RecordNavigator::EndOfRecordset(bool& fMoreData, db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_EndOfRecordset");
    eventHandler(name, name, true, [&] { emit rsEndOfRecordset(fMoreData, adStatus, pRecordset); });
}

void RecordNavigator::FetchComplete(const VbError* pError, db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_FetchComplete");
    eventHandler(name, name, true, [&] { emit rsFetchComplete(pError, adStatus, pRecordset); });
}

void RecordNavigator::FetchProgress(long progress, long maxProgress, db::EventStatusEnum& adStatus,
                                    db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_FetchProgress");
    eventHandler(name, name, true, [&] { emit rsFetchProgress(progress, maxProgress, adStatus, pRecordset); });
}

void RecordNavigator::FieldChangeComplete(int cFields, const std::vector<db::Field>& fields, const VbError* pError,
                                          db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_FieldChangeComplete");
    eventHandler(name, name, true,
                 [&] { emit rsFieldChangeComplete(cFields, fields, pError, adStatus, pRecordset); });
}

void RecordNavigator::RecordChangeComplete(db::EventReasonEnum adReason, int cRecords, const VbError* pError,
                                           db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_RecordChangeComplete");
    eventHandler(name, name, false, [&] {
        switch (adReason) {
        case db::adRsnAddNew:
            regNuevo_ = true;
            Deshacer(true);
            break;
        case db::adRsnDelete:
            if (!pError)
                Deshacer(false);
            break;
        case db::adRsnUndoUpdate: Deshacer(true); break;
        case db::adRsnUndoAddNew: Deshacer(false); break;
        case db::adRsnMove: Deshacer(false); break;
        case db::adRsnFirstChange: Deshacer(true); break;
        default: break;
        }
        emit rsRecordChangeComplete(adReason, cRecords, pError, adStatus, pRecordset);
    });
}

void RecordNavigator::RecordsetChangeComplete(db::EventReasonEnum adReason, const VbError* pError,
                                              db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    eventHandler(QStringLiteral("Rs_RecordsetChangeComplete"), QStringLiteral("rs_RecordsetChangeComplete"), true,
                 [&] { emit rsRecordsetChangeComplete(adReason, pError, adStatus, pRecordset); });
}

void RecordNavigator::WillChangeField(int cFields, const std::vector<db::Field>& fields,
                                      db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_WillChangeField");
    eventHandler(name, name, true, [&] { emit rsWillChangeField(cFields, fields, adStatus, pRecordset); });
}

void RecordNavigator::WillChangeRecord(db::EventReasonEnum adReason, int cRecords, db::EventStatusEnum& adStatus,
                                       db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_WillChangeRecord");
    eventHandler(name, name, true, [&] {
        if (adReason == db::adRsnFirstChange)
            Deshacer(true);
        emit rsWillChangeRecord(adReason, cRecords, adStatus, pRecordset);
    });
}

void RecordNavigator::WillChangeRecordset(db::EventReasonEnum adReason, db::EventStatusEnum& adStatus,
                                          db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_WillChangeRecordset");
    eventHandler(name, name, true, [&] { emit rsWillChangeRecordset(adReason, adStatus, pRecordset); });
}

void RecordNavigator::WillMove(db::EventReasonEnum adReason, db::EventStatusEnum& adStatus, db::Recordset& pRecordset)
{
    const QString name = QStringLiteral("rs_WillMove");
    eventHandler(name, name, true, [&] { emit rsWillMove(adReason, adStatus, pRecordset); });
}

bool RecordNavigator::moveCompleteFailed(const VbError& error)
{
    const QString name = QStringLiteral("rs_MoveComplete");
    const bool show = report(error, name);
    if (harmlessOnMove(error.number()))
        return false;
    if (show) {
        if (policy_.moveCompleteErrorAsReport)
            MsgBox(reportText(error, name), mb::Critical, kLibraryTitle);
        else
            MsgBox(QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r') + error.description(),
                   mb::OKOnly, kLibraryTitle);
    }
    return true;
}

void RecordNavigator::MoveComplete(db::EventReasonEnum adReason, const VbError* pError, db::EventStatusEnum& adStatus,
                                   db::Recordset& pRecordset)
{
    if (adStatus != db::adStatusOK)
        return;
    bool ended = false;
    // Each statement: a failure is reported and the handler either ends or
    // goes on with the next statement.
    auto s = [&](const std::function<void()>& statement) {
        if (ended)
            return;
        try {
            statement();
        } catch (const std::exception& failure) {
            ended = !moveCompleteFailed(platform::asVbError(failure));
        }
    };

    s([&] { ControlesNav(); });
    bool onRecord = false;
    int mode = db::adEditNone;
    s([&] {
        onRecord = !pRecordset.isEOF() && !pRecordset.isBOF();
        if (onRecord)
            mode = pRecordset.EditMode();
    });
    if (onRecord) {
        if (mode != db::adEditNone) {
            s([&] {
                if (mode == db::adEditAdd && buttonEnabled(NavButton::New))
                    enableButton(NavButton::New, false);
            });
        } else {
            s([&] {
                if (!buttonEnabled(NavButton::Del))
                    enableButton(NavButton::Del, true);
            });
            s([&] {
                if (adReason == db::adRsnMove && buttonEnabled(NavButton::Undo))
                    enableButton(NavButton::Undo, false);
            });
        }
    }
    s([&] {
        switch (adReason) {
        case db::adRsnAddNew:
            Deshacer(true);
            regNuevo_ = true;
            enableButton(NavButton::New, false);
            break;
        case db::adRsnDelete:
            regNuevo_ = false;
            Deshacer(false);
            break;
        case db::adRsnUpdate:
            regNuevo_ = false;
            Deshacer(false);
            MsgBox(QStringLiteral("¡Registro guardado correctamente!"), mb::Information, appOrigen_);
            break;
        case db::adRsnUndoUpdate:
            MsgBox(kUndone, mb::Information, appOrigen_);
            Deshacer(true);
            break;
        case db::adRsnUndoAddNew:
            regNuevo_ = false;
            Deshacer(false);
            break;
        case db::adRsnUndoDelete:
        case db::adRsnRequery:
        case db::adRsnMove:
        case db::adRsnMoveFirst:
        case db::adRsnMoveNext:
        case db::adRsnMovePrevious:
        case db::adRsnMoveLast:
            Deshacer(false);
            break;
        default: break;
        }
    });
    s([&] { emit rsMoveComplete(adReason, pError, adStatus, pRecordset); });
}

// ---------------------------------------------------------------------------
// Button actions

namespace {

struct ActionText {
    const char* procedure;
    const char* title; // of the number box
};

ActionText actionText(int index)
{
    static const ActionText texts[] = {
        {"cmdFirst_Click", "Error al mover al primer registro"},
        {"cmdPrev_Click", "Error al mover al registro anterior"},
        {"cmdNext_Click", "Error al mover al registro siguiente"},
        {"cmdLast_Click", "Error al mover al último registro"},
        {"CmdNew_Click", "Error al intentar añadir un registro nuevo"},
        {"CmdUndo_Click", "Error al Guardar"},
        {"CmdSave_Click", "Error al Guardar"},
        {"CmdDel_Click", nullptr},
        {"CmdBusq_Click", nullptr},
        {"CmdPrint_Click", nullptr},
    };
    return texts[index];
}

} // namespace

void RecordNavigator::raiseBefore(Action action)
{
    boContinuar_ = true;
    switch (action) {
    case Action::First: emit ClickFirstBefore(boContinuar_); break;
    case Action::Prev: emit ClickPrevBefore(boContinuar_); break;
    case Action::Next: emit ClickNextBefore(boContinuar_); break;
    case Action::Last: emit ClickLastBefore(boContinuar_); break;
    case Action::New: emit ClickNewBefore(boContinuar_); break;
    case Action::Undo: emit ClickUndoBefore(boContinuar_); break;
    case Action::Save: emit ClickSaveBefore(boContinuar_); break;
    case Action::Del: emit ClickDelBefore(boContinuar_); break;
    case Action::Busq: emit ClickBusqBefore(boContinuar_); break;
    case Action::Print: emit ClickPrintBefore(boContinuar_); break;
    }
}

void RecordNavigator::raiseAfter(Action action, bool ok)
{
    switch (action) {
    case Action::First: emit ClickFirstAfter(ok); break;
    case Action::Prev: emit ClickPrevAfter(ok); break;
    case Action::Next: emit ClickNextAfter(ok); break;
    case Action::Last: emit ClickLastAfter(ok); break;
    case Action::New: emit ClickNewAfter(ok); break;
    case Action::Undo: emit ClickUndoAfter(ok); break;
    case Action::Save: emit ClickSaveAfter(ok); break;
    case Action::Del: emit ClickDelAfter(ok); break;
    case Action::Busq: emit ClickBusqAfter(ok); break;
    case Action::Print: emit ClickPrintAfter(ok); break;
    }
}

void RecordNavigator::runAction(Action action, const std::function<void()>& body)
{
    try {
        step(action, [&] { raiseBefore(action); });
        if (!boContinuar_)
            return;
        body();
    } catch (const ActionEnded&) {
    } catch (const std::exception& failure) {
        // Outside the resumable steps there is nothing to go on with.
        actionFailed(action, platform::asVbError(failure));
    }
}

void RecordNavigator::step(Action action, const std::function<void()>& body)
{
    try {
        body();
    } catch (const ActionEnded&) {
        throw;
    } catch (const std::exception& failure) {
        if (!actionFailed(action, platform::asVbError(failure)))
            throw ActionEnded{};
    }
}

bool RecordNavigator::actionFailed(Action action, const VbError& error)
{
    const ActionText text = actionText(static_cast<int>(action));
    const QString procedure = QString::fromLatin1(text.procedure);
    const QString title = text.title ? QString::fromUtf8(text.title) : QString();
    const std::int32_t n = error.number();
    const bool show = report(error, procedure);

    switch (action) {
    case Action::First:
    case Action::Prev:
    case Action::Last:
    case Action::New:
        if (show)
            numberBox(error, title);
        break;
    case Action::Next:
        if (show && !(policy_.nextCancelledSilent && n == platform::vberr::ProviderCancelled))
            numberBox(error, title);
        break;
    case Action::Undo:
        if (n == platform::vberr::ProviderUnspecified || n == platform::vberr::NoCurrentRecord
            || n == platform::vberr::ProviderCancelled) {
            quietly([&] {
                if (rs_)
                    rs_->Clone(db::adLockUnspecified)->CancelBatch(db::adAffectAll);
            });
            return true;
        }
        if (show)
            numberBox(error, title);
        break;
    case Action::Save:
        if (n == platform::vberr::ProviderBadBookmark)
            return true;
        if (n == platform::vberr::ProviderMultipleStep)
            break;
        if (n == platform::vberr::ProviderRowChanged) {
            if (show)
                MsgBox(QStringLiteral("Error al guardar el registro.\rNº ") + QString::number(n) + QLatin1Char('\r')
                           + error.description(),
                       mb::Critical, title);
            Deshacer(true);
            break;
        }
        if (show)
            numberBox(error, title);
        break;
    case Action::Del:
        if (n == platform::vberr::ProviderCancelled)
            break;
        if (show)
            numberBox(error, policy_.deleteErrorTitle);
        if (n == platform::vberr::ProviderUnspecified && rs_) {
            quietly([&] { rs_->CancelUpdate(); });
            quietly([&] { rs_->CancelBatch(db::adAffectAll); });
        }
        break;
    case Action::Busq:
        if (show) {
            QString message = reportText(error, procedure);
            if (policy_.searchErrorFinalPoint)
                message += QLatin1Char('.');
            MsgBox(message, policy_.searchErrorFlags, kLibraryTitle);
        }
        quietly([&] { raiseAfter(action, false); });
        return false;
    case Action::Print:
        if (n == platform::vberr::PrinterError)
            MsgBox(QStringLiteral("Impresión cancelada por el usuario"), mb::Critical, appOrigen_);
        else if (show)
            MsgBox(reportText(error, procedure), mb::Critical, kLibraryTitle);
        quietly([&] { raiseAfter(action, false); });
        return false;
    }
    raiseAfter(action, false);
    return false;
}

void RecordNavigator::runButton(NavButton which)
{
    switch (which) {
    case NavButton::First: actionFirst(); break;
    case NavButton::Prev: actionPrev(); break;
    case NavButton::Next: actionNext(); break;
    case NavButton::Last: actionLast(); break;
    case NavButton::New: actionNew(); break;
    case NavButton::Undo: actionUndo(); break;
    case NavButton::Save: actionSave(); break;
    case NavButton::Del: actionDel(); break;
    case NavButton::Busq: actionBusq(); break;
    case NavButton::Print: actionPrint(); break;
    }
}

void RecordNavigator::clickButton(NavButton which)
{
    runButton(which);
}

void RecordNavigator::actionFirst()
{
    runAction(Action::First, [this] {
        RecordsetPtr rs = rs_;
        if (rs && GuardarCambios()) {
            rs->MoveFirst();
            Deshacer(false);
            ControlesNav();
            raiseAfter(Action::First, true);
        } else {
            raiseAfter(Action::First, false);
        }
    });
}

void RecordNavigator::actionLast()
{
    runAction(Action::Last, [this] {
        RecordsetPtr rs = rs_;
        if (rs && GuardarCambios()) {
            rs->MoveLast();
            Deshacer(false);
            ControlesNav();
            raiseAfter(Action::Last, true);
        } else {
            raiseAfter(Action::Last, false);
        }
    });
}

void RecordNavigator::actionPrev()
{
    runAction(Action::Prev, [this] {
        RecordsetPtr rs = rs_;
        if (!rs || !GuardarCambios()) {
            raiseAfter(Action::Prev, false);
            return;
        }
        if (!rs->isBOF()) {
            rs->MovePrevious();
            Deshacer(false);
            ControlesNav();
            raiseAfter(Action::Prev, true);
        } else if (bofAction_ == adDoMoveFirst) {
            rs->MoveFirst();
            raiseAfter(Action::Prev, true);
        } else {
            raiseAfter(Action::Prev, false);
        }
    });
}

void RecordNavigator::actionNext()
{
    runAction(Action::Next, [this] {
        RecordsetPtr rs = rs_;
        if (!rs || !GuardarCambios()) {
            raiseAfter(Action::Next, false);
            return;
        }
        if (!rs->isEOF()) {
            rs->MoveNext();
            Deshacer(false);
            ControlesNav();
            raiseAfter(Action::Next, true);
        } else if (eofAction_ == adDoMoveLast) {
            rs->MoveLast();
            raiseAfter(Action::Next, true);
        } else if (eofAction_ == adDoAddNew) {
            rs->AddNew();
            raiseAfter(Action::Next, true);
        } else {
            raiseAfter(Action::Next, false);
        }
    });
}

void RecordNavigator::actionNew()
{
    runAction(Action::New, [this] {
        RecordsetPtr rs = rs_;
        if (rs && GuardarCambios()) {
            rs->AddNew();
            Deshacer(true);
            ControlesNav();
            if (frmParentEnlazado_ && frmParent_)
                callHostProcedure(frmParent_, QStringLiteral("ValoresPorDefecto"));
            raiseAfter(Action::New, true);
        } else {
            raiseAfter(Action::New, false);
        }
    });
}

void RecordNavigator::actionUndo()
{
    const Action a = Action::Undo;
    runAction(a, [this, a] {
        auto s = [&](const std::function<void()>& statement) { step(a, statement); };
        RecordsetPtr rs = rs_;
        if (!rs) {
            s([&] { raiseAfter(a, false); });
            return;
        }
        bool atEnd = false;
        s([&] { atEnd = rs->isEOF() || rs->isBOF(); });
        if (atEnd) {
            s([&] {
                if (allowAnadir_)
                    enableButton(NavButton::New, true);
            });
            s([&] { Deshacer(false); });
            s([&] { raiseAfter(a, false); });
            return;
        }

        bool announce = false;
        int mode = db::adEditNone;
        s([&] { mode = rs->EditMode(); });
        if (mode == db::adEditAdd) {
            if (tipoFormulario_ == FrmTabla)
                s([&] { rs->CancelBatch(db::adAffectAll); });
            s([&] { rs->CancelUpdate(); });
            if (policy_.undoLikeTwin) {
                s([&] {
                    if (rs->RecordCount() > 0)
                        rs->MoveLast();
                });
            }
            s([&] { rs->CancelBatch(db::adAffectAll); });
            s([&] {
                if (allowAnadir_)
                    enableButton(NavButton::New, true);
            });
            announce = !policy_.undoLikeTwin;
        } else if (mode == db::adEditInProgress) {
            Variant bookmark;
            s([&] { bookmark = rs->Bookmark(); });
            s([&] { rs->CancelUpdate(); });
            s([&] { rs->CancelBatch(db::adAffectAll); });
            s([&] { rs->setBookmark(bookmark); });
            s([&] {
                if (allowAnadir_)
                    enableButton(NavButton::New, true);
            });
            announce = true;
        }

        if (policy_.undoLikeTwin) {
            s([&] { ControlesNav(); });
            s([&] { Deshacer(false); });
        } else {
            s([&] { Dirty(); });
            s([&] { ControlesNav(); });
        }
        if (announce)
            s([&] { MsgBox(kUndone, mb::Information, appOrigen_); });
        s([&] { raiseAfter(a, true); });
    });
}

void RecordNavigator::actionSave()
{
    const Action a = Action::Save;
    runAction(a, [this, a] {
        auto s = [&](const std::function<void()>& statement) { step(a, statement); };
        RecordsetPtr rs = rs_;
        if (!rs)
            return;
        bool atEnd = false;
        s([&] { atEnd = rs->isBOF() || rs->isEOF(); });
        if (atEnd) {
            s([&] { MsgBox(policy_.addRecordHint, mb::Information, appOrigen_); });
            s([&] { raiseAfter(a, false); });
            return;
        }
        bool refused = false;
        if (frmParent_)
            s([&] { refused = !callHostFunction(frmParent_, QStringLiteral("ValidadoRegistro")); });
        if (refused) {
            s([&] { raiseAfter(a, false); });
            return;
        }

        int mode = db::adEditNone;
        s([&] { mode = rs->EditMode(); });
        if (mode == db::adEditAdd) {
            s([&] { rs->Update(); });
            s([&] { rs->UpdateBatch(db::adAffectAll); });
            int count = 0;
            s([&] { count = rs->RecordCount(); });
            if (count < 2) {
                s([&] { rs->Requery(-1); });
            } else if (actualizarEnRegistroNuevo_) {
                Variant bookmark;
                s([&] { bookmark = rs->Bookmark(); });
                s([&] { rs->Requery(-1); });
                s([&] { rs->setBookmark(bookmark); });
            }
        } else {
            s([&] { (void)rs->Status(); });
            s([&] { rs->Update(); });
            s([&] { rs->UpdateBatch(db::adAffectAll); });
        }

        bool pending = true;
        s([&] { pending = Dirty(); });
        if (!pending) {
            s([&] { MsgBox(QStringLiteral("Registro guardado."), mb::Information, appOrigen_); });
            s([&] { ControlesNav(); });
            s([&] { Deshacer(false); });
            s([&] { raiseAfter(a, true); });
        } else {
            s([&] { MsgBox(QStringLiteral("Error al guardar el registro."), mb::Critical, appOrigen_); });
            s([&] { Deshacer(true); });
            s([&] { raiseAfter(a, false); });
        }
    });
}

void RecordNavigator::actionDel()
{
    runAction(Action::Del, [this] {
        RecordsetPtr rs = rs_;
        if (!rs) {
            enableButton(NavButton::Del, false);
            raiseAfter(Action::Del, false);
            return;
        }
        if (MsgBox(QStringLiteral("¿Desea eliminar el registro actual?"),
                   mb::YesNo + mb::Question + mb::DefaultButton2, appOrigen_)
            != mb::Yes) {
            raiseAfter(Action::Del, false);
            return;
        }
        rs->Delete(db::adAffectCurrent);

        // From here a failing statement is passed over.
        int count = 0;
        quietly([&] { count = rs->RecordCount(); });
        if (count >= 1) {
            bool eof = false;
            bool bof = false;
            quietly([&] { eof = rs->isEOF(); });
            if (!eof)
                quietly([&] { bof = rs->isBOF(); });
            if (eof) {
                quietly([&] { rs->MoveLast(); });
            } else if (bof) {
                quietly([&] { rs->MoveFirst(); });
            } else {
                quietly([&] { rs->MovePrevious(); });
                bool reachedStart = false;
                quietly([&] { reachedStart = rs->isBOF(); });
                if (reachedStart)
                    quietly([&] { rs->MoveFirst(); });
            }
        } else {
            quietly([&] { rs->Requery(-1); });
        }
        quietly([&] { ControlesNav(); });
        quietly([&] { Deshacer(false); });
        quietly([&] { MsgBox(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, appOrigen_); });
        quietly([&] { raiseAfter(Action::Del, true); });
    });
}

void RecordNavigator::actionBusq()
{
    runAction(Action::Busq, [this] {
        const bool linked = !policy_.searchChecksLinkedFlags || (frmBusquedaEnlazado_ && frmParentEnlazado_);
        if (!(linked && frmBusqueda_ && frmParent_)) {
            quietly([&] { raiseAfter(Action::Busq, false); });
            return;
        }
        QPointer<QWidget> search = frmBusqueda_;
        setWindowMember(search, QStringLiteral("RsBusqueda"), QVariant::fromValue(rs_));
        quietly([&] { setWindowMember(search, QStringLiteral("strFormProcedencia"), frmParent_->objectName()); });
        platform::showModal(*search);
        Deshacer(false);
        raiseAfter(Action::Busq, true);
    });
}

void RecordNavigator::actionPrint()
{
    runAction(Action::Print, [this] {
        if (!policy_.printCallsHost) {
            quietly([&] { raiseAfter(Action::Print, false); });
            return;
        }
        if (allowPrint_)
            callHostProcedure(frmParent_, QStringLiteral("ImprimeForm"));
        raiseAfter(Action::Print, true);
    });
}

} // namespace regista
