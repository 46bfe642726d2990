#include "apptitle.h"

#include "freetext/otvetdialog.h"
#include "intro/infoscreen.h"
#include "questionnaire/answersscreen.h"
#include "questionnaire/surveysession.h"
#include "setup/setupscreen.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);

    // Qt's own texts (context menus of the text boxes and the like) in Russian.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    SurveySession session;
    TForm1 setupScreen(session, setup::buildPresets());
    TAnswersForm questionScreen(session, &setupScreen);
    TOtvetForm freeTextDialog(&questionScreen);
    TInfoForm introScreen(session, &setupScreen);
    questionScreen.setFreeTextDialog(&freeTextDialog);
    setupScreen.setFollowingScreens(&introScreen, &questionScreen);

    setupScreen.show();
    return app.exec();
}
