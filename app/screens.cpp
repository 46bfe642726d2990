/*
 * Builds the screens around one shared session, then links the setup screen to those constructed
 * after it.
 */
#include "screens.h"

Screens::Screens(setup::Presets presets)
    : setupScreen(session, presets),
      questionScreen(session, &setupScreen),
      freeTextDialog(&questionScreen),
      introScreen(session, &setupScreen)
{
    questionScreen.setFreeTextDialog(&freeTextDialog);
    setupScreen.setFollowingScreens(&introScreen, &questionScreen);
}
