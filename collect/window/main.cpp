// anketa-collect-window: the collector in a window of its own, for the
// analysts who work without a terminal.

#include "platform/filesystem.h"
#include "ui/qttranslation.h"
#include "window/collectorwindow.h"

#include <QApplication>
#include <QStandardPaths>

#include <clocale>

#ifdef ANKETA_MIMALLOC
#include <mimalloc.h>
#endif

using namespace collect;

int main(int argc, char *argv[])
{
#ifdef ANKETA_MIMALLOC
    // As the command line's: memory a thread frees goes back to the system at once.
    mi_option_set(mi_option_decommit_delay, 0);
#endif
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; libxlsxwriter prints
    // the workbook's decimals with printf, and a Russian "0,7" there makes
    // the file unreadable.
    std::setlocale(LC_NUMERIC, "C");
    // Before any thread of a run uses the locale.
    platform::useUtf8ArchiveNames();
    QApplication::setApplicationName(QStringLiteral("anketa-collect-window"));
    QApplication::setApplicationVersion(QStringLiteral(ANKETA_VERSION));
    ui::installRussianQtTexts();

    CollectorSession session(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                             QDate::currentDate());
    CollectorWindow window(session);
    window.show();
    if (const QStringList given = QApplication::arguments().mid(1); !given.isEmpty())
        window.replaceInputs(given);
    return app.exec();
}
