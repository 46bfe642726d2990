// Times the data-quality stage on a folder of result files: every file read
// and checked first, untimed, then the respondents handed to the quality
// check one by one, as the run does, and the flags worked out.
//
//   collect_quality DIR
//
// Prints "add SECONDS results SECONDS respondents N threshold T flagged F".

#include "checks/quality.h"
#include "checks/duplicates.h"
#include "checks/filecheck.h"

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
    // The iterator promises no order; sorting gives each path the same index on every run over the
    // same folder.
    paths.sort();

    const Codebook codebook = Codebook::load();
    std::vector<CheckedFile> files(size_t(paths.size()));
    // The shared counter hands each index to one thread. As files already has its full size, each
    // thread writes only to its own elements and no lock is needed.
    std::atomic<int> next{0};
    std::vector<std::thread> readers;
    readers.reserve(size_t(QThread::idealThreadCount()));
    for (int t = 0; t < QThread::idealThreadCount(); ++t)
        readers.emplace_back([&] {
            for (int i = next++; i < paths.size(); i = next++) {
                QFile file(paths.at(i));
                // Goes on to the next index through the loop's step; the element of a file that
                // can't be opened stays as constructed.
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
    // Runs after all readers have joined, on one thread and in path order, with one object that
    // sees every file. Only files that count as respondents get an identifier.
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
    // Every file is handed over, including those that are not respondents.
    for (const CheckedFile &file : files)
        quality.add(file);
    const double added = timer.nsecsElapsed() / 1e9;
    // Restarted so that the second figure leaves out the time spent adding.
    timer.restart();
    const QualityResults results = quality.results(QThread::idealThreadCount());
    const double worked = timer.nsecsElapsed() / 1e9;
    // The printed threshold is that of questionnaire 28, or 0 when the results hold no such
    // questionnaire.
    const auto q = results.questionnaires.find(28);
    int flagged = 0;
    // Adds 1 for a respondent with flags set, however many, so the sum counts respondents and not
    // flags.
    for (const RespondentQuality &r : results.respondents)
        flagged += r.flags != 0;
    std::printf("add %.3f results %.3f respondents %d threshold %.3f flagged %d\n", added, worked,
                respondents, q == results.questionnaires.end() ? 0.0 : q->second.threshold,
                flagged);
    return 0;
}
