#include "otvetdialog.h"

#include "freetextline.h"
#include "ui/screenfont.h"
#include "ui/windowbehaviour.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

TOtvetForm::TOtvetForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_memo(new QPlainTextEdit(this)),
      m_save(new QPushButton(QStringLiteral("Сохранить"), this)),
      m_cancel(new QPushButton(QStringLiteral("Отмена"), this))
{
    setObjectName(QStringLiteral("OtvetForm"));
    setWindowTitle(QStringLiteral("Введите текст"));
    setFixedSize(393, 117);

    m_memo->setObjectName(QStringLiteral("OtvetMemo"));
    m_memo->setGeometry(8, 8, 377, 57);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette navyText = m_memo->palette();
    navyText.setColor(QPalette::Text, Qt::darkBlue);
    m_memo->setPalette(navyText);
    m_memo->setFont(ui::arialFont(13));
    m_memo->installEventFilter(this);
    // Escape does not close the dialog; only its buttons and its close box do.
    ui::ignoreEscape(this);

    m_save->setObjectName(QStringLiteral("Button1"));
    m_save->setGeometry(112, 80, 75, 25);
    m_cancel->setObjectName(QStringLiteral("Button2"));
    m_cancel->setGeometry(200, 80, 75, 25);
    // Enter and Escape press neither button.
    m_save->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    setTabOrder(m_memo, m_save);
    setTabOrder(m_save, m_cancel);

    connect(m_save, &QPushButton::clicked, this, &TOtvetForm::Button1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TOtvetForm::Button2Click);
}

QString TOtvetForm::text() const
{
    // The raw text keeps every character as typed; only the paragraph
    // separators between the lines become "\n".
    return m_memo->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void TOtvetForm::setText(const QString &text)
{
    if (text.isEmpty())
        clearText();
    else
        m_memo->setPlainText(text);
}

void TOtvetForm::clearText()
{
    if (!m_memo->document()->isEmpty())
        m_memo->clear();
}

void TOtvetForm::paintEvent(QPaintEvent *)
{
    // Sky blue behind the controls, which keep their usual colours: a
    // palette would hand the colour on to them.
    QPainter(this).fillRect(rect(), QColor(0x87, 0xce, 0xeb));
}

void TOtvetForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::centreOnScreen(this);
    // The respondent goes on with the text rather than typing before it.
    m_memo->moveCursor(QTextCursor::End);
    m_memo->setFocus();
}

bool TOtvetForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter neither starts a new line nor closes the dialog.
    if (watched == m_memo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TOtvetForm::Button1Click()
{
    const QString typed = text();
    if (!typed.isEmpty())
        setText(freetext::joinLines(typed));
    accept();
}

void TOtvetForm::Button2Click()
{
    clearText();
    reject();
}
