/*
 * Builds the setup window and carries the user's picks into the shared session. A pick of
 * territory, survey or category goes to AnketaBoxChange, which refills or disables the age and
 * kindergarten lists. The start button goes to Button1Click, which checks the picks, writes the
 * codes to the session, starts a new sheet and runs the two following screens. An index of -1
 * means "not chosen" in every list, and the checks rest on it.
 */
#include "setupscreen.h"

#include "intro/infoscreen.h"
#include "questionnaire/answersscreen.h"
#include "questionnaire/registry.h"
#include "questionnaire/surveysession.h"
#include "sheet/resultfile.h"
#include "ui/apptitle.h"
#include "ui/messagebox.h"
#include "ui/notebookpicture.h"
#include "ui/screenfont.h"
#include "ui/windowbehaviour.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int ClientWidth = 481;
constexpr int ClientHeight = 354;
constexpr int LabelLeft = 122;
constexpr int ListLeft = 272;
constexpr int ListWidth = 195;
constexpr int RowHeight = 24;

QFrame *whiteBand(QWidget *parent, const QRect &geometry)
{
    // The parent deletes the band; callers only place children in it, whose coordinates then count
    // from the band's corner.
    auto *band = new QFrame(parent);
    band->setGeometry(geometry);
    band->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without this a child widget leaves its background to the parent, and the white set below
    // would not show.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    return band;
}

} // namespace

// The session is kept by reference and must outlive the window. The widgets made here are children
// of the window or its bands, so Qt deletes them with it.
TForm1::TForm1(SurveySession &session, setup::Presets presets, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session),
      m_presets(presets)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Программа электронного анкетирования"));
    setFixedSize(ClientWidth, ClientHeight);
    setFont(ui::arialFont(12));

    QFrame *top = whiteBand(this, QRect(0, 0, ClientWidth, 41));
    auto *title =
        new QLabel(QStringLiteral("Пожалуйста, заполните все поля для начала работы"), top);
    title->setObjectName(QStringLiteral("Label1"));
    title->setGeometry(0, 0, ClientWidth, 41);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(14, 60, 105, 97);
    image->setPixmap(notebookPicture(QSize(105, 95)));

    addLabel(QStringLiteral("Label2"), QStringLiteral("Дата"), 56);
    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("Edit1"));
    m_date->setGeometry(ListLeft, 56, ListWidth, RowHeight);
    m_date->setReadOnly(true);
    m_date->setFocusPolicy(Qt::ClickFocus); // Tab passes it by

    addLabel(QStringLiteral("Label3"), QStringLiteral("Территория"), 92);
    m_terrBox = addList(QStringLiteral("TerrBox"), setup::territories(), 92);
    addLabel(QStringLiteral("Label4"), QStringLiteral("Анкета"), 128);
    m_anketaBox = addList(QStringLiteral("AnketaBox"), registry::surveys(), 128);
    addLabel(QStringLiteral("Label6"), QStringLiteral("Категория"), 164);
    m_categorBox = addList(QStringLiteral("CategorBox"), registry::categories(), 164);
    addLabel(QStringLiteral("Label5"), QStringLiteral("Возраст"), 200);
    m_yearsBox = addList(QStringLiteral("YearsBox"), {}, 200);
    addLabel(QStringLiteral("KinderGardenLabel"), QStringLiteral("Ребёнок посещал  д/сад"), 236);
    m_kinderGardenBox =
        addList(QStringLiteral("KinderGardenBox"), setup::kindergartenAnswers(), 236);
    // The result files are in Windows-1251 whatever the system's code page:
    // one line tells whoever set up the workstation that it is not Russian.
    if (const std::optional<unsigned> codePage = foreignAnsiCodePage()) {
        auto *warning =
            new QLabel(QStringLiteral("Система не настроена на русский язык (кодовая страница %1)")
                           .arg(*codePage),
                       this);
        warning->setObjectName(QStringLiteral("CodePageWarning"));
        // Fits the gap between the last row, which ends at 236 + 24 = 260, and the bottom band at
        // 282.
        warning->setGeometry(0, 262, ClientWidth, 18);
        warning->setAlignment(Qt::AlignCenter);
        QPalette red = warning->palette();
        red.setColor(QPalette::WindowText, Qt::darkRed);
        warning->setPalette(red);
    }
    // The survey list holds long entries: let its popup be wider than the box.
    m_anketaBox->view()->setMinimumWidth(m_anketaBox->view()->sizeHintForColumn(0) + 24);

    // The band is 354 - 282 = 72 high; a button at 20 in it stands at 302 in the window.
    QFrame *bottom = whiteBand(this, QRect(0, 282, ClientWidth, ClientHeight - 282));
    m_start = new QPushButton(QStringLiteral("Начать анкетирование"), bottom);
    m_start->setObjectName(QStringLiteral("Button1"));
    m_start->setGeometry(70, 20, 190, 32);
    m_exit = new QPushButton(QStringLiteral("Выход"), bottom);
    m_exit->setObjectName(QStringLiteral("Button2"));
    m_exit->setGeometry(300, 20, 110, 32);

    // The age and kindergarten lists come last, after the buttons. While disabled they are passed
    // over by Tab.
    setTabOrder(m_terrBox, m_anketaBox);
    setTabOrder(m_anketaBox, m_categorBox);
    setTabOrder(m_categorBox, m_start);
    setTabOrder(m_start, m_exit);
    setTabOrder(m_exit, m_yearsBox);
    setTabOrder(m_yearsBox, m_kinderGardenBox);
    m_terrBox->setFocus();

    // "activated" comes only from the user's pick, never from a selection made here.
    for (QComboBox *list : {m_terrBox, m_anketaBox, m_categorBox})
        connect(list, &QComboBox::activated, this, &TForm1::AnketaBoxChange);
    connect(m_start, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
}

