/*
 * Lays out the collector's window and keeps its widgets and the session's choices in step.
 * showChoices and showInputs copy the session into the widgets; readChoices and readOutDir copy
 * edits back; showState then decides which buttons work and what is still missing. collect starts
 * the session's run, after which showProgress and showResult follow its signals on the window's
 * thread. The choices live in the session, which the window holds by reference, so the session
 * must outlive the window.
 */
#include "window/collectorwindow.h"

#include "ui/messagebox.h"
#include "window/periodbox.h"
#include "window/runtexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace collect {

namespace {

// The files and folders of a drag from the file manager.
QStringList localPaths(const QMimeData *mime)
{
    // Links that are not local files, such as web addresses, are passed over. An empty result
    // makes the drag and drop handlers refuse the data.
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths += url.toLocalFile();
    }
    return paths;
}

// The object name is what findChild() looks a widget up by.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(name);
    return pushButton;
}

QString listedTitle(int files)
{
    return QStringLiteral("Не учтённые файлы (%1)").arg(files);
}

} // namespace

CollectorWindow::CollectorWindow(CollectorSession &session, QWidget *parent)
    : QWidget(parent),
      m_session(session)
{
    setWindowTitle(CollectorTitle);
    setAcceptDrops(true);
    // One parent for everything the analyst can choose, so that showState disables it all in a
    // single call during a run.
    m_choosing = new QWidget(this);
    auto *choosing = new QVBoxLayout(m_choosing);
    choosing->setContentsMargins(0, 0, 0, 0);
    choosing->addWidget(inputsBox(), 1);
    choosing->addWidget(outputBox());
    choosing->addWidget(choicesBox());
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_choosing, 3);
    layout->addWidget(resultsBox(), 2);

    connect(&m_session, &CollectorSession::progressed, this, &CollectorWindow::showProgress);
    connect(&m_session, &CollectorSession::finished, this, &CollectorWindow::showResult);
    // Tab 1 is the table of listed files, the second tab that resultsBox adds; inserting a tab
    // before it would put the count on the wrong title.
    connect(&m_session.listedFiles(), &QAbstractItemModel::rowsInserted, this,
            [this] { m_tabs->setTabText(1, listedTitle(m_session.listedFiles().rowCount())); });
    // Last, because these fill and enable widgets that the box functions above create.
    showChoices();
    showInputs();
    resize(1200, 760);
}

QWidget *CollectorWindow::inputsBox()
{
    auto *box = new QGroupBox(QStringLiteral("Папки и архивы с результатами"), this);
    auto *layout = new QVBoxLayout(box);
    auto *hint = new QLabel(QStringLiteral("Перетащите их сюда мышью или добавьте кнопками. "
                                           "Файлы *.dat ищутся во всех вложенных папках и в "
                                           "архивах .zip, .7z и .rar."),
                            box);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_inputs = new QListWidget(box);
    m_inputs->setObjectName(QStringLiteral("inputs"));
    m_inputs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_inputs);
    auto *buttons = new QHBoxLayout;
    QPushButton *addFolder =
        button(QStringLiteral("Добавить папку"), QStringLiteral("addFolder"), box);
    QPushButton *addArchive =
        button(QStringLiteral("Добавить архив"), QStringLiteral("addArchive"), box);
    m_remove = button(QStringLiteral("Убрать из списка"), QStringLiteral("removeInputs"), box);
    buttons->addWidget(addFolder);
    buttons->addWidget(addArchive);
    buttons->addStretch();
    buttons->addWidget(m_remove);
    layout->addLayout(buttons);
    connect(addFolder, &QPushButton::clicked, this, &CollectorWindow::chooseFolder);
    connect(addArchive, &QPushButton::clicked, this, &CollectorWindow::chooseArchives);
    connect(m_remove, &QPushButton::clicked, this, &CollectorWindow::removeInputs);
    // The remove button works only with a selection, so each change of it goes through showState.
    connect(m_inputs, &QListWidget::itemSelectionChanged, this, &CollectorWindow::showState);
    return box;
}

