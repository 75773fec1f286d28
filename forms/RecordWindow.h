#pragma once
// The record window: one row of one table at a time, in fields bound to the
// window's own data control DatPrimaryRs, moved through, added, saved,
// undone and deleted only with the record navigator NavegadorReg1. The
// company, client, contract and profile windows derive from it.
//
// What a derived window does:
// - In its constructor: builds its fields from field tables with
//   addFields() (or by hand, binding each with bindField()), on the pages
//   of makeTabControl() when it has pages, names its dependent
//   window with setDependentWindow() when it has one, and lays out
//   NavegadorReg1() and cmdClose() where it wants them.
// - In formLoad(): builds its SELECT and calls loadRecordSource(), inside
//   its own error handling.
// - ValidadoRegistro() and ValoresPorDefecto(): the host contract the
//   navigator calls by name.
// - clearContext(): clears its context variables when it closes.
//
// What the base does:
// - Loading: the remembered position and tab page, TARVO opened when
//   closed, DatPrimaryRs given the fixed settings (configureDataControl)
//   and refreshed, the navigator set up in its fixed order ending with
//   ControlesNav and Deshacer False.
// - Change marking: a user's edit of a bound field calls Deshacer True;
//   loads, moves and code never do.
// - Escape anywhere in the window: RecordUndo; but an Escape that closes an
//   open drop-down list, or that undoes the edit of the focused grid, is
//   theirs alone.
// - After each action of the navigator ("Nuevo", an undo by any route, a
//   save, "Eliminar") the caret goes where CaretAfterAction.h says, never
//   on a button nor into a password box: what is typed next replaces the
//   value of the field the clerk edited, or begins a new record where the
//   record shown is not the clerk's to change (RecordKeptAfterUndo.h).
//   Opened on a saved record, and after a click on a page's tab, the caret
//   is in no field of the record until the clerk chooses one.
// - Focusing a field of page k brings page k forward while page k is
//   enabled. Data combos upper-case what is typed.
// - A save refused by ValidadoRegistro for a field of a page behind (the
//   check gave it the focus, which a hidden field cannot take): that page
//   comes forward, while it is enabled, with the focus in the field.
// - The data-error box: "Error de datos nº" + number + ": " + description
//   (critical, application title), for DatPrimaryRs and the bound fields.
// - A window with no row: the first key typed into a field (or a click that
//   chooses a value) starts a new row as "Nuevo" does, in that field; a
//   window that adds no rows drops it (TypingStartsRow.h). Whatever else
//   enters a value there (a menu's paste, a drop, an input method, a
//   combo's or date picker's choice) starts the row the same way, with the
//   value entered, or is taken back (the fields' row starter, BoundWidget.h).
//   Opened on no rows, or brought back to none by an undo, the window has
//   the caret in its first field.
// - Activation while the dependent window is loaded hands the focus to it
//   (with openedHereOnly, only when this window opened it).
// - Dependent windows: refusesWhileChanged() and openDependent() (context
//   members set by name, shown, placed 330 twips right of and below this
//   window).
// - Closing (cmdClose or the frame): the focused field's pending
//   validation and its leave (a leave its LostFocus refuses keeps the
//   window open, RefusedLeave.h), GuardarCambios (False keeps the window
//   open), then, with
//   errors ignored, clearContext(), the default pointer, the recordset
//   closed and the position and tab page saved.
// User-interface thread only.

#include "forms/CaretAfterAction.h"
#include "forms/RecordFields.h"
#include "forms/RecordKeptAfterUndo.h"
#include "forms/TypingStartsRow.h"
#include "platform/ErrorReport.h"
#include "platform/EscapeOwner.h"
#include "platform/Forms.h"
#include "platform/db/DataControl.h"

#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QGridLayout;
class QPushButton;

namespace platform::controls {
class BoundWidget;
class TabbedPages;
} // namespace platform::controls

namespace regista {
class RegistaReg1;
}

namespace forms {

// The settings every data control of a record window gets before it is
// refreshed: the working state's connection string, client-side static
// cursor, optimistic locks, read and write, move to the first row before
// the first and to the last after the last, a text command.
void configureDataControl(platform::db::DataControl& dat, const QString& recordSource);

// "Error de datos nº" + number + ": " + description.
QString dataErrorText(int number, const QString& description);

// Context members handed to a dependent window, by property name.
using WindowMembers = QList<QPair<QString, QVariant>>;

class RecordWindow : public QWidget, public platform::FormBase {
    Q_OBJECT
public:
    ~RecordWindow() override;

    // --- Host contract (called by the navigator by name) ------------------
    // False, after the first failing check's message, when the row must not
    // be saved.
    Q_INVOKABLE virtual bool ValidadoRegistro() = 0;
    // Fills an added row.
    Q_INVOKABLE virtual void ValoresPorDefecto() = 0;

