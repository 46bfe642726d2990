#pragma once

// The collector's window: the inputs, the output folder and the choices of
// a collection, its progress, and what came of it. A thin form over the
// session, which holds every choice and result.

#include "window/collectorsession.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace collect {

class PeriodBox;

inline const QString CollectorTitle = QStringLiteral("Сбор результатов анкетирования");

class CollectorWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit CollectorWindow(CollectorSession &session, QWidget *parent = nullptr);

    // The inputs given to the program (a shortcut, "Send to") in place of
    // the remembered ones.
    void replaceInputs(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *inputsBox();
    QWidget *outputBox();
    QWidget *choicesBox();
    QWidget *resultsBox();
    // A tick of a list of values (--formats, --exclude), and its value.
    struct ChoiceBox
    {
        QCheckBox *box;
        QString value;
    };
    ChoiceBox addChoiceBox(QLayout *layout, const Choice &choice, const QString &prefix);

    void showChoices();
    void readChoices();
    void showInputs();
    void showState();
    void addInputs(const QStringList &paths);
    void removeInputs();
    void chooseFolder();
    void chooseArchives();
    void chooseOutDir();
    void readOutDir();
    void collect();
    void showProgress(const Progress &progress);
    void showResult();
    void open(CollectorSession::Output output);
    QString dialogFolder() const;

    CollectorSession &m_session;
    bool m_closeWhenEnded = false;

    QListWidget *m_inputs = nullptr;
    QPushButton *m_remove = nullptr;
    QLineEdit *m_outDir = nullptr;
    PeriodBox *m_period = nullptr;
    QComboBox *m_split = nullptr;
    QComboBox *m_dialect = nullptr;
    std::vector<ChoiceBox> m_formats;
    std::vector<ChoiceBox> m_excluded;
    QWidget *m_choosing = nullptr; // everything a collection may not change while it runs
    QPushButton *m_collect = nullptr;
    QPushButton *m_stop = nullptr;
    QLabel *m_state = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QTableWidget *m_flags = nullptr;
    QPushButton *m_openReport = nullptr;
    QPushButton *m_openWorkbook = nullptr;
    QPushButton *m_openFolder = nullptr;
};

} // namespace collect