QWidget *CollectorWindow::outputBox()
{
    auto *box = new QGroupBox(QStringLiteral("Куда записать результаты"), this);
    auto *layout = new QHBoxLayout(box);
    m_outDir = new QLineEdit(box);
    m_outDir->setObjectName(QStringLiteral("outDir"));
    // A folder dropped anywhere on the window is an input, never this text.
    m_outDir->setAcceptDrops(false);
    QPushButton *choose =
        button(QStringLiteral("Выбрать папку"), QStringLiteral("chooseOutDir"), box);
    layout->addWidget(m_outDir, 1);
    layout->addWidget(choose);
    // The text reaches the session when editing finishes, on Enter or loss of focus. Until then
    // textEdited lets showState judge the half-typed text at every keystroke; it is not emitted
    // for setText, so the program's own changes need an explicit showState.
    connect(m_outDir, &QLineEdit::editingFinished, this, &CollectorWindow::readOutDir);
    connect(m_outDir, &QLineEdit::textEdited, this, &CollectorWindow::showState);
    connect(choose, &QPushButton::clicked, this, &CollectorWindow::chooseOutDir);
    return box;
}

// Returns the box together with its option's word, which showChoices and readChoices use to match
// boxes to choices. The object name joins the two: prefix format_ and value html give format_html.
// toggled is also emitted when code changes the box, which is why showChoices blocks it.
CollectorWindow::ChoiceBox CollectorWindow::addChoiceBox(QLayout *layout, const Choice &choice,
                                                         const QString &prefix)
{
    auto *box = new QCheckBox(choice.title, this);
    box->setObjectName(prefix + choice.value);
    layout->addWidget(box);
    connect(box, &QCheckBox::toggled, this, &CollectorWindow::readChoices);
    return {box, choice.value};
}

QWidget *CollectorWindow::choicesBox()
{
    auto *box = new QGroupBox(QStringLiteral("Что собрать"), this);
    auto *form = new QFormLayout(box);
    m_period = new PeriodBox(m_session.today(), box);
    m_period->setObjectName(QStringLiteral("period"));
    form->addRow(QStringLiteral("Анкеты с датой:"), m_period);
    m_split = new QComboBox(box);
    m_split->setObjectName(QStringLiteral("split"));
    // The option's word travels as the item's data: showChoices finds the item by it and
    // readChoices reads it back, so titles can be reworded freely.
    for (const Choice &choice : splitChoices())
        m_split->addItem(choice.title, choice.value);
    form->addRow(QStringLiteral("Таблицы сопряжённости:"), m_split);
    m_dialect = new QComboBox(box);
    m_dialect->setObjectName(QStringLiteral("csvDialect"));
    for (const Choice &choice : dialectChoices())
        m_dialect->addItem(choice.title, choice.value);
    form->addRow(QStringLiteral("Таблицы CSV:"), m_dialect);
    auto *formats = new QVBoxLayout;
    for (const Choice &choice : formatChoices())
        m_formats.push_back(addChoiceBox(formats, choice, QStringLiteral("format_")));
    form->addRow(QStringLiteral("Записать:"), formats);
    auto *excluded = new QVBoxLayout;
    for (const Choice &choice : flagChoices())
        m_excluded.push_back(addChoiceBox(excluded, choice, QStringLiteral("exclude_")));
    form->addRow(
        new QLabel(QStringLiteral("Не учитывать в частотах отчёта и книги анкеты с отметкой:"),
                   box));
    form->addRow(QString(), excluded);
    // Connected only after the combo boxes are filled: adding the first item selects it, and
    // readChoices would then overwrite the loaded choices and reach showState before resultsBox
    // has made its buttons.
    connect(m_period, &PeriodBox::changed, this, &CollectorWindow::readChoices);
    connect(m_split, &QComboBox::currentIndexChanged, this, &CollectorWindow::readChoices);
    connect(m_dialect, &QComboBox::currentIndexChanged, this, &CollectorWindow::readChoices);
    return box;
}

