#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The free-text dialog. Its text box is the only store of the free text of
// the item on screen: the question screen empties, restores and reads it,
// and the dialog keeps it across openings on the same item.
class TOtvetForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TOtvetForm)

public:
    explicit TOtvetForm(QWidget *parent = nullptr);

    // The whole text, its lines separated by "\n".
    QString text() const;
    void setText(const QString &text);
    void clearText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Button1Click();
    void Button2Click();

    QPlainTextEdit *m_memo;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
