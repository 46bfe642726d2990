#include "screens.h"
#include "ui/apptitle.h"
#include "ui/qttranslation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    ui::installRussianQtTexts();

    Screens screens(setup::buildPresets());
    screens.setupScreen.show();
    return app.exec();
}
