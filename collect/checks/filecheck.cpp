#include "checks/filecheck.h"

#include "questionnaire/recording.h"
#include "questionnaire/singlechoice.h"
#include "questionnaire/validation.h"
#include "sheet/responsesheet.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <array>
#include <vector>

namespace collect {

namespace {

// The code page's characters by byte, read off its own decoder once; a byte
// the code page lacks reads as a null character.
const std::array<char16_t, 256> &codePage()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> bytes{};
        for (int value = 0; value < 256; ++value) {
            const char byte = char(value);
            QStringDecoder decoder("windows-1251");
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            if (!decoder.hasError() && decoded.size() == 1
                && decoded.front() != QChar::ReplacementCharacter)
                bytes[value] = decoded.front().unicode();
        }
        bytes[0] = 0;
        return bytes;
    }();
    return table;
}

// True when every character of the text is one of the code page's.
bool inCodePage(const QString &text)
{
    static const std::vector<bool> known = [] {
        std::vector<bool> characters(0x10000, false);
        for (const char16_t c : codePage())
            characters[c] = true;
        for (char16_t c = 1; c < 0x80; ++c)
            characters[c] = true;
        return characters;
    }();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return known[c.unicode()]; });
}

enum class Encoding { CodePage, Utf8 };

constexpr int HeaderLines = 4;
constexpr int MaxFindingsPerFile = 50;

// Twice the answer lines of the longest questionnaire, one per option: more
// than the program ever writes, with room for lines doubled by hand.
int mostAnswerLines(const Codebook &codebook)
{
    int most = 0;
    for (const auto &entry : codebook.questionnaires()) {
        int lines = 0;
        for (const CodebookItem &item : entry.second.items)
            lines += int(item.options.size());
        most = std::max(most, lines);
    }
    return 2 * most;
}

// A decimal number as the program writes one: digits only, no leading zero.
int plainNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 6 || (text.size() > 1 && text.front() == QLatin1Char('0')))
        return -1;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString quoted(const QString &text)
{
    constexpr int Shown = 60;
    return QStringLiteral("«")
           + (text.size() > Shown ? text.left(Shown) + QStringLiteral("…") : text)
           + QStringLiteral("»");
}

class Checker
{
public:
    Checker(const Codebook &codebook, CheckedFile &file) : m_codebook(codebook), m_file(file) {}

    void check(const QByteArray &bytes)
    {
        m_file.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(16);
        if (bytes.isEmpty())
            return reject(0, QStringLiteral("file.empty"), QStringLiteral("пустой файл"));
        if (!readLines(bytes))
            return finish();
        QCryptographicHash text(QCryptographicHash::Sha256);
        for (const QString &line : std::as_const(m_lines)) {
            text.addData(line.toUtf8());
            text.addData(QByteArrayView("\n", 1));
        }
        m_file.textDigest = text.result().left(16);
        if (!checkHeader())
            return finish();
        readAnswers();
        if (!hasErrors())
            checkItems();
        finish();
    }

private:
    // The first findings of a file are listed, then one with the count of
    // the rest: a file costs a bounded number of lines whatever it holds.
    void note(int line, const QString &rule, Finding::Severity severity, const QString &text)
    {
        if (severity == Finding::Error)
            ++m_errors;
        if (m_file.findings.size() < MaxFindingsPerFile)
            m_file.findings += Finding{line, rule, severity, text};
        else
            m_unlisted[severity] += 1;
    }
    void warn(int line, const QString &rule, const QString &text)
    {
        note(line, rule, Finding::Warning, text);
    }
    void reject(int line, const QString &rule, const QString &text)
    {
        note(line, rule, Finding::Error, text);
    }
    bool hasErrors() const { return m_errors > 0; }

    void finish()
    {
        const int unlisted = m_unlisted[0] + m_unlisted[1] + m_unlisted[2];
        if (unlisted > 0)
            m_file.findings +=
                Finding{0, QStringLiteral("file.more_findings"),
                        m_unlisted[Finding::Error] > 0 ? Finding::Error : Finding::Warning,
                        QStringLiteral("и ещё %1 замечаний к этому файлу: показаны первые %2")
                            .arg(unlisted)
                            .arg(MaxFindingsPerFile)};
        if (hasErrors()) {
            m_file.status = Status::Rejected;
            m_file.answers.clear();
            m_file.hasHeader = false;
        } else {
            m_file.status =
                m_file.findings.isEmpty() ? Status::Accepted : Status::AcceptedWithWarnings;
        }
    }

