#include "answersscreen.h"

#include "answercheckbox.h"
#include "answertexts.h"
#include "presentation.h"
#include "recording.h"
#include "surveysession.h"
#include "validation.h"
#include "app/messagebox.h"
#include "freetext/otvetdialog.h"
#include "sheet/resultfile.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 619;
constexpr int QuestionBandHeight = 153;
constexpr int AnswerBandHeight = 512;
constexpr int ButtonBandHeight = 59;

// Tops of label, check box and drop-down of each answer row.
struct RowTops
{
    int label, checkBox, dropDown;
};
constexpr std::array<RowTops, TAnswersForm::RowCount> Rows{{
    {21, 24, 24},    {51, 54, 54},    {82, 84, 85},    {112, 115, 116},
    {143, 145, 146}, {173, 175, 177}, {204, 206, 208}, {234, 236, 238},
    {265, 266, 269}, {295, 297, 300}, {326, 327, 330}, {356, 357, 361},
    {387, 388, 392}, {417, 418, 422}, {448, 448, 453}, {479, 479, 484},
}};

QFrame *band(QWidget *parent, int top, int height)
{
    auto *frame = new QFrame(parent);
    frame->setGeometry(0, top, ClientWidth, height);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return frame;
}

QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

const QString DefaultFamily = QStringLiteral("MS Sans Serif");

} // namespace