QWidget *CollectorWindow::resultsBox()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    m_collect = button(QStringLiteral("Собрать"), QStringLiteral("collect"), box);
    m_collect->setDefault(true);
    m_stop = button(QStringLiteral("Остановить"), QStringLiteral("stop"), box);
    buttons->addWidget(m_collect);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_state = new QLabel(box);
    m_state->setObjectName(QStringLiteral("state"));
    m_state->setWordWrap(true);
    // Plain text, so that a folder name with angle brackets in it is shown as it is and not taken
    // for markup.
    m_state->setTextFormat(Qt::PlainText);
    layout->addWidget(m_state);
    m_progress = new QProgressBar(box);
    m_progress->setObjectName(QStringLiteral("progress"));
    // A range of 0 to 1 at value 0 is an empty, still bar; a range of 0 to 0 would show it as
    // busy.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    m_progressText = new QLabel(box);
    m_progressText->setObjectName(QStringLiteral("progressText"));
    layout->addWidget(m_progressText);

    m_tabs = new QTabWidget(box);
    m_summary = new QPlainTextEdit(box);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setReadOnly(true);
    m_tabs->addTab(m_summary, QStringLiteral("Итог"));
    auto *listed = new QTableView(box);
    listed->setObjectName(QStringLiteral("listedFiles"));
    // The model belongs to the session and fills as the run reports files; the view only shows it.
    listed->setModel(&m_session.listedFiles());
    listed->horizontalHeader()->setStretchLastSection(true);
    listed->verticalHeader()->hide();
    listed->setWordWrap(false);
    m_tabs->addTab(listed, listedTitle(0));
    m_flags = new QTableWidget(0, 2, box);
    m_flags->setObjectName(QStringLiteral("flagCounts"));
    m_flags->setHorizontalHeaderLabels(
        {QStringLiteral("Отметка качества"), QStringLiteral("Респондентов")});
    m_flags->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_flags->verticalHeader()->hide();
    m_flags->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabs->addTab(m_flags, QStringLiteral("Отметки качества"));
    layout->addWidget(m_tabs, 1);

    auto *opens = new QHBoxLayout;
    m_openReport = button(QStringLiteral("Открыть отчёт"), QStringLiteral("openReport"), box);
    m_openWorkbook =
        button(QStringLiteral("Открыть книгу Excel"), QStringLiteral("openWorkbook"), box);
    m_openFolder = button(QStringLiteral("Открыть папку"), QStringLiteral("openFolder"), box);
    // Nothing can be opened before a collection has ended; showResult enables the buttons that
    // canOpen allows.
    for (QPushButton *open : {m_openReport, m_openWorkbook, m_openFolder}) {
        open->setEnabled(false);
        opens->addWidget(open);
    }
    opens->addStretch();
    layout->addLayout(opens);

    connect(m_collect, &QPushButton::clicked, this, &CollectorWindow::collect);
    // The run goes on for a while after being told to stop, so the button and the text change at
    // once to show that the click was taken. showState leaves that text alone while the run lasts.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_session.stop();
        m_stop->setEnabled(false);
        m_state->setText(QStringLiteral("Сбор останавливается…"));
    });
    connect(m_openReport, &QPushButton::clicked, this,
            [this] { open(CollectorSession::Output::Report); });
    connect(m_openWorkbook, &QPushButton::clicked, this,
            [this] { open(CollectorSession::Output::Workbook); });
    connect(m_openFolder, &QPushButton::clicked, this,
            [this] { open(CollectorSession::Output::Folder); });
    return box;
}

void CollectorWindow::showChoices()
{
    const CollectorChoices &choices = m_session.choices();
    // Without the blockers the first widget set would call readChoices, which reads all of them
    // and would write the values of those not yet set over the very choices being shown.
    const QSignalBlocker blockPeriod(m_period), blockSplit(m_split), blockDialect(m_dialect);
    m_outDir->setText(QDir::toNativeSeparators(choices.outDir));
    m_period->setPeriod(choices.period);
    m_split->setCurrentIndex(m_split->findData(choices.split));
    m_dialect->setCurrentIndex(m_dialect->findData(choices.csvDialect));
    // Walks both groups of check boxes with one loop body, each group paired with the list in the
    // choices that it stands for.
    for (const auto &[boxes, chosen] :
         {std::pair{&m_formats, &choices.formats}, {&m_excluded, &choices.excluded}}) {
        for (const ChoiceBox &box : *boxes) {
            const QSignalBlocker block(box.box);
            box.box->setChecked(chosen->contains(box.value));
        }
    }
}

// Rebuilds the chosen lists from the boxes each time, so their order is that of the boxes and not
// of the clicks: ticking the second format before the first still puts the first one first. Inputs
// and the output folder are not touched here; they have handlers of their own.
void CollectorWindow::readChoices()
{
    CollectorChoices &choices = m_session.choices();
    choices.period = m_period->period();
    choices.split = m_split->currentData().toString();
    choices.csvDialect = m_dialect->currentData().toString();
    for (const auto &[boxes, chosen] :
         {std::pair{&m_formats, &choices.formats}, {&m_excluded, &choices.excluded}}) {
        chosen->clear();
        for (const ChoiceBox &box : *boxes) {
            if (box.box->isChecked())
                *chosen += box.value;
        }
    }
    showState();
}

// Adds one row for each input in the same order, which removeInputs relies on when it uses row
// numbers as indexes. Refilling drops the selection, so showState has to follow.
void CollectorWindow::showInputs()
{
    m_inputs->clear();
    for (const QString &input : m_session.choices().inputs)
        m_inputs->addItem(QDir::toNativeSeparators(input));
    showState();
}

