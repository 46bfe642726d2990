#pragma once

#include <QString>

// Why a call of the system failed, in the program's own Russian words: the
// system's own text is in whatever language the system happens to speak.
// Both the questionnaire program and the collector report failures so.

// The code the system left for the call that has just failed (errno, or
// GetLastError() on Windows); Qt's file calls leave it in place.
int lastSystemError();

// «На диске нет свободного места» and so on for the common causes,
// «Ошибка системы с кодом N» for any other.
QString systemErrorReason(int code);

// True for the codes by which the system refuses a name that something
// already stands under.
bool isNameTaken(int code);
