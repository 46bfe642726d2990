/*
 * Starts the Qt application, builds the screens and runs the event loop from the setup screen. On
 * Linux it returns 1 before touching Qt's widgets when no display or platform is named.
 */
#include "screens.h"
#include "ui/apptitle.h"
#include "ui/qttranslation.h"

#include <cstdio>

#include <QApplication>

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
    ui::installRussianQtTexts();

    // Declared after app, so its widgets are destroyed before it.
    Screens screens(setup::buildPresets());
    screens.setupScreen.show();
    return app.exec();
}
