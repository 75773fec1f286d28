#pragma once
// What the record navigators (RecordNavigator.h) and the grid navigator
// (RegistaReg2.h) keep alike: the strip's picture, buttons and position
// label, the persisted properties with their setters (store, show or hide a
// button, tell the container), the recordset and connection they hold, and
// the host window. Not a QObject: each navigator declares its own Qt
// properties over these accessors.
// User-interface thread only.

#include "platform/ControlHost.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/db/RecordsetEvents.h"
#include "regista/NavigatorTypes.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <vector>

namespace regista {

// The buttons, in tab order (the grid navigator has the first eight).
enum class NavButton { First, Prev, Next, Last, New, Undo, Save, Del, Busq, Print };
inline constexpr int kNavButtonCount = 10;

class NavigatorProperties : public platform::HostedControl {
public:
    bool RegModif() const { return regModif_; }
    void setRegModif(bool value) { regModif_ = value; }
    bool RegNuevo() const { return regNuevo_; }
    void setRegNuevo(bool value) { regNuevo_ = value; }
    // The public connection variable: set without checks or notice.
    ConnectionPtr Cn() const { return cn_; }
    void setCn(ConnectionPtr connection) { cn_ = std::move(connection); }
    QString AppOrigen() const { return appOrigen_; }
    void setAppOrigen(const QString& title);
    // The Allow… setters also show or hide their buttons.
    bool AllowAnadir() const { return allowAnadir_; }
    void setAllowAnadir(bool allow);
    bool AllowDelete() const { return allowDelete_; }
    void setAllowDelete(bool allow);
    bool ActualizarEnRegistroNuevo() const { return actualizarEnRegistroNuevo_; }
    void setActualizarEnRegistroNuevo(bool value);
    // Picture1, the buttons and the label.
    QObjectList Controls() const;
    QString Caption() const;
    void setCaption(const QString& caption);
    QString RecordSource() const { return recordSource_; }
    void setRecordSource(const QString& source);
    BOFActionType BOFAction() const { return bofAction_; }
    void setBOFAction(BOFActionType action);
    EOFActionType EOFAction() const { return eofAction_; }
    void setEOFAction(EOFActionType action);
    QString ConnectionString() const { return connectionString_; }
    void setConnectionString(const QString& text);
    RecordsetPtr Recordset() const { return rs_; }
    // 383 at design time; hooks the recordset's events (an earlier one's
    // stop).
    void setRecordset(RecordsetPtr recordset);
    bool CompartidoRs() const { return compartidoRs_; }
    void setCompartidoRs(bool shared);
    TipoForm TipoFormulario() const { return tipoFormulario_; }
    void setTipoFormulario(TipoForm kind);
    // 383 at design time; 13 for an object that is not a window.
    QObject* FrmParent() const { return frmParent_; }
    void setFrmParent(QObject* window);
    // The getter recomputes the flag from whether the window is set.
    bool FrmParentEnlazado();
    void setFrmParentEnlazado(bool linked);

    QToolButton* button(NavButton which) const { return buttons_[static_cast<std::size_t>(which)]; }
    QLabel* captionLabel() const { return label_; }
    QWidget* picture() const { return picture_; }
    // What moving the mouse over the label does: "Registro: " + caption.
    void updateCaptionToolTip();

protected:
    // self: the navigator widget; listener: what the recordset's events go
    // to. Neither is used before the navigator is built.
    NavigatorProperties(QObject& self, platform::db::RecordsetListener& listener, int buttonCount,
                        QString appOrigen, bool actualizarEnRegistroNuevo);

    // After setRecordset hooked the recordset, before it tells the container.
    virtual void recordsetTaken(const RecordsetPtr& /*recordset*/) {}

    // Stores flag, shows or hides the button, tells the container key.
    void setAllowed(bool& flag, NavButton which, bool allow, const QString& key);
    void enableButton(NavButton which, bool enabled);
    bool buttonEnabled(NavButton which) const;
    void attach(RecordsetPtr recordset);
    void detach();
    void requireRunTime() const;
    // Null for null; 13 for an object that is not a window.
    QWidget* toWindow(QObject* object) const;
    // The label's colours; mouse moves over it go to filter.
    static void dressCaptionLabel(QLabel* label, QObject* filter);
    // The error box "Nº " + number, CR, description.
    static void numberBox(const platform::VbError& error, const QString& title,
                          int flags = platform::mb::Critical + platform::mb::OKOnly);

    // AppOrigen, Caption, RecordSource, BOFAction, EOFAction and
    // ConnectionString, in this order.
    void initSharedProperties(const QString& appOrigen);
    void readSharedProperties(const platform::PropertyBag& bag, const QString& appOrigen);
    void writeSharedProperties(platform::PropertyBag& bag, const QString& appOrigen) const;

    // Persisted keys.
    static const QString kAppOrigen;
    static const QString kCaption;
    static const QString kRecordSource;
    static const QString kBOFAction;
    static const QString kEOFAction;
    static const QString kConnectionString;
    static const QString kAllowAnadir;
    static const QString kAllowDelete;
    static const QString kActualizar;
    static const QString kCompartidoRs;
    static const QString kTipoForm;
    static const QString kDirty;
    static const QString kRecordset;
    static const QString kFrmParentEnlazado;
    static const QString kInitialCaption;

    QWidget* picture_ = nullptr;
    std::vector<QToolButton*> buttons_;
    QLabel* label_ = nullptr;

    bool regModif_ = false;
    bool regNuevo_ = false;
    QString appOrigen_;
    QString recordSource_;
    BOFActionType bofAction_ = adDoMoveFirst;
    EOFActionType eofAction_ = adDoMoveLast;
    QString connectionString_;
    bool allowAnadir_ = true;
    bool allowDelete_ = true;
    bool actualizarEnRegistroNuevo_;
    bool compartidoRs_ = false;
    TipoForm tipoFormulario_ = FrmRegistro;
    QPointer<QWidget> frmParent_;
    bool frmParentEnlazado_ = false;
    ConnectionPtr cn_;
    RecordsetPtr rs_;
    bool listening_ = false;

private:
    platform::db::RecordsetListener& listener_;
};

} // namespace regista
