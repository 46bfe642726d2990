// Writes the dump of every questionnaire, q<code>.txt, into the folder given:
// scripts/dump-content.sh runs it over tests/content when a questionnaire's
// text is changed on purpose.

#include "contentdump.h"

#include "questionnaire/registry.h"

#include <QDir>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dump-content FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const registry::Questionnaire &questionnaire : registry::questionnaires()) {
        QuestionTable table;
        const QString caption = table.load(questionnaire.content());
        QSaveFile file(folder.filePath(QStringLiteral("q%1.txt").arg(questionnaire.code)));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(contentdump::render(questionnaire.code, caption, table).toUtf8()) < 0
            || !file.commit()) {
            std::fprintf(stderr, "dump-content: %s: %s\n", qPrintable(file.fileName()),
                         qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
