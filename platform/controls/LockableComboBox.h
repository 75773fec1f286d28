#pragma once
// The combo box inside the list controls: one that can be locked (shown,
// focusable, but neither typed into nor dropped down), whose drop-down-list
// style searches the rows by the text the list shows, and that opens its
// list on F4. Typed or pasted control characters never reach the text of
// its editable styles, as in the text boxes.

#include <QComboBox>
#include <QElapsedTimer>
#include <functional>

namespace platform::controls {

class LockableComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LockableComboBox(QWidget* parent = nullptr);

    // QComboBox::setEditable, the control-character filter on the new editor.
    void setEditable(bool editable);

    bool locked() const { return locked_; }
    void setLocked(bool locked);

    // For the drop-down-list style: the row whose shown text begins with
    // the typed text (-1 none). Without it, Qt's own search runs.
    void setPrefixSearch(std::function<int(const QString& prefix)> search) { search_ = std::move(search); }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool locked_ = false;
    std::function<int(const QString&)> search_;
    QString typed_;
    QElapsedTimer sinceTyped_;
};

} // namespace platform::controls