    // --- Parts -------------------------------------------------------------
    regista::RegistaReg1* NavegadorReg1() const { return nav_; }
    platform::db::DataControl& DatPrimaryRs() { return dat_; }
    // Null for a window without pages.
    platform::controls::TabbedPages* SSTab1() const { return tab_; }
    QPushButton* cmdClose() const { return cmdClose_; }
    // The foot of the window: after what bar already holds, the navigator,
    // room, and the close button.
    void addNavigatorBar(QBoxLayout& bar) const;

    // True while DatPrimaryRs stands on a row.
    bool hasCurrentRow() const;
    // True while the window adds rows and stands on none: what is typed
    // into a field starts one.
    bool awaitsTyping() const;
    // Whether the row has unsaved changes (the navigator's RegModif).
    bool rowChanged() const;

    // --- Actions -----------------------------------------------------------
    // The close button: closes the window (which may refuse); an error is
    // handed to closeFailed().
    void cmdClose_Click();
    // The Escape key: undoes the row's changes, the caret where the clerk
    // was typing.
    virtual void deshacerCambios();
    // Activation: when the dependent window is loaded it gets the focus and
    // comes to the front; true when it did.
    bool handOverToDependent();

protected:
    // name: the window's name (objectName), also the owner of its error
    // boxes ("del Formulario " + name).
    explicit RecordWindow(const QString& name, QWidget* parent = nullptr);

    const platform::ErrorContext& errorContext() const { return errorContext_; }

    // --- Building ------------------------------------------------------------
    // Makes SSTab1 (once); the derived window adds its pages and places it.
    platform::controls::TabbedPages* makeTabControl();
    // Binds field to column of DatPrimaryRs; the user's edits mark the row
    // changed; with page >= 0 focusing it brings that page forward.
    void bindField(platform::controls::BoundWidget& field, const QString& column, int page = -1);
    // The table's fields made on parent in its order (their tab order), each
    // laid out with its label on grid and bound to its column as bindField()
    // does, with page unless the line is pageless.
    void addFields(QWidget* parent, QGridLayout& grid, const campos::FieldTable& table, int page = -1);
    // rule runs on the user's changes of field (bound already, by a table
    // or bindField()) before the row is marked changed, after what was
    // connected to them before.
    void onUserChangeBeforeMark(platform::controls::BoundWidget& field, std::function<void()> rule);
    // Data combos bound after this call keep typed characters as typed
    // (by default they upper-case them).
    void keepDataComboCase() { dataCombosUpperCase_ = false; }
    // Focusing widget brings page forward while that page is enabled (for
    // controls that are not bound fields: buttons, the logo box).
    void followPage(QWidget& widget, int page);
    // The window activation hands over to (by name); none when empty. With
    // openedHereOnly, only while the one loaded is the one openDependent()
    // opened: opened from elsewhere (the toolbar), it stays behind.
    void setDependentWindow(const QString& name, bool openedHereOnly = false)
    {
        dependentWindow_ = name;
        dependentOpenedHereOnly_ = openedHereOnly;
    }
    const QString& dependentWindow() const { return dependentWindow_; }

    // --- Loading -----------------------------------------------------------
    // The loading steps with this SELECT: the remembered position and tab
    // page, then openRecordSource() and setUpNavigator(). Errors reach the
    // caller.
    void loadRecordSource(const QString& recordSource, bool actualizarEnRegistroNuevo = true);
    // TARVO opened when closed; DatPrimaryRs configured on this SELECT and
    // refreshed.
    void openRecordSource(const QString& recordSource);
    // The navigator on DatPrimaryRs's recordset in its fixed order, ending
    // with ControlesNav and Deshacer False. actualizarEnRegistroNuevo False
    // is given to it before its recordset; allowAnadir False: it adds no
    // rows.
    void setUpNavigator(bool actualizarEnRegistroNuevo = true, bool allowAnadir = true);
    // Deshacer True: the row has changes to save or undo.
    void markChanged();
    // True while the row being added was started by a key typed (or a value
    // entered) into a field with no row: ValoresPorDefecto() shows no box
    // then, since one between two keys would take the keys that follow (the
    // window says it when it opens and at "Nuevo").
    bool rowStartedByTyping() const { return rowStartedByTyping_; }
    // A new row of DatPrimaryRs with ValoresPorDefecto(), the navigator's
    // controls set for it, the row marked changed and the focus in its first
    // field (a window that opens on no rows starts on a new one).
    void addRowWithDefaults();
    // Unless ValoresPorDefecto() put it in a field already, the focus to the
    // first field to type in (bound, not locked, enabled), in the tab order:
    // on what is shown, else on the first page that has one. The navigator's
    // New ends here too.
    void focusFirstField();
    // The focus to that first field, wherever it is now.
    void focusFirstTypingField();
    // The saved record shown is kept from the keys: what is typed into a
    // field begins a new record (RecordKeptAfterUndo.h); for a window that
    // puts the caret in a field the clerk did not choose.
    void keepShownRecordFromKeys();

