#pragma once

#include "freetext/otvetdialog.h"
#include "intro/infoscreen.h"
#include "questionnaire/answersscreen.h"
#include "questionnaire/surveysession.h"
#include "setup/setupscreen.h"

// The program's four screens and the state they share, created once in this
// order (the setup screen first: it is the main window) and wired together.
class Screens final
{
    Q_DISABLE_COPY_MOVE(Screens)

public:
    // The largest screen, the question screen, as its layout fixes it: the
    // window that the program's scaling fits into the work area.
    static constexpr QSize LargestScreen{619, 724};

    explicit Screens(setup::Presets presets);

    SurveySession session;
    TForm1 setupScreen;
    TAnswersForm questionScreen;
    TOtvetForm freeTextDialog;
    TInfoForm introScreen;
};
