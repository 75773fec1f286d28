#pragma once
// The strip that holds the status-bar panels: left to right, each at its own
// width; the spring panel takes the room the others leave, down to its
// minimum. When the strip is too narrow the panels at the right are cut off
// at its edge: no panel is ever drawn over another.

#include <QList>
#include <QWidget>

class QLabel;

namespace shell {

class PanelStrip : public QWidget {
public:
    enum class Width { Fixed, Minimum, Spring };

    explicit PanelStrip(QWidget* parent = nullptr);

    // Appends a panel; `width` in pixels: its fixed width or its minimum.
    void addPanel(QLabel* panel, Width kind, int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Slot {
        QLabel* panel;
        Width kind;
        int width;
    };
    int widthOf(const Slot& slot) const;
    void layOut();

    QList<Slot> slots_;
    int spacing_ = 2;
};

} // namespace shell
