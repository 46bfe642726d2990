/*
 * Turns a provenance path into a fixed row of folder levels, takes a file's school from the first
 * of them, and gathers file depths to settle which level the schools sit at. SchoolTree needs its
 * files added before level and warnings are asked, since the default level follows the deepest
 * folder seen.
 */
#include "model/schools.h"

#include "model/filenames.h"

namespace collect {

namespace {

int depthOf(const QStringList &folders)
{
    // Blanks only pad the end of the list, so the first blank ends the count: "a", "b", "", "" is
    // depth 2.
    int depth = 0;
    while (depth < folders.size() && !folders.at(depth).isEmpty())
        ++depth;
    return depth;
}

} // namespace

QStringList folderLevels(const QString &provenance)
{
    QStringList folders;
    bool inArchive = false; // the part before was an archive's name
    for (const QString &part : provenance.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // "школа-5.zip/школа-5/ПК 1" is the folders "школа-5", "ПК 1".
        const bool repeated = inArchive && part == folders.last();
        // Updated before the skip, so only the part right after the archive can be dropped:
        // "a.zip/a/a" gives "a", "a".
        inArchive = isArchiveName(part);
        if (repeated)
            continue;
        folders += inArchive ? part.left(part.lastIndexOf(QLatin1Char('.'))) : part;
    }
    // The fifth folder is pulled into the fourth until four remain: "a/b/c/d/e" becomes "a", "b",
    // "c", "d/e".
    while (folders.size() > FolderLevels)
        folders[FolderLevels - 1] += QLatin1Char('/') + folders.takeAt(FolderLevels);
    while (folders.size() < FolderLevels)
        folders += QString();
    return folders;
}

QString folderVariable(int level)
{
    return QStringLiteral("folder_%1").arg(level);
}

QString schoolOf(const QStringList &folders, int level)
{
    if (level < 1 || depthOf(folders) < level)
        return QString();
    return folders.mid(0, level).join(QLatin1Char('/'));
}

QString schoolOf(const Source &source, int level)
{
    return schoolOf(folderLevels(source.provenance), level);
}

void SchoolTree::add(const Source &source)
{
    Depth &depth = m_depths[depthOf(folderLevels(source.provenance))];
    if (depth.files++ == 0)
        depth.first = source.path;
}

int SchoolTree::level(int requested) const
{
    if (requested > 0)
        return requested;
    // The map is ordered by depth, so its last key is the deepest: 3 gives level 2, while 1, 0 and
    // an empty tree give 1.
    const int deepest = m_depths.empty() ? 0 : m_depths.rbegin()->first;
    return std::max(deepest - 1, 1);
}

QStringList SchoolTree::warnings(int requested) const
{
    QStringList warnings;
    const int at = level(requested);
    QStringList depths;
    for (const auto &[depth, files] : m_depths)
        depths += QString::number(depth);
    if (requested <= 0 && m_depths.size() > 1)
        warnings += QStringLiteral("файлы лежат на разной глубине папок (%1): школой считается "
                                   "папка уровня %2 (folder_%2), над папками с файлами в самых "
                                   "глубоких; если школа на другом уровне, укажите --school-level")
                        .arg(depths.join(QStringLiteral(", ")))
                        .arg(at);
    int above = 0;
    QString first;
    // Depths come in ascending order, so the loop can stop at the school level, and the file named
    // comes from the shallowest folders.
    for (const auto &[depth, files] : m_depths) {
        if (depth >= at)
            break;
        above += files.files;
        if (first.isEmpty())
            first = files.first;
    }
    // Files in the input itself, and none deeper, have no school to miss.
    const int deepest = m_depths.empty() ? 0 : m_depths.rbegin()->first;
    if (above > 0 && (requested > 0 || deepest >= at))
        warnings += QStringLiteral("файлов выше уровня школы (папка уровня %1): %2, у них школа не "
                                   "указана; первый: %3")
                        .arg(at)
                        .arg(above)
                        .arg(first);
    return warnings;
}

} // namespace collect
