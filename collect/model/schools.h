#pragma once

// The folders a file was found in as every output names them: its levels
// folder_1 … folder_4 and its school. The level of the schools is decided
// once for the whole run from the depth of the folders that hold the files,
// so that a school whose files lie in a folder per workstation and one whose
// files lie in its own folder sit at the same level.

#include "model/checkedfile.h"

#include <QString>
#include <QStringList>

#include <map>

namespace collect {

// The folders between an input and a file as levels folder_1 … folder_N: an
// archive counts as the folder of its name without the extension, which its
// own top folder of the same name does not repeat; folders deeper than the
// last level are kept in it, joined by "/". Always FolderLevels entries,
// blank where the tree is shallower.
constexpr int FolderLevels = 4;
QStringList folderLevels(const QString &provenance);

// "folder_2"
QString folderVariable(int level);

// The school of a file: its folders from the top of the input down to the
// level, "/" between them ("Белово/Школа 1"), so that two schools of one
// name in two territories stay apart; empty for a file that lies above the
// level. The one rule for every output and check that needs a file's school.
QString schoolOf(const Source &source, int level);
QString schoolOf(const QStringList &folders, int level);

// The depths of the folders that hold the respondents' files, and the level
// of the schools they make.
class SchoolTree
{
public:
    void add(const Source &source);

    // --school-level when given (above 0), else the level above the deepest
    // folders that hold files (a workstation's), and 1 when files lie one
    // folder deep at most.
    int level(int requested) const;
    // In Russian, for the summaries: files at several depths (the level was
    // chosen, and --school-level chooses another), files above the level
    // (their school blank) where some lie deep enough or the level was given.
    QStringList warnings(int requested) const;

private:
    struct Depth
    {
        int files = 0;
        QString first; // the path of the first file at the depth
    };
    std::map<int, Depth> m_depths; // by folders in use, 0 to FolderLevels
};

} // namespace collect
