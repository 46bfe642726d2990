#pragma once

// Result files as the screens save them, and what a run leaves on disk, for
// the collector's tests.

#include "sheet/resultfile.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QStringEncoder>
#include <QStringList>

inline QByteArray windows1251(const QStringList &lines)
{
#ifdef Q_OS_WIN
    // Qt without ICU knows no code page by name: the screens' own encoder,
    // with Windows' table.
    return encodeResultFile(lines);
#else
    QStringEncoder encoder("windows-1251");
    return encoder.encode(lines.join("\r\n") + "\r\n");
#endif
}

// Questionnaire 28 answered as the screens save it: 44 statements, a comment.
inline QStringList file28()
{
    QStringList lines{"14.03.2017", "28", "15", "2"};
    for (int n = 1; n <= 44; ++n)
        lines += QString("%1,1,1").arg(n);
    lines += "45,1,Спасибо, всё понятно";
    return lines;
}

// Questionnaire 10: a ranking, check boxes, а/б pairs, the first option
// excluding the others, a matrix of 16 lists, a "Почему" option, free texts.
inline QStringList file10()
{
    QStringList lines{"01.04.2015", "10", "1", "40"};
    for (int k = 1; k <= 8; ++k)
        lines += QString("1,%1,%2").arg(k).arg(9 - k);
    lines += "1,9,лего";
    for (const char *line :
         {"2,1,1",  "3,1,1",  "3,4,1",  "3,9,шахматы", "4,2,1",  "5,1,1",  "6,1,1",
          "7,1,1",  "8,1,1",  "9,1,1",  "10,2,1",      "11,1,1", "12,1,1", "13,1,1",
          "14,1,1", "15,1,1", "16,1,1", "17,1,1",      "18,1,1", "19,1,1", "20,1,1",
          "21,1,1", "22,1,1", "23,1,1", "24,1,1",      "25,1,1", "26,1,1", "27,1,1"})
        lines += line;
    for (int k = 1; k <= 16; ++k)
        lines += QString("28,%1,%2").arg(k).arg(k % 6 + 1);
    for (const char *line : {"29,1,1", "30,1,1", "31,1,1", "32,1,1", "33,1,1", "33,7,дорого",
                             "34,1,1", "35,1,Кемерово, Заводский район"})
        lines += line;
    return lines;
}

// Every file and folder under the root, hidden ones too: a file's time and
// bytes, a folder's name alone (a run's staging folder, made and removed,
// changes its time).
inline QMap<QString, QByteArray> treeSnapshot(const QString &root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (it.fileInfo().isDir())
            entries.insert(path, "folder");
        else if (file.open(QIODevice::ReadOnly))
            entries.insert(path, it.fileInfo().lastModified().toString(Qt::ISODateWithMs).toUtf8()
                                     + file.readAll());
    }
    return entries;
}