    // Splits the bytes into decoded lines. False when the text cannot be
    // read without guessing.
    bool readLines(const QByteArray &bytes)
    {
        QByteArrayView text(bytes);
        Encoding encoding = Encoding::CodePage;
        if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
            reject(0, QStringLiteral("encoding.utf16"),
                   QStringLiteral("файл в кодировке UTF-16, программа пишет Windows-1251"));
            return false;
        }
        if (text.contains('\0')) {
            reject(0, QStringLiteral("encoding.binary"),
                   QStringLiteral("в файле нулевые байты: это не текст результата"));
            return false;
        }
        const bool bom = text.startsWith("\xEF\xBB\xBF");
        if (bom)
            text = text.sliced(3);
        // The encoding is decided on the whole file. The program writes
        // Windows-1251 and nothing else, so a file without the mark is read
        // as UTF-8 only when all of it is valid UTF-8 and every character it
        // then holds is one that Windows-1251 has: a re-save by a text
        // editor. "Её" in Windows-1251 is the valid UTF-8 of "Ÿ", which the
        // program cannot have written.
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](char c) { return quint8(c) < 0x80; });
        if (bom || !ascii) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString decoded = utf8.decode(text);
            if (!utf8.hasError() && (bom || inCodePage(decoded))) {
                encoding = Encoding::Utf8;
            } else if (bom) {
                reject(0, QStringLiteral("encoding.invalid"),
                       QStringLiteral("файл начинается с метки UTF-8, но текст не в UTF-8"));
                return false;
            }
        }
        if (bom)
            warn(0, QStringLiteral("encoding.bom"),
                 QStringLiteral("файл начинается с метки порядка байтов UTF-8; программа пишет "
                                "без неё"));
        else if (encoding == Encoding::Utf8)
            warn(0, QStringLiteral("encoding.utf8"),
                 QStringLiteral("файл в кодировке UTF-8; программа пишет Windows-1251"));

        // A text editor may leave blank lines or spaces after the last line.
        qsizetype end = text.size();
        while (end > 0
               && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'
                   || text[end - 1] == '\n'))
            --end;
        const qsizetype lineEnd = text.indexOf('\n', end);
        if (lineEnd >= 0 && lineEnd + 1 < text.size()) {
            text.truncate(lineEnd + 1);
            warn(0, QStringLiteral("file.trailing_blank"),
                 QStringLiteral("в конце файла пустые строки или пробелы; программа их не пишет"));
        }

        int lineFeedsOnly = 0;
        qsizetype start = 0;
        const int maxLines = HeaderLines + mostAnswerLines(m_codebook);
        while (start < text.size()) {
            const qsizetype end = text.indexOf('\n', start);
            const int number = int(m_lines.size()) + 1;
            if (number > maxLines) {
                reject(number, QStringLiteral("file.too_many_lines"),
                       QStringLiteral("в файле больше %1 строк: столько ответов не бывает ни в "
                                      "одной анкете; дальше файл не читается")
                           .arg(maxLines));
                return false;
            }
            if (end < 0) {
                reject(number, QStringLiteral("file.truncated"),
                       QStringLiteral("файл обрывается: у последней строки нет конца строки"));
                return false;
            }
            QByteArrayView line = text.sliced(start, end - start);
            if (line.endsWith('\r'))
                line.chop(1);
            else if (++lineFeedsOnly == 1)
                m_firstLineFeedOnly = number;
            if (line.contains('\r')) {
                reject(number, QStringLiteral("line.cr"),
                       QStringLiteral("одиночный символ CR внутри строки"));
                return false;
            }
            if (encoding == Encoding::Utf8) {
                m_lines += QString::fromUtf8(line);
            } else if (!decodeCodePage(line, number)) {
                return false;
            }
            start = end + 1;
        }
        if (lineFeedsOnly > 0)
            warn(m_firstLineFeedOnly, QStringLiteral("lineends.lf"),
                 lineFeedsOnly == m_lines.size()
                     ? QStringLiteral("строки кончаются LF, программа пишет CR LF")
                     : QStringLiteral("%1 строк кончаются LF, остальные CR LF, как пишет программа")
                           .arg(lineFeedsOnly));
        return true;
    }

    bool decodeCodePage(QByteArrayView line, int number)
    {
        const std::array<char16_t, 256> &table = codePage();
        QString decoded(line.size(), Qt::Uninitialized);
        QChar *out = decoded.data();
        for (const char byte : line) {
            const char16_t c = table[quint8(byte)];
            if (c == 0) {
                reject(number, QStringLiteral("encoding.invalid"),
                       QStringLiteral("байт %1, которого нет в кодировке Windows-1251")
                           .arg(quint8(byte), 2, 16, QLatin1Char('0'))
                           .toUpper());
                return false;
            }
            *out++ = QChar(c);
        }
        m_lines += decoded;
        return true;
    }

    bool checkHeader()
    {
        if (m_lines.size() < HeaderLines) {
            reject(int(m_lines.size()) + 1, QStringLiteral("header.short"),
                   QStringLiteral("в заголовке %1 строк из четырёх (дата, код анкеты, код "
                                  "возрастной группы, территория)")
                       .arg(m_lines.size()));
            return false;
        }
        Header &header = m_file.header;

        // Two-digit day and month, four-digit year, as the program writes them.
        header.date = QDate::fromString(m_lines[0], QStringLiteral("dd.MM.yyyy"));
        if (!header.date.isValid())
            reject(1, QStringLiteral("header.date"),
                   QStringLiteral("дата %1: не дд.мм.гггг или такой даты нет")
                       .arg(quoted(m_lines[0])));

        header.questionnaireCode = plainNumber(m_lines[1]);
        m_questionnaire = m_codebook.questionnaire(header.questionnaireCode);
        if (!m_questionnaire) {
            const bool inRange = header.questionnaireCode >= 10 && header.questionnaireCode <= 36;
            reject(2, QStringLiteral("header.code"),
                   inRange ? QStringLiteral("анкету с кодом %1 экран настройки не открывает")
                                 .arg(header.questionnaireCode)
                           : QStringLiteral("код анкеты %1: не число от 10 до 36")
                                 .arg(quoted(m_lines[1])));
        }

        header.ageGroupCode = plainNumber(m_lines[2]);
        if (m_questionnaire && !m_questionnaire->ageGroupCodes.contains(header.ageGroupCode)) {
            QStringList allowed;
            for (int code : m_questionnaire->ageGroupCodes)
                allowed += QString::number(code);
            reject(3, QStringLiteral("header.agegroup"),
                   QStringLiteral("код возрастной группы %1 не бывает у анкеты %2 (бывают: %3)")
                       .arg(quoted(m_lines[2]), QString::number(header.questionnaireCode),
                            allowed.join(QStringLiteral(", "))));
        }

        header.territory = plainNumber(m_lines[3]);
        if (m_codebook.territoryName(header.territory).isEmpty())
            reject(4, QStringLiteral("header.territory"),
                   QStringLiteral("номер территории %1: не число от 1 до %2")
                       .arg(quoted(m_lines[3]), QString::number(m_codebook.territories().size())));

        m_file.hasHeader = !hasErrors();
        return m_file.hasHeader;
    }

    void readAnswers()
    {
        const int itemCount = int(m_questionnaire->items.size());
        QHash<int, int> firstLineOf; // item * 100 + option → line
        int previous = 0;
        bool orderNoted = false;
        for (int index = 4; index < m_lines.size(); ++index) {
            const QString &line = m_lines[index];
            const int number = index + 1;
            const qsizetype first = line.indexOf(QLatin1Char(','));
            const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(','), first + 1);
            if (second < 0) {
                reject(number, QStringLiteral("answer.fields"),
                       QStringLiteral("строка %1 не из трёх полей «вопрос,вариант,значение»")
                           .arg(quoted(line)));
                continue;
            }
            Answer answer;
            answer.line = number;
            answer.item = plainNumber(QStringView(line).left(first));
            answer.option = plainNumber(QStringView(line).mid(first + 1, second - first - 1));
            const QStringView value = QStringView(line).mid(second + 1);

            const CodebookItem *item = m_questionnaire->item(answer.item);
            if (!item) {
                reject(number, QStringLiteral("answer.item"),
                       QStringLiteral("вопроса %1 нет в анкете %2: в ней вопросы 1–%3")
                           .arg(quoted(line.left(first)), QString::number(m_questionnaire->code),
                                QString::number(itemCount)));
                continue;
            }
            const CodebookOption *option = item->option(answer.option);
            if (!option) {
                reject(number, QStringLiteral("answer.option"),
                       QStringLiteral("у вопроса %1 нет варианта %2")
                           .arg(answer.item)
                           .arg(quoted(line.mid(first + 1, second - first - 1))));
                continue;
            }
            if (!readValue(*item, *option, value, answer))
                continue;

            const int key = answer.item * 100 + answer.option;
            const auto seen = firstLineOf.constFind(key);
            if (seen != firstLineOf.cend()) {
                warn(number, QStringLiteral("answer.doubled"),
                     QStringLiteral("второй ответ на вопрос %1, вариант %2 (первый в строке %3); "
                                    "не учтён")
                         .arg(answer.item)
                         .arg(answer.option)
                         .arg(*seen));
                continue;
            }
            firstLineOf.insert(key, number);
            if (key < previous && !orderNoted) {
                warn(number, QStringLiteral("lines.order"),
                     QStringLiteral("строки не по порядку вопросов и вариантов, в каком их "
                                    "пишет программа"));
                orderNoted = true;
            }
            previous = std::max(previous, key);
            m_file.answers += answer;
            m_answerLines[answer.item] += line;
        }
    }

    // Only a free text is kept as text; a tick or an entry is its number.
    bool readValue(const CodebookItem &item, const CodebookOption &option, QStringView value,
                   Answer &answer)
    {
        if (option.freeText) {
            answer.kind = Answer::Text;
            answer.value = value.toString();
            return true;
        }
        if (option.control == CodebookOption::CheckBox) {
            answer.kind = Answer::Tick;
            if (value == QLatin1String("1"))
                return true;
            reject(answer.line, QStringLiteral("answer.value"),
                   QStringLiteral("значение %1 у отметки вопроса %2, вариант %3: бывает только «1»")
                       .arg(quoted(value.toString()), QString::number(answer.item),
                            QString::number(answer.option)));
            return false;
        }
        answer.kind = Answer::Entry;
        answer.entry = plainNumber(value);
        if (answer.entry >= 1 && answer.entry <= item.entries.size())
            return true;
        reject(answer.line, QStringLiteral("answer.value"),
               QStringLiteral("значение %1 у списка вопроса %2, вариант %3: бывает номер пункта "
                              "от 1 до %4")
                   .arg(quoted(value.toString()), QString::number(answer.item),
                        QString::number(answer.option), QString::number(item.entries.size())));
        return false;
    }

    // Each item as "Следующий" would have let it pass, and a single choice
    // as the check boxes would have let it stand.
    void checkItems()
    {
        const QuestionTable &table = m_questionnaire->table;
        for (const CodebookItem &item : m_questionnaire->items) {
            const QStringList lines = linesOf(item.item);
            const QuestionItem &row = table.row(item.item - 1);
            const ItemAnswers answers = answersFromLines(item.item, row, lines);
            const int line = firstLineOf(item.item);
            // A second part passes on an answer to the first part: the sheet
            // holds the lines of the item before.
            ResponseSheet sheet;
            if (item.item > 1)
                sheet.replaceItem(item.item - 1, linesOf(item.item - 1));
            if (const std::optional<QString> message =
                    validation::message(table, item.item - 1, answers, sheet))
                warn(line, ruleOf(*message), itemName(item) + QStringLiteral(": ") + *message);
            if (!singlechoice::holds(row, answers))
                warn(line, QStringLiteral("item.single_choice"),
                     itemName(item)
                         + QStringLiteral(": отмечено больше одного варианта там, где ответ один"));
        }
    }

    QStringList linesOf(int item) const { return m_answerLines.value(item); }

    int firstLineOf(int item) const
    {
        for (const Answer &answer : m_file.answers) {
            if (answer.item == item)
                return answer.line;
        }
        return 0;
    }

    static QString ruleOf(const QString &message)
    {
        if (message == validation::NoAnswer)
            return QStringLiteral("item.unanswered");
        if (message == validation::EveryList)
            return QStringLiteral("item.every_list");
        if (message == validation::RepeatedRank)
            return QStringLiteral("item.repeated_rank");
        if (message == validation::Exclusive)
            return QStringLiteral("item.exclusive");
        if (message == validation::MoreThanThree)
            return QStringLiteral("item.more_than_three");
        return QStringLiteral("item.pair_unanswered");
    }

    static QString itemName(const CodebookItem &item)
    {
        return item.label.isEmpty()
                   ? QStringLiteral("вопрос %1").arg(item.item)
                   : QStringLiteral("вопрос %1 («%2»)").arg(item.item).arg(item.label);
    }

    const Codebook &m_codebook;
    CheckedFile &m_file;
    const CodebookQuestionnaire *m_questionnaire = nullptr;
    QStringList m_lines;
    QHash<int, QStringList> m_answerLines; // the lines counted, by item
    int m_firstLineFeedOnly = 0;
    int m_errors = 0;
    int m_unlisted[3] = {0, 0, 0}; // findings beyond the listed ones, by severity
};

} // namespace

void checkFile(const QByteArray &bytes, const Codebook &codebook, CheckedFile &file)
{
    file.findings.clear();
    file.answers.clear();
    Checker(codebook, file).check(bytes);
}

void rejectTooLarge(CheckedFile &file)
{
    file.findings = {Finding{0, QStringLiteral("file.too_large"), Finding::Error,
                             QStringLiteral("файл больше 16 МиБ: так много программа не пишет")}};
    file.status = Status::Rejected;
}

} // namespace collect