TAnswersForm::TAnswersForm(SurveySession &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_session(session)
{
    setObjectName(QStringLiteral("AnswersForm"));
    setWindowTitle(QStringLiteral("Анкета"));
    setFixedSize(ClientWidth, QuestionBandHeight + AnswerBandHeight + ButtonBandHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setFont(pixelFont(DefaultFamily, 11));

    buildQuestionBand();
    buildAnswerBand();
    buildButtonBand();
}

void TAnswersForm::setFreeTextDialog(TOtvetForm *dialog)
{
    m_freeText = dialog;
}

void TAnswersForm::buildQuestionBand()
{
    QFrame *frame = band(this, 0, QuestionBandHeight);

    m_answerLabel = new QLabel(QStringLiteral("Здесь будет вопрос"), frame);
    m_answerLabel->setObjectName(QStringLiteral("AnswerLabel"));
    m_answerLabel->setGeometry(2, 2, ClientWidth - 4, 104);
    QFont questionFont = pixelFont(DefaultFamily, 13);
    questionFont.setBold(true);
    m_answerLabel->setFont(questionFont);
    m_answerLabel->setStyleSheet(QStringLiteral("color: navy;"));

    m_commentLabel = new QLabel(QStringLiteral("Здесь будет комментарий"), frame);
    m_commentLabel->setObjectName(QStringLiteral("CommentLabel"));
    m_commentLabel->setGeometry(2, 104, ClientWidth - 4, 48);
    QFont hintFont = pixelFont(QStringLiteral("Arial"), 12);
    hintFont.setItalic(true);
    m_commentLabel->setFont(hintFont);
    m_commentLabel->setStyleSheet(QStringLiteral("color: blue;"));

    for (QLabel *label : {m_answerLabel, m_commentLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
}

void TAnswersForm::buildAnswerBand()
{
    QFrame *frame = band(this, QuestionBandHeight, AnswerBandHeight);
    const QFont rowFont = pixelFont(DefaultFamily, 11);

    for (int i = 0; i < RowCount; ++i) {
        const int n = i + 1;
        const RowTops &tops = Rows[i];

        QLabel *label = new QLabel(frame);
        label->setObjectName(QStringLiteral("Answer%1").arg(n));
        label->setGeometry(31, tops.label, 430, 26);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(true);

        auto *radio = new AnswerCheckBox(frame);
        radio->setObjectName(QStringLiteral("Answer%1Radio").arg(n));
        radio->setGeometry(10, tops.checkBox, 17, n == 2 ? 20 : 17);
        radio->setHandlers([this, n](int key) { return AnswerRadioKeyDown(n, key); },
                           [this, n] { AnswerRadioMouseUp(n); });

        auto *box = new QComboBox(frame);
        box->setObjectName(QStringLiteral("Answer%1Box").arg(n));
        box->setGeometry(464, tops.dropDown, 150, 21);

        for (QWidget *control : {static_cast<QWidget *>(label), static_cast<QWidget *>(radio),
                                 static_cast<QWidget *>(box)}) {
            control->setFont(rowFont);
            control->setStyleSheet(QStringLiteral("color: navy;"));
        }
        m_labels[i] = label;
        m_radios[i] = radio;
        m_boxes[i] = box;
    }
}

void TAnswersForm::buildButtonBand()
{
    QFrame *frame = band(this, QuestionBandHeight + AnswerBandHeight, ButtonBandHeight);
    const QFont buttonFont = pixelFont(DefaultFamily, 13);

    m_prevBut = new QPushButton(QStringLiteral("Предыдущий"), frame);
    m_prevBut->setObjectName(QStringLiteral("PrevBut"));
    m_prevBut->setGeometry(16, 16, 137, 33);
    m_nextBut = new QPushButton(QStringLiteral("Следующий"), frame);
    m_nextBut->setObjectName(QStringLiteral("NextBut"));
    m_nextBut->setGeometry(168, 16, 137, 33);
    m_nextBut->setDefault(true);
    m_exitBut = new QPushButton(QStringLiteral("Выход"), frame);
    m_exitBut->setObjectName(QStringLiteral("ExitBut"));
    m_exitBut->setGeometry(408, 16, 97, 33);

    for (QPushButton *button : {m_prevBut, m_nextBut, m_exitBut})
        button->setFont(buttonFont);

    connect(m_prevBut, &QPushButton::clicked, this, &TAnswersForm::PrevButClick);
    connect(m_nextBut, &QPushButton::clicked, this, &TAnswersForm::NextButClick);
    connect(m_exitBut, &QPushButton::clicked, this, &TAnswersForm::ExitButClick);
}

void TAnswersForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TAnswersForm::keyPressEvent(QKeyEvent *event)
{
    // Escape does not abandon the questionnaire: only "Выход" and the close box do.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TAnswersForm::FormShow()
{
    m_session.currentQuestion = 0;
    if (const auto caption = m_session.table.load(m_session.questionnaireCode))
        setWindowTitle(*caption);
    ShowQuestion();
}

const QuestionItem &TAnswersForm::currentItem() const
{
    return m_session.table.row(m_session.currentQuestion);
}

void TAnswersForm::ShowQuestion()
{
    for (int i = 0; i < RowCount; ++i) {
        m_radios[i]->setChecked(false);
        m_boxes[i]->clear();
    }
    m_freeText->clearText();

    const ItemPresentation screen = presentItem(m_session.table, m_session.currentQuestion);
    m_nextBut->setEnabled(true);
    m_nextBut->setText(screen.nextCaption);
    m_prevBut->setEnabled(screen.previousEnabled);
    if (!screen.isLast)
        m_exitBut->setEnabled(true);
    m_answerLabel->setText(screen.question);
    m_commentLabel->setText(screen.comment);

    for (int i = 0; i < RowCount; ++i) {
        const RowPresentation &row = screen.rows[i];
        m_labels[i]->setVisible(row.control != RowPresentation::Hidden);
        m_radios[i]->setVisible(row.control == RowPresentation::CheckBox);
        m_boxes[i]->setVisible(row.control == RowPresentation::DropDown);
        if (row.control == RowPresentation::Hidden)
            continue;
        m_labels[i]->setText(row.label);
        m_boxes[i]->addItems(row.entries);
        m_boxes[i]->setCurrentIndex(-1);
        // A check box has no caption of its own: a screen reader reads the option.
        m_radios[i]->setAccessibleName(row.label);
        m_boxes[i]->setAccessibleName(row.label);
    }
    LoadChoice();
}

ItemAnswers TAnswersForm::screenAnswers() const
{
    ItemAnswers answers;
    for (int i = 0; i < RowCount; ++i) {
        answers.checked[i] = m_radios[i]->isChecked();
        answers.selected[i] = m_boxes[i]->currentIndex();
    }
    answers.freeText = m_freeText->text();
    return answers;
}

void TAnswersForm::showAnswers(const ItemAnswers &answers)
{
    for (int i = 0; i < RowCount; ++i) {
        if (answers.checked[i])
            m_radios[i]->setChecked(true);
        if (answers.selected[i] != ItemAnswers::NoEntry)
            m_boxes[i]->setCurrentIndex(answers.selected[i]);
    }
    m_freeText->setText(answers.freeText);
}

void TAnswersForm::RecordChoice()
{
    const int n = m_session.currentQuestion + 1;
    m_session.sheet.replaceItem(n, answerLines(n, currentItem(), screenAnswers()));
}

void TAnswersForm::LoadChoice()
{
    const int n = m_session.currentQuestion + 1;
    showAnswers(answersFromLines(n, currentItem(), m_session.sheet.itemLines(n)));
}

void TAnswersForm::NextButClick()
{
    if (const auto message = validation::message(m_session.table, m_session.currentQuestion,
                                                 screenAnswers(), m_session.sheet)) {
        messagebox::inform(this, validation::Caption, *message);
        return;
    }
    RecordChoice();
    if (m_session.currentQuestion == m_session.table.lastQuestion()) {
        finish();
        return;
    }
    ++m_session.currentQuestion;
    ShowQuestion();
}

void TAnswersForm::finish()
{
    m_answerLabel->setText(QStringLiteral("Благодарим за ваши ответы!"));
    if (!messagebox::confirm(this, QStringLiteral("Информация"),
                             QStringLiteral("Сохранить ответы и выйти?"))) {
        ShowQuestion();
        return;
    }
    const SaveOutcome outcome =
        saveResultFile(QDir::current(), m_session.sheet.lines(), QDateTime::currentDateTime());
    if (!outcome.saved) {
        // Everything stays on screen; "Закончить" tries again.
        messagebox::error(this, QStringLiteral("Ошибка"),
                          QStringLiteral("Не удалось сохранить ответы в файл %1\n\nПричина: %2")
                              .arg(QDir::toNativeSeparators(outcome.path), outcome.error));
        return;
    }
    accept();
}

void TAnswersForm::PrevButClick()
{
    if (m_session.currentQuestion == 0)
        return;
    RecordChoice();
    --m_session.currentQuestion;
    ShowQuestion();
}

void TAnswersForm::setNavigationEnabled(bool enabled)
{
    for (QPushButton *button : {m_exitBut, m_prevBut, m_nextBut})
        button->setEnabled(enabled);
}

void TAnswersForm::ExitButClick()
{
    setNavigationEnabled(false);
    const bool abandon = messagebox::confirm(this, QStringLiteral("Внимание!"),
                                             QStringLiteral("Ответы на анкету не будут сохранены."));
    setNavigationEnabled(true);
    if (abandon)
        reject();
}

bool TAnswersForm::AnswerRadioKeyDown(int n, int key)
{
    if (key != Qt::Key_Space)
        return false;

    const QuestionItem &item = currentItem();
    const QString &option = item.option(n);
    if (item.kind == QLatin1String("1") && !answertexts::isWhyOption(option)) {
        for (int m = 1; m <= RowCount; ++m) {
            if (m != n && !answertexts::isWhyOption(item.option(m)))
                m_radios[m - 1]->setChecked(false);
        }
    }

    AnswerCheckBox *radio = m_radios[n - 1];
    if (!answertexts::isFreeText(option) || !radio->isChecked())
        return false;
    m_freeText->setWindowTitle(answertexts::shownLabel(option));
    m_freeText->exec();
    if (m_freeText->text().isEmpty())
        radio->setChecked(false);
    return true;
}

void TAnswersForm::AnswerRadioMouseUp(int n)
{
    AnswerRadioKeyDown(n, Qt::Key_Space);
}