void CollectorWindow::showState()
{
    const bool running = m_session.isRunning();
    m_choosing->setEnabled(!running);
    m_remove->setEnabled(!m_inputs->selectedItems().isEmpty());
    m_stop->setEnabled(running && !m_session.isStopping());
    // A copy with the text as it stands in the field, which the session may not have yet: clearing
    // the field disables the collect button at once, while the session keeps its folder until
    // editing finishes.
    CollectorChoices typed = m_session.choices();
    typed.outDir = m_outDir->text();
    const QString missing = missingChoice(typed);
    m_collect->setEnabled(!running && missing.isEmpty());
    // During a run the label holds what collect or the stop button wrote there, so it is left
    // alone.
    if (!running)
        m_state->setText(missing);
}

// addInputs redraws the list, so it need not be done here. Should every path be refused, the list
// ends up empty, not as it was before.
void CollectorWindow::replaceInputs(const QStringList &paths)
{
    m_session.choices().inputs.clear();
    addInputs(paths);
}

void CollectorWindow::addInputs(const QStringList &paths)
{
    const QStringList refused = m_session.addInputs(paths);
    // Before the message, so that the paths that were accepted are already in the list when the
    // refused ones are named.
    showInputs();
    if (!refused.isEmpty())
        messagebox::error(this, CollectorTitle,
                          QStringLiteral("Не добавлены в список:\n\n%1\n\nДобавьте папки, в "
                                         "которых лежат файлы результатов, архивы .zip, .7z и "
                                         ".rar или сами файлы .dat.")
                              .arg(refused.join(QLatin1Char('\n'))));
}

void CollectorWindow::removeInputs()
{
    QStringList &inputs = m_session.choices().inputs;
    QList<int> rows;
    for (const QListWidgetItem *item : m_inputs->selectedItems())
        rows += m_inputs->row(item);
    // Highest row first: with rows 1 and 3 selected, removing 1 first would move the other to 2,
    // and removeAt(3) would then hit the wrong input or none.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows)
        inputs.removeAt(row);
    showInputs();
}

// Starts a dialog beside the input added last, since inputs tend to lie together: after
// /data/spring/a.zip it opens in /data/spring.
QString CollectorWindow::dialogFolder() const
{
    const QStringList &inputs = m_session.choices().inputs;
    return inputs.isEmpty() ? m_session.documents() : QFileInfo(inputs.last()).absolutePath();
}

void CollectorWindow::chooseFolder()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this,
                                          QStringLiteral("Папка с результатами анкетирования"),
                                          dialogFolder());
    // A cancelled dialog returns an empty path and must leave the list unchanged.
    if (!folder.isEmpty())
        addInputs({folder});
}

void CollectorWindow::chooseArchives()
{
    const QStringList archives =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Архивы с результатами анкетирования"),
                                      dialogFolder(),
                                      QStringLiteral("Архивы (*.zip *.7z *.rar);;Все файлы (*)"));
    if (!archives.isEmpty())
        addInputs(archives);
}

void CollectorWindow::chooseOutDir()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Папка для результатов"),
                                          m_session.choices().outDir);
    if (folder.isEmpty())
        return;
    // Goes through setOutDir so that the folder counts as the analyst's own and is remembered. The
    // field is then set from the session, to show the cleaned path.
    m_session.setOutDir(folder);
    m_outDir->setText(QDir::toNativeSeparators(m_session.choices().outDir));
    showState();
}

void CollectorWindow::readOutDir()
{
    const QString typed = QDir::fromNativeSeparators(m_outDir->text());
    // Leaving the field without a change must not reach setOutDir: that would mark the dated
    // default as the analyst's choice, and it would be saved and come back on later days. After a
    // real change the field shows the resolved path, so a relative name turns into its full one
    // under documents.
    if (typed != m_session.choices().outDir) {
        m_session.setOutDir(typed);
        m_outDir->setText(QDir::toNativeSeparators(m_session.choices().outDir));
    }
    showState();
}

