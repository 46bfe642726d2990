#include "apptitle.h"
#include "screens.h"

#include <cstdio>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
#ifdef Q_OS_LINUX
    // Without a display Qt would abort with a message in English.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("anketa: программа работает только в графическом сеансе"
                   " (не заданы DISPLAY и WAYLAND_DISPLAY)\n",
                   stderr);
        return 1;
    }
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);

    // Qt's own texts (context menus of the text boxes and the like) in Russian.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    Screens screens(setup::buildPresets());
    screens.setupScreen.show();
    return app.exec();
}
