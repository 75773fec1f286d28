#pragma once
// Tabbed pages: a page per tab, the current one shown.
//
// Tab is the current page (0-based), read and set; captions keep their "&"
// access keys ("&Datos Personales"). TabEnabled(i) false greys a tab and
// keeps it from being chosen; Tab still may be set to it by code.
// Click(previousTab) is raised whenever the current page changes.
//
// Focus: the row of tabs never takes it (a click or an access key changes
// the page); the Tab key moves from the last field of a page to the first field
// of the next enabled page (Shift+Tab from the first field to the last field
// of the previous one), bringing that page forward, as if the fields of all
// pages were in one tab order; a control hidden or disabled while it has
// the focus hands it on without changing pages. showPageOf(control) brings
// the page holding a control forward (only when it is not the current one)
// and gives the control the focus.

#include <QString>
#include <QTabWidget>

namespace platform::controls {

class TabbedPages : public QTabWidget {
    Q_OBJECT
public:
    explicit TabbedPages(QWidget* parent = nullptr);

    // Adds a page with this caption; its widget, for the page's fields.
    QWidget* addPage(const QString& caption);

    int Tabs() const { return count(); }
    int Tab() const { return currentIndex(); }
    void setTab(int index);
    QString TabCaption(int index) const { return tabText(index); }
    void setTabCaption(int index, const QString& caption) { setTabText(index, caption); }
    bool TabEnabled(int index) const { return isTabEnabled(index); }
    void setTabEnabled(int index, bool enabled) { QTabWidget::setTabEnabled(index, enabled); }
    bool TabVisible(int index) const { return isTabVisible(index); }
    void setTabVisible(int index, bool visible) { QTabWidget::setTabVisible(index, visible); }

    // The page holding widget; -1 when it is on none.
    int pageOf(const QWidget* widget) const;
    void showPageOf(QWidget* control);

signals:
    void Click(int previousTab);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* firstField(int page, bool fromEnd) const;
    QWidget* nextFieldOnPage(int page, QWidget* from, bool next) const;

    int current_ = -1;
};

} // namespace platform::controls