QLabel *TForm1::addLabel(const QString &objectName, const QString &text, int top)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(objectName);
    // The width is 272 - 122 - 6 = 144, so the right-aligned text ends 6 pixels before the list.
    label->setGeometry(LabelLeft, top, ListLeft - LabelLeft - 6, RowHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QComboBox *TForm1::addList(const QString &objectName, const QStringList &entries, int top)
{
    auto *list = new QComboBox(this);
    list->setObjectName(objectName);
    list->setGeometry(ListLeft, top, ListWidth, RowHeight);
    list->addItems(entries);
    // Adding entries to an empty combo box selects the first one. Clearing that keeps an untouched
    // list from passing for an answer.
    list->setCurrentIndex(-1);
    list->setMaxVisibleItems(20);
    return list;
}

void TForm1::setFollowingScreens(TInfoForm *introduction, TAnswersForm *questions)
{
    // Must be called before a questionnaire is started: both pointers begin as null and
    // Button1Click uses them unchecked. The window does not delete these screens.
    m_introduction = introduction;
    m_questions = questions;
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window, which should stay where the user left it.
    if (!event->spontaneous())
        ui::centreOnScreen(this);
    // Only the first showing resets the lists; a later one keeps the picks.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    // For display only: Button1Click asks the workplace for the date again and does not read this
    // text.
    m_date->setText(QLocale::system().toString(m_session.workplace.today(), QLocale::ShortFormat));
    m_yearsBox->setCurrentIndex(-1);
    m_kinderGardenBox->setCurrentIndex(-1);
    m_kinderGardenBox->setEnabled(false);
    m_yearsBox->setEnabled(false);
    if (m_presets.locksLists()) {
        m_anketaBox->setEnabled(false);
        m_categorBox->setEnabled(false);
        // Setting an index in code does not emit "activated", so AnketaBoxChange does not run
        // here. The user's pick of a territory runs it, and by then survey and category are set.
        m_anketaBox->setCurrentIndex(m_presets.survey);
        m_categorBox->setCurrentIndex(m_presets.category);
    }
}

void TForm1::AnketaBoxChange()
{
    const int territory = m_terrBox->currentIndex();
    const int survey = m_anketaBox->currentIndex();
    const int category = m_categorBox->currentIndex();
    // The age is offered only once all three lists are chosen. On this path the session is left as
    // it was, which is why Button1Click writes every code afresh.
    if (territory < 0 || survey < 0 || category < 0 || !setup::asksAge(survey, category)) {
        m_yearsBox->setCurrentIndex(-1);
        m_kinderGardenBox->setCurrentIndex(-1);
        m_yearsBox->setEnabled(false);
        m_kinderGardenBox->setEnabled(false);
        return;
    }
    // Any change in the three lists drops the age and kindergarten picks, even if the
    // questionnaire stays the same. Without clearing, the new ages would be added to the old ones.
    m_yearsBox->clear();
    m_yearsBox->setEnabled(true);
    m_kinderGardenBox->setCurrentIndex(-1);
    m_kinderGardenBox->setEnabled(setup::asksKindergarten(survey, category));
    m_session.territoryIndex = quint8(territory);
    // Must be set before the next line, which looks up the ages by this code.
    m_session.questionnaireCode = quint8(setup::questionnaireCode(survey, category));
    m_yearsBox->addItems(setup::ageOptions(m_session.questionnaireCode));
    m_yearsBox->setCurrentIndex(-1);
}

bool TForm1::selectionsComplete() const
{
    const int survey = m_anketaBox->currentIndex();
    const int category = m_categorBox->currentIndex();
    if (m_terrBox->currentIndex() < 0 || survey < 0 || category < 0)
        return false;
    // Age and kindergarten count only where they are asked; elsewhere their lists stand disabled
    // at -1 and must not block the start.
    if (setup::asksAge(survey, category) && m_yearsBox->currentIndex() < 0)
        return false;
    return !setup::asksKindergarten(survey, category) || m_kinderGardenBox->currentIndex() >= 0;
}

void TForm1::Button1Click()
{
    if (!selectionsComplete()) {
        messagebox::inform(this, ApplicationTitle, QStringLiteral("Не все данные внесены!"));
        return;
    }
    m_session.territoryIndex = quint8(m_terrBox->currentIndex());
    m_session.questionnaireCode =
        quint8(setup::questionnaireCode(m_anketaBox->currentIndex(), m_categorBox->currentIndex()));
    // A list that is not asked passes -1 here. That does no harm: without an age rule the code is
    // 1, and without the kindergarten question that position is ignored.
    m_session.ageGroupCode =
        quint8(setup::ageGroupCode(m_session.questionnaireCode, m_yearsBox->currentIndex(),
                                   m_kinderGardenBox->currentIndex()));
    // Drops the previous respondent's answers, so it must come before the questions are shown.
    m_session.sheet.start(m_session.workplace.today(), m_session.questionnaireCode,
                          m_session.ageGroupCode, m_session.territoryIndex);

    if (!setup::opensQuestionnaire(m_session.questionnaireCode))
        return;
    m_introduction->exec();
    m_questions->exec();
    // The next respondent must choose these again, as selectionsComplete refuses -1 where they are
    // asked. Territory, survey, category and the filled age list stay.
    m_yearsBox->setCurrentIndex(-1);
    m_kinderGardenBox->setCurrentIndex(-1);
}
