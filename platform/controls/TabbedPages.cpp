#include "platform/controls/TabbedPages.h"

#include <QApplication>
#include <QTabBar>

namespace platform::controls {

namespace {

bool takesTab(const QWidget* widget, const QWidget* page)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled()
        && widget->isVisibleTo(page) && !widget->focusProxy();
}

} // namespace

TabbedPages::TabbedPages(QWidget* parent) : QTabWidget(parent)
{
    // The row of tabs takes no focus: Tab goes from field to field, and a
    // word typed after it is never lost on the tabs. Pages change by a
    // click or by their access keys.
    tabBar()->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = current_;
        current_ = index;
        if (previous != index)
            emit Click(previous);
    });
}

QWidget* TabbedPages::addPage(const QString& caption)
{
    auto* page = new QWidget;
    addTab(page, caption);
    if (current_ < 0)
        current_ = currentIndex();
    return page;
}

void TabbedPages::setTab(int index)
{
    if (index >= 0 && index < count())
        setCurrentIndex(index);
}

int TabbedPages::pageOf(const QWidget* widget) const
{
    for (int i = 0; i < count(); ++i) {
        const QWidget* page = this->widget(i);
        if (widget && (widget == page || page->isAncestorOf(widget)))
            return i;
    }
    return -1;
}

void TabbedPages::showPageOf(QWidget* control)
{
    const int page = pageOf(control);
    if (page >= 0 && page != currentIndex())
        setCurrentIndex(page);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

QWidget* TabbedPages::nextFieldOnPage(int page, QWidget* from, bool next) const
{
    // The focus chain is one ring through the whole window; the fields of a
    // page follow one another in it. The first focusable widget met that is
    // outside the page ends the page.
    const QWidget* pageWidget = widget(page);
    QWidget* candidate = from;
    for (int guard = 0; guard < 10000; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == from)
            return nullptr;
        if (!pageWidget->isAncestorOf(candidate)) {
            if ((candidate->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !candidate->focusProxy())
                return nullptr;
            continue;
        }
        if (takesTab(candidate, pageWidget))
            return candidate;
    }
    return nullptr;
}

QWidget* TabbedPages::firstField(int page, bool fromEnd) const
{
    QWidget* pageWidget = widget(page);
    QWidget* found = nullptr;
    QWidget* candidate = pageWidget;
    for (int guard = 0; guard < 10000; ++guard) {
        candidate = candidate->nextInFocusChain();
        if (!candidate || candidate == pageWidget)
            break;
        if (!pageWidget->isAncestorOf(candidate) || !takesTab(candidate, pageWidget))
            continue;
        if (!fromEnd)
            return candidate;
        found = candidate;
    }
    return found;
}

bool TabbedPages::focusNextPrevChild(bool next)
{
    QWidget* focused = QApplication::focusWidget();
    const int page = pageOf(focused);
    if (page < 0 || page != currentIndex())
        return QTabWidget::focusNextPrevChild(next);
    // Qt moves the focus on by itself from a control being hidden (its page
    // put away) or disabled (a button switched off): no other page comes
    // forward for that, only the Tab key brings one.
    if (!focused->isVisible() || !focused->isEnabled())
        return QTabWidget::focusNextPrevChild(next);

    // Another field further on the same page: the ordinary chain.
    QWidget* self = focused;
    while (self->focusProxy())
        self = self->focusProxy();
    if (nextFieldOnPage(page, self, next))
        return QTabWidget::focusNextPrevChild(next);

    for (int other = next ? page + 1 : page - 1; other >= 0 && other < count(); other += next ? 1 : -1) {
        if (!isTabEnabled(other) || !isTabVisible(other))
            continue;
        if (QWidget* target = firstField(other, !next)) {
            setCurrentIndex(other);
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QTabWidget::focusNextPrevChild(next);
}

} // namespace platform::controls