    // --- Dependent windows ---------------------------------------------------
    // With unsaved changes shows "Antes de realizar la operación "Guarde" o
    // "Deshaga" los cambios realizados en el registro." and answers true.
    bool refusesWhileChanged();
    // The window of that name (a box when this version has none), its
    // members set by name, shown without waiting (a child of the main
    // window's area when there is one) and moved to this window's corner +
    // 330 twips each way. Null when it is missing or did not open.
    QWidget* openDependent(const QString& name, const WindowMembers& members);

    // --- Closing ---------------------------------------------------------------
    // Clears the window's context variables.
    virtual void clearContext() {}
    // False when closing has no row to offer for saving (a window closed
    // already, or never loaded): true by default.
    virtual bool savesOnClosing() const { return true; }
    // An error of cmdClose_Click: the standard error box by default.
    virtual void closeFailed(const platform::VbError& error);

    // The window (or, inside the main window's area, its sub-window; not
    // the main window) was activated: handOverToDependent() by default. It
    // runs once the activation is over.
    virtual void windowActivated() { handOverToDependent(); }
    // From now on windowActivated() runs during the activation of the window
    // itself.
    void activateAtOnce() { activateAtOnce_ = true; }

    void closeEvent(QCloseEvent* event) override;
    // The closing of a line window opened by another window: one unloaded
    // while loading just goes; while the row has changes it is refused with
    // the save-or-undo message, no question asked; once closed, the opener
    // (by name) comes to the front.
    void closeAsLineWindow(QCloseEvent* event, const QString& opener);
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<platform::EscapeOwner> escape_; // Escape undoes the row
    std::unique_ptr<TypingStartsRow> typing_;        // typing with no row adds one
    std::unique_ptr<RecordKeptAfterUndo> kept_;      // a new record undone: typing begins one
    // A new row for the field typed or entered into, as the navigator's New
    // makes it; false when the window adds none or none was begun.
    bool startRowForTyping(QWidget& field);
    // The focused field's Validate; false when it cancelled. Then it is left,
    // so its LostFocus corrections run.
    bool validatePendingField();
    void showPageFor(QWidget& widget, int page);
    // After a refused save: the page of the field the checks focused, when
    // it is one behind.
    void showPageOfRefusedField();
    // The bound field of DatPrimaryRs, not locked, that widget belongs to;
    // null for any other widget (the navigator's among them).
    platform::controls::BoundWidget* typingFieldOf(QWidget* widget) const;
    // Where the clerk types when widget has the focus: the widget itself in
    // a field of the record, the grid it is part of; else null.
    QWidget* typingPlaceOf(QWidget* widget) const;
    // place (from typingPlaceOf) is enabled and shown, or on a page that
    // may come forward.
    bool takesTyping(QWidget* place) const;
    // The caret put after each action of the navigator, from the window's
    // first showing on.
    void connectCaretRule();
    // After a click on a page's tab brought that page forward: the caret
    // in none of the record's fields (CaretAfterAction.h).
    void caretOnPageChosen();
    // After an undo, by CaretAfterAction's rule.
    void focusAfterUndo();
    // What CaretAfterAction's rule needs to know now.
    RecordFieldsNow fieldsNow() const;
    // The caret where target says; a record to begin on the next key when
    // it says so; with no field, the focus on the window itself.
    void putCaret(const CaretTarget& target);
    // The first field to type in (bound, not locked, enabled, no password
    // box) in the tab order: with shownOnly among those shown, else also on
    // a page behind that may come forward. Null when none.
    QWidget* firstTypingField(bool shownOnly) const;
    void watchFrame();

    platform::ErrorContext errorContext_;
    platform::db::DataControl dat_;
    regista::RegistaReg1* nav_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QWidget* noField_ = nullptr; // has the focus when no field has it
    platform::controls::TabbedPages* tab_ = nullptr;
    QString dependentWindow_;
    bool dependentOpenedHereOnly_ = false;
    QPointer<QWidget> openedDependent_; // the last window openDependent() opened
    QPointer<QWidget> typingPlace_;     // the last field or grid that had the focus
    QPointer<QWidget> lastEdited_;      // the last field the clerk changed, until saved or undone
    QPointer<QWidget> newRecordField_;  // where "Nuevo" last put the caret
    bool frameWatched_ = false;
    bool shown_ = false;
    bool rowStartedByTyping_ = false;
    bool dataCombosUpperCase_ = true;
    // Each bound field's connection that marks the row changed.
    QHash<const platform::controls::BoundWidget*, QMetaObject::Connection> changeMarks_;
    bool activateAtOnce_ = false;
};

} // namespace forms
