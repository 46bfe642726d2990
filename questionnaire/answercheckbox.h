#pragma once

#include <QCheckBox>

#include <functional>

// An answer check box that reports Space at key-down, before the box toggles
// on release, and any mouse release after a left click has toggled it.
class AnswerCheckBox final : public QCheckBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnswerCheckBox)

public:
    // Returns true when the key press has been taken (a dialog took the
    // keyboard), so that it must not toggle the box.
    using KeyDownHandler = std::function<bool(int key)>;
    using MouseUpHandler = std::function<void()>;

    explicit AnswerCheckBox(QWidget *parent = nullptr);

    void setHandlers(KeyDownHandler keyDown, MouseUpHandler mouseUp);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    KeyDownHandler m_keyDown;
    MouseUpHandler m_mouseUp;
};
