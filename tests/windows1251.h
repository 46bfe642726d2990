#pragma once

#include <QByteArray>
#include <QString>

// What Windows-1251 keeps of a text, worked out character by character with
// Qt's own encoder and decoder (on Windows with the system's own): a
// character the code page lacks is one "?", a character outside the basic
// plane being one character. The tests' reference for the bytes of a result
// file.
namespace windows1251 {

QString kept(const QString &text);
QByteArray bytes(const QString &text);

} // namespace windows1251
