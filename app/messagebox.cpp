#include "messagebox.h"

#include <QMessageBox>
#include <QPushButton>

namespace messagebox {

namespace {

// Qt's Russian translation may be missing on a workstation; these texts are
// set in any case so that the buttons never read in English.
int run(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
        QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("ОК"));
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec();
}

} // namespace

void inform(QWidget *parent, const QString &caption, const QString &text)
{
    run(parent, QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
}

void error(QWidget *parent, const QString &caption, const QString &text)
{
    run(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok);
}

bool confirm(QWidget *parent, const QString &caption, const QString &text)
{
    return run(parent, QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel)
           == QMessageBox::Ok;
}

} // namespace messagebox
