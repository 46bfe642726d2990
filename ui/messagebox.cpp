#include "messagebox.h"

#include <QMessageBox>
#include <QPushButton>

namespace messagebox {

namespace {

Responder *g_responder = nullptr;

// The box shown to the respondent, or handed to the responder that a test set.
bool run(QWidget *parent, const Box &shown)
{
    if (g_responder)
        return g_responder->answer(shown);
    const QMessageBox::Icon icon =
        shown.kind == Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    const QMessageBox::StandardButtons buttons =
        shown.kind == Kind::Confirmation ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    QMessageBox box(icon, shown.caption, shown.text, buttons, parent);
    // A text may quote a file's name, which is never markup.
    box.setTextFormat(Qt::PlainText);
    // Qt's Russian translation may be missing on a workstation; these texts
    // are set in any case so that the buttons never read in English.
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("ОК"));
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

} // namespace

void setResponder(Responder *responder)
{
    g_responder = responder;
}

void inform(QWidget *parent, const QString &caption, const QString &text)
{
    run(parent, {Kind::Message, caption, text});
}

void error(QWidget *parent, const QString &caption, const QString &text)
{
    run(parent, {Kind::Error, caption, text});
}

bool confirm(QWidget *parent, const QString &caption, const QString &text)
{
    return run(parent, {Kind::Confirmation, caption, text});
}

} // namespace messagebox
