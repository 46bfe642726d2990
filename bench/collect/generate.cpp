// Writes a synthetic survey: N result files of several questionnaires in
// territory, school and workstation folders, made by random respondents who
// pass every check, with a share of copies (the same file collected twice),
// of identical answers under another name and of malformed files.
//
//   collect_generate OUTDIR FILES [SEED [CODE]]
//
// With CODE every respondent answers that questionnaire, as in the default
// build, which offers questionnaire 28 only.

#include "randomrespondent.h"

#include "questionnaire/registry.h"
#include "setup/setupcodes.h"
#include "sheet/resultfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QThreadPool>

#include <atomic>
#include <cstdio>

namespace {

constexpr int Chunk = 1000;         // files per task, each task seeded by its number
constexpr int CopyPercent = 3;      // the same name and bytes in a second folder
constexpr int IdenticalPercent = 1; // the same bytes under another name
constexpr int MalformedPercent = 2;

struct Counts
{
    std::atomic<int> files{0}, copies{0}, identical{0}, malformed{0};
};

QString eightDigits(QRandomGenerator &random)
{
    return QStringLiteral("%1.dat").arg(random.bounded(100000000), 8, 10, QLatin1Char('0'));
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
           && file.write(bytes) == bytes.size();
}

// One fault of the kinds that files collected from workstations show.
QByteArray malformed(QStringList lines, QRandomGenerator &random)
{
    switch (random.bounded(6)) {
    case 0: { // cut off while copying
        const QByteArray bytes = encodeResultFile(lines);
        return bytes.left(random.bounded(int(bytes.size())));
    }
    case 1:
        lines[1] = QStringLiteral("15");
        break;
    case 2:
        lines.last() = lines.last().section(QLatin1Char(','), 0, 1) + QStringLiteral(",99");
        break;
    case 3:
        lines += QStringLiteral("47,1,1");
        break;
    case 4: // saved again by an editor
        return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    default:
        lines[0] = QStringLiteral("31.02.2015");
        break;
    }
    return encodeResultFile(lines);
}

void generateChunk(const QDir &root, int chunk, int count, quint32 seed, int only, Counts &counts)
{
    QRandomGenerator random(seed + quint32(chunk) * 7919u);
    QList<int> codes;
    for (const registry::Questionnaire &questionnaire : registry::questionnaires()) {
        if (questionnaire.opens())
            codes += questionnaire.code;
    }
    QSet<QString> taken;
    for (int i = 0; i < count; ++i) {
        const int code = only > 0                 ? only
                         : random.bounded(4) == 0 ? 28
                                                  : codes.at(random.bounded(int(codes.size())));
        const QStringList lines = randomRespondent(code, random);
        const int territory = lines.at(3).toInt();
        const QString folder = QStringLiteral("%1 %2/Школа %3/ПК %4")
                                   .arg(territory, 2, 10, QLatin1Char('0'))
                                   .arg(setup::territories().at(territory - 1))
                                   .arg(1 + random.bounded(20))
                                   .arg(1 + random.bounded(3));
        root.mkpath(folder);
        QString name;
        do
            name = folder + QLatin1Char('/') + eightDigits(random);
        while (taken.contains(name) || QFile::exists(root.filePath(name)));
        taken.insert(name);

        const int roll = random.bounded(100);
        const QByteArray bytes =
            roll < MalformedPercent ? malformed(lines, random) : encodeResultFile(lines);
        write(root.filePath(name), bytes);
        ++counts.files;
        if (roll < MalformedPercent) {
            ++counts.malformed;
        } else if (roll < MalformedPercent + CopyPercent) {
            const QString again = QStringLiteral("повторно/") + name;
            root.mkpath(QFileInfo(again).path());
            write(root.filePath(again), bytes);
            ++counts.copies;
            ++counts.files;
        } else if (roll < MalformedPercent + CopyPercent + IdenticalPercent) {
            QString other;
            do
                other = folder + QLatin1Char('/') + eightDigits(random);
            while (taken.contains(other) || QFile::exists(root.filePath(other)));
            taken.insert(other);
            write(root.filePath(other), bytes);
            ++counts.identical;
            ++counts.files;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: collect_generate OUTDIR FILES [SEED [CODE]]\n");
        return 1;
    }
    const QDir root(args.at(1));
    if (!root.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const int respondents = args.at(2).toInt();
    const quint32 seed = args.size() > 3 ? args.at(3).toUInt() : 1;
    const int only = args.size() > 4 ? args.at(4).toInt() : 0;

    Counts counts;
    QThreadPool pool;
    for (int chunk = 0; chunk * Chunk < respondents; ++chunk) {
        const int count = std::min(Chunk, respondents - chunk * Chunk);
        pool.start([&root, chunk, count, seed, only, &counts] {
            generateChunk(root, chunk, count, seed, only, counts);
        });
    }
    pool.waitForDone();
    std::printf("files %d, copies %d, identical answers %d, malformed %d\n", counts.files.load(),
                counts.copies.load(), counts.identical.load(), counts.malformed.load());
    return 0;
}
