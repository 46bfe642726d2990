// Times the data-quality stage on a folder of result files: every file read
// and checked first, untimed, then the respondents handed to the quality
// check one by one, as the run does, and the flags worked out. Then, on the
// answers of questionnaire 28 alone, the near-duplicate search and the test
// of each respondent's closest match, each timed by itself.
//
//   collect_quality DIR
//
// Prints "add SECONDS results SECONDS respondents N flagged F search SECONDS
// test SECONDS".

#include "checks/quality.h"
#include "checks/duplicates.h"
#include "checks/filecheck.h"
#include "checks/nearduplicates.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace collect;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: collect_quality DIR\n");
        return 1;
    }
    QStringList paths;
    QDirIterator found(QString::fromLocal8Bit(argv[1]), {QStringLiteral("*.dat")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext())
        paths += found.next();
    paths.sort();

    const Codebook codebook = Codebook::load();
    std::vector<CheckedFile> files(size_t(paths.size()));
    std::atomic<int> next{0};
    std::vector<std::thread> readers;
    readers.reserve(size_t(QThread::idealThreadCount()));
    for (int t = 0; t < QThread::idealThreadCount(); ++t)
        readers.emplace_back([&] {
            for (int i = next++; i < paths.size(); i = next++) {
                QFile file(paths.at(i));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                CheckedFile &checked = files[size_t(i)];
                checked.index = i;
                checked.source.path = paths.at(i);
                checked.source.name = QFileInfo(paths.at(i)).fileName();
                checkFile(file.readAll(), codebook, checked);
            }
        });
    for (std::thread &reader : readers)
        reader.join();
    Duplicates duplicates;
    int respondents = 0;
    for (CheckedFile &file : files) {
        duplicates.classify(file);
        if (file.isRespondent()) {
            file.respondent = respondentIdentifier(file);
            ++respondents;
        }
    }

    QElapsedTimer timer;
    timer.start();
    QualityCheck quality(codebook, QualityOptions());
    for (const CheckedFile &file : files)
        quality.add(file);
    const double added = timer.nsecsElapsed() / 1e9;
    timer.restart();
    const QualityResults results = quality.results(QThread::idealThreadCount());
    const double worked = timer.nsecsElapsed() / 1e9;
    int flagged = 0;
    for (const RespondentQuality &r : results.respondents)
        flagged += r.flags != 0;

    // Questionnaire 28's statements, one option each: the codes the stage
    // compares, up to their numbering.
    AnswerCodes answers;
    answers.items = 44;
    for (const CheckedFile &file : files) {
        if (!file.isRespondent() || file.header.questionnaireCode != 28)
            continue;
        const size_t first = answers.codes.size();
        answers.codes.resize(first + size_t(answers.items), 0);
        for (const Answer &answer : file.answers) {
            if (answer.item >= 1 && answer.item <= answers.items)
                answers.codes[first + size_t(answer.item) - 1] = uint16_t(answer.option);
        }
    }
    timer.restart();
    const std::vector<ClosestMatch> closest = closestMatches(answers, QThread::idealThreadCount());
    const double searched = timer.nsecsElapsed() / 1e9;
    timer.restart();
    testClosestMatches(answers, closest, QThread::idealThreadCount());
    const double tested = timer.nsecsElapsed() / 1e9;
    std::printf("add %.3f results %.3f respondents %d flagged %d search %.3f test %.3f\n", added,
                worked, respondents, flagged, searched, tested);
    return 0;
}
