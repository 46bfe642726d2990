// anketa-collect: checks a region's result files and turns them into data.

#include "commandline.h"
#include "run.h"
#include "outputs/report.h"
#include "outputs/terminal.h"
#include "platform/terminal.h"
#include "ui/qttranslation.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>

#ifdef ANKETA_MIMALLOC
#include <mimalloc.h>
#endif

using namespace collect;

namespace {

void printError(const QString &text)
{
    platform::writeText(stderr, QStringLiteral("anketa-collect: ") + visibleOnOneLine(text)
                                    + QLatin1Char('\n'));
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef ANKETA_MIMALLOC
    // Memory a thread frees goes back to the system at once rather than after
    // a delay: the peak on 10^5 files is lower by a sixth, and no run slower.
    mi_option_set(mi_option_decommit_delay, 0);
#endif
    QCoreApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; libxlsxwriter prints
    // the workbook's decimals with printf, and a Russian "0,7" there makes
    // the file unreadable.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(QStringLiteral("anketa-collect"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ANKETA_VERSION));
    // Qt's own texts of --help in Russian, as every other message.
    ui::installRussianQtTexts();
    platform::keepLibraryChatterOff();

    const ParsedCommandLine parsed = parseCommandLine(QCoreApplication::arguments());
    if (!parsed.error.isEmpty()) {
        printError(parsed.error);
        return int(ExitStatus::Fatal);
    }
    if (!parsed.shown.isEmpty()) {
        platform::writeText(stdout, parsed.shown);
        return int(ExitStatus::Success);
    }

    ProgressBar bar(stderr);
    RunObserver observer;
    if (platform::isTerminal(stderr))
        observer.progress = [&bar](const Progress &progress) {
            bar.show(progress.read, progress.found, progress.scanning);
        };
    const RunResult result = run(parsed.request, observer);
    bar.clear();
    if (result.declined)
        printError(QStringLiteral("папка %1 не пуста; чтобы записать в неё результаты, "
                                  "добавьте --force")
                       .arg(parsed.request.outDir));
    platform::writeText(stdout, visibleOnTerminal(result.text));
    for (const QString &error : result.errors)
        printError(error);
    return int(result.status);
}