void CollectorWindow::collect()
{
    // The field's text may not have been handed over yet, so it is read first and the run writes
    // to the folder that is on screen.
    readOutDir();
    // Called later, on this thread, while the run's thread waits for the answer; the window can
    // therefore show a dialog from it.
    const QString refused = m_session.collect([this](const QString &outDir) {
        return messagebox::confirm(this, CollectorTitle, replaceQuestion(outDir));
    });
    // Returns before anything is cleared, so a refused start leaves the previous results on show.
    if (!refused.isEmpty()) {
        messagebox::error(this, CollectorTitle, refused);
        return;
    }
    // What the last run left is cleared after the start. That is still in time, because the run's
    // signals are queued to this thread and cannot arrive before this function returns to the
    // event loop.
    m_summary->clear();
    m_flags->setRowCount(0);
    // Reset by hand, since the title is otherwise updated only when rows are inserted, not when
    // the session clears the model.
    m_tabs->setTabText(1, listedTitle(0));
    m_tabs->setCurrentIndex(0);
    for (QPushButton *open : {m_openReport, m_openWorkbook, m_openFolder})
        open->setEnabled(false);
    // A range of 0 to 0 shows a busy bar, as the number of files is not known yet.
    m_progress->setRange(0, 0);
    m_progressText->setText(QStringLiteral("Поиск файлов результатов…"));
    m_state->setText(QStringLiteral("Идёт сбор в папку %1")
                         .arg(QDir::toNativeSeparators(m_session.resultFolder())));
    showState();
}

void CollectorWindow::showProgress(const Progress &progress)
{
    // With nothing found yet the maximum is 0 and the bar stays busy; with 40 files found and 10
    // read it stands at a quarter.
    m_progress->setRange(0, progress.scanning && progress.found == 0 ? 0 : progress.found);
    m_progress->setValue(progress.read);
    m_progressText->setText(progressText(progress));
}

// Relies on the session having stored its result, which it does just before it emits finished; the
// optional is not checked here.
void CollectorWindow::showResult()
{
    const RunResult &result = *m_session.result();
    m_summary->setPlainText(shownSummary(result, m_session.resultFolder()));
    const std::vector<FlagCount> counts = flagCounts(result.outcome.quality);
    m_flags->setRowCount(int(counts.size()));
    for (int row = 0; row < int(counts.size()); ++row) {
        const FlagCount &count = counts[size_t(row)];
        m_flags->setItem(row, 0,
                         new QTableWidgetItem(count.excluded
                                                  ? count.title
                                                        + QStringLiteral(" (не учтены в частотах)")
                                                  : count.title));
        auto *number = new QTableWidgetItem(QString::number(count.respondents));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_flags->setItem(row, 1, number);
    }
    m_openReport->setEnabled(m_session.canOpen(CollectorSession::Output::Report));
    m_openWorkbook->setEnabled(m_session.canOpen(CollectorSession::Output::Workbook));
    m_openFolder->setEnabled(m_session.canOpen(CollectorSession::Output::Folder));
    // A run that ended with no files counted leaves the bar busy; a range of 0 to 1 brings it to
    // rest.
    if (m_progress->maximum() == 0)
        m_progress->setRange(0, 1);
    // The run's thread is already gone at this point, so showState sees no run and enables the
    // choices again.
    showState();
    // The analyst asked to leave during the run. With no run left, closeEvent accepts this close,
    // and the failure message is skipped because nobody is waiting for it.
    if (m_closeWhenEnded) {
        close();
        return;
    }
    if (const QString failure = failureText(result); !failure.isEmpty())
        messagebox::error(this, CollectorTitle, failure);
}

void CollectorWindow::open(CollectorSession::Output output)
{
    if (m_session.open(output))
        return;
    // Both paths go into one arg() call, which fills the places together; with two calls in a row,
    // a "%2" inside the first path would be replaced as well.
    messagebox::error(this, CollectorTitle,
                      QStringLiteral("Система не открыла %1. Откройте его сами: результаты "
                                     "записаны в папку %2.")
                          .arg(QDir::toNativeSeparators(m_session.urlOf(output).toLocalFile()),
                               QDir::toNativeSeparators(m_session.resultFolder())));
}

void CollectorWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that is not accepted here brings no drop event, so the pointer already shows that a
    // run or foreign data rules it out.
    if (!m_session.isRunning() && !localPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CollectorWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = localPaths(event->mimeData());
    // Tested again, as the state at the time of the drop need not be that of the drag's entry. The
    // inputs must stay as they are while a run goes on.
    if (m_session.isRunning() || paths.isEmpty())
        return;
    event->acceptProposedAction();
    addInputs(paths);
}

void CollectorWindow::closeEvent(QCloseEvent *event)
{
    if (!m_session.isRunning()) {
        event->accept();
        return;
    }
    // Refused for now even if the analyst agrees, since stopping takes time and waiting for it
    // here would freeze the window. The flag set below tells showResult to close the window.
    event->ignore();
    if (messagebox::confirm(this, CollectorTitle,
                            QStringLiteral("Сбор ещё идёт. Остановить его и закрыть окно? "
                                           "Прежние результаты останутся как были."))) {
        m_closeWhenEnded = true;
        m_session.stop();
        showState();
    }
}

} // namespace collect
