// How the question screen is built: three bands, sixteen answer rows, three
// buttons, all at fixed places, since a row keeps its place whether or not
// the rows above it are shown.

#include "answersscreen.h"

#include "answercheckbox.h"
#include "ui/screenfont.h"
#include "ui/windowbehaviour.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// The three bands stack without gaps, so the dialog is 153 + 512 + 59 = 724 pixels high.
constexpr int ClientWidth = 619;
constexpr int QuestionBandHeight = 153;
constexpr int AnswerBandHeight = 512;
constexpr int ButtonBandHeight = 59;

// Tops of label, check box and drop-down of each answer row.
struct RowTops
{
    // Measured from the top of the answer band, not of the dialog. Labels start at least 30 pixels
    // apart and are 26 high, so neighbouring rows do not overlap; the last drop-down ends at 484 +
    // 21 = 505, inside the band's 512.
    int label, checkBox, dropDown;
};
// clang-format off: four rows a line
constexpr std::array<RowTops, TAnswersForm::RowCount> Rows{{
    {21, 24, 24},
    {51, 54, 54},
    {82, 84, 85},
    {112, 115, 116},
    {143, 145, 146},
    {173, 175, 177},
    {204, 206, 208},
    {234, 236, 238},
    {265, 266, 269},
    {295, 297, 300},
    {326, 327, 330},
    {356, 357, 361},
    {387, 388, 392},
    {417, 418, 422},
    {448, 448, 453},
    {479, 479, 484},
}};
// clang-format on

QFrame *band(QWidget *parent, int top, int height)
{
    // The parent owns the frame, and whatever is put inside it is placed relative to the frame's
    // own corner.
    auto *frame = new QFrame(parent);
    frame->setGeometry(0, top, ClientWidth, height);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return frame;
}

// Text colour of a widget and, unless they set their own, of its children.
void setTextColour(QWidget *widget, const QColor &colour)
{
    // Labels draw with WindowText, entry fields with Text and buttons with ButtonText, so setting
    // all three covers a mixed band in one call.
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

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
    setFont(ui::arialFont(11));

    buildQuestionBand();
    buildAnswerBand();
    buildButtonBand();
    // Escape does not abandon the questionnaire: only "Выход" and the close box do.
    ui::ignoreEscape(this);
}

void TAnswersForm::setFreeTextDialog(TOtvetForm *dialog)
{
    // Only the pointer is kept: the dialog gets no new parent and is not deleted here, so it has
    // to exist as long as this screen uses it.
    m_freeText = dialog;
}

void TAnswersForm::buildQuestionBand()
{
    QFrame *frame = band(this, 0, QuestionBandHeight);

    m_answerLabel = new QLabel(QStringLiteral("Здесь будет вопрос"), frame);
    m_answerLabel->setObjectName(QStringLiteral("AnswerLabel"));
    m_answerLabel->setGeometry(2, 2, ClientWidth - 4, 104);
    QFont questionFont = ui::arialFont(13);
    questionFont.setBold(true);
    m_answerLabel->setFont(questionFont);
    setTextColour(m_answerLabel, Qt::darkBlue);

    m_commentLabel = new QLabel(QStringLiteral("Здесь будет комментарий"), frame);
    m_commentLabel->setObjectName(QStringLiteral("CommentLabel"));
    m_commentLabel->setGeometry(2, 104, ClientWidth - 4, 48);
    QFont hintFont = ui::arialFont(12);
    hintFont.setItalic(true);
    m_commentLabel->setFont(hintFont);
    setTextColour(m_commentLabel, Qt::blue);

    for (QLabel *label : {m_answerLabel, m_commentLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
}

void TAnswersForm::buildAnswerBand()
{
    QFrame *frame = band(this, QuestionBandHeight, AnswerBandHeight);
    frame->setFont(ui::arialFont(11));
    setTextColour(frame, Qt::darkBlue);
    // The rows stand on a plain widget inside the bevel, placed in the band's
    // coordinates: repainting every row at once then leaves the bevel, which
    // never changes, alone.
    const QRect inside = frame->contentsRect();
    m_answerRows = new QWidget(frame);
    m_answerRows->setGeometry(inside);
    const auto place = [&inside](QWidget *control, const QRect &inBand) {
        control->setGeometry(inBand.translated(-inside.topLeft()));
    };

    for (int i = 0; i < RowCount; ++i) {
        const int n = i + 1;
        const RowTops &tops = Rows[i];

        QLabel *label = new QLabel(m_answerRows);
        label->setObjectName(QStringLiteral("Answer%1").arg(n));
        place(label, QRect(31, tops.label, 405, 26));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(true);

        auto *radio = new AnswerCheckBox(m_answerRows);
        radio->setObjectName(QStringLiteral("Answer%1Radio").arg(n));
        place(radio, QRect(10, tops.checkBox, 17, n == 2 ? 20 : 17));
        radio->setHandlers([this, n](int key) { return AnswerRadioKeyDown(n, key); },
                           [this, n] { AnswerRadioMouseUp(n); });

        auto *box = new QComboBox(m_answerRows);
        box->setObjectName(QStringLiteral("Answer%1Box").arg(n));
        // Wide enough for the longest rating, "в зависимости от ситуации".
        place(box, QRect(440, tops.dropDown, 174, 21));

        m_labels[i] = label;
        m_radios[i] = radio;
        m_boxes[i] = box;
    }
}

void TAnswersForm::buildButtonBand()
{
    QFrame *frame = band(this, QuestionBandHeight + AnswerBandHeight, ButtonBandHeight);
    const QFont buttonFont = ui::arialFont(13);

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
