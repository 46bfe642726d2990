/*
 * Sets the default clock and makes the result directory's path absolute.
 */
#include "workplace.h"

Workplace::Workplace() : m_clock(&QDateTime::currentDateTime)
{
    setResultDirectory(QDir::currentPath());
}

void Workplace::setResultDirectory(const QString &path)
{
    m_resultDirectory.setPath(QDir(path).absolutePath());
}
