#include "screens.h"
#include "ui/apptitle.h"
#include "ui/qttranslation.h"
#include "ui/screenfit.h"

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
#ifdef Q_OS_WIN
    // Qt's scaling is chosen before Qt starts, from the screen the windows
    // open on; another platform than Windows' own (the tests' offscreen one)
    // brings screens of its own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (const std::optional<ui::ScreenMetrics> screen = ui::primaryScreenMetrics())
            ui::scaleToFit(*screen, Screens::LargestScreen);
    }
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    ui::installRussianQtTexts();

    Screens screens(setup::buildPresets());
    screens.setupScreen.show();
    return app.exec();
}
