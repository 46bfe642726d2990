#include "checks/filecheck.h"

#include "model/rules.h"

#include "questionnaire/itemkind.h"
#include "questionnaire/registry.h"
#include "questionnaire/singlechoice.h"
#include "questionnaire/validation.h"
#include "sheet/responsesheet.h"
#include "sheet/resultfile.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace collect {

namespace {

// True when every character of the text is one of the code page's.
bool inCodePage(const QString &text)
{
    static const std::vector<bool> known = [] {
        std::vector<bool> characters(0x10000, false);
        for (const char16_t c : windows1251Characters())
            characters[c] = true;
        for (char16_t c = 1; c < 0x80; ++c)
            characters[c] = true;
        return characters;
    }();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return known[c.unicode()]; });
}

// The UTF-8 of each of the code page's characters, as QString::toUtf8 writes
// it, so that the lines' text digest needs no decoded copy of them.
struct Utf8Of
{
    char bytes[3];
    int size;
};

const std::array<Utf8Of, 256> &codePageUtf8()
{
    static const std::array<Utf8Of, 256> table = [] {
        std::array<Utf8Of, 256> utf8{};
        for (int value = 0; value < 256; ++value) {
            const QByteArray encoded = QString(QChar(windows1251Characters()[value])).toUtf8();
            Q_ASSERT(encoded.size() <= 3);
            utf8[value].size = int(encoded.size());
            std::copy(encoded.cbegin(), encoded.cend(), utf8[value].bytes);
        }
        return utf8;
    }();
    return table;
}

// True when the bytes hold a sequence that no UTF-8 decoder accepts: a
// continuation byte without a lead byte, or a lead byte followed too soon by
// a byte that does not continue it. Text in Windows-1251 almost always
// shows one in its first word; everything else is left to the decoder.
bool surelyNotUtf8(QByteArrayView text)
{
    const auto continues = [](char c) { return (quint8(c) & 0xC0) == 0x80; };
    for (qsizetype at = 0; at < text.size();) {
        const quint8 lead = quint8(text[at]);
        const int follow = lead < 0x80   ? 0
                           : lead < 0xC0 ? -1
                           : lead < 0xE0 ? 1
                           : lead < 0xF0 ? 2
                                         : 3;
        if (follow < 0)
            return true;
        for (int k = 1; k <= follow; ++k) {
            if (at + k >= text.size())
                return false;
            if (!continues(text[at + k]))
                return true;
        }
        at += 1 + follow;
    }
    return false;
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
int plainNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 6 || (text.size() > 1 && text.front() == '0'))
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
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

// The collector's rule of each rule of "Следующий". A rule of the screen
// without its case here does not compile: the check below evaluates the
// function for every one, and falling through is no constant.
constexpr Rule ruleOf(validation::Rule rule)
{
    switch (rule) {
    case validation::Rule::NoAnswer:
        return Rule::ItemUnanswered;
    case validation::Rule::PairUnanswered:
        return Rule::ItemPairUnanswered;
    case validation::Rule::EveryList:
        return Rule::ItemEveryList;
    case validation::Rule::RepeatedRank:
        return Rule::ItemRepeatedRank;
    case validation::Rule::Exclusive:
        return Rule::ItemExclusive;
    case validation::Rule::MoreThanThree:
        return Rule::ItemMoreThanThree;
    case validation::Rule::Count:
        break;
    }
    throw std::logic_error("a rule of the question screen without its rule of the collector");
}

constexpr bool everyScreenRuleKnown()
{
    for (int rule = 0; rule < int(validation::Rule::Count); ++rule)
        ruleOf(validation::Rule(rule));
    return true;
}
static_assert(everyScreenRuleKnown());

// What the answer lines of one questionnaire may hold, packed small. It is
// read for every line, and so kept by each checking thread, near at hand,
// rather than looked up in the codebook's records, which every output reads.
struct AnswerRules
{
    enum Value : quint8 { None, Tick, Entry, Text };

    explicit AnswerRules(const CodebookQuestionnaire &questionnaire)
        : items(int(questionnaire.items.size())),
          values(size_t(items) * QuestionItem::OptionCount, None)
    {
        for (const CodebookItem &item : questionnaire.items) {
            entries.push_back(int(item.entries.size()));
            for (const CodebookOption &option : item.options)
                values[slot(item.item, option.option)] =
                    option.freeText                              ? Text
                    : option.control == CodebookOption::CheckBox ? Tick
                                                                 : Entry;
        }
    }

    static size_t slot(int item, int option)
    {
        return size_t(item - 1) * QuestionItem::OptionCount + size_t(option - 1);
    }

    // None where the questionnaire has no such item or the item no such option.
    Value value(int item, int option) const
    {
        if (item < 1 || item > items || option < 1 || option > QuestionItem::OptionCount)
            return None;
        return values[slot(item, option)];
    }

    int items;
    std::vector<Value> values; // by slot
    std::vector<int> entries;  // of each item's drop-down lists, by item from 1
};

// What a checking thread keeps from one file to the next, so that a file
// costs no allocation beyond what it hands on.
struct Scratch
{
    std::vector<QByteArrayView> lines; // each line of the file, without its line end
    std::vector<int> firstLineOf;      // by item and option, the line counted, or 0
    std::vector<int> byItem;           // the answers' positions, item after item
    QByteArray text;                   // the lines as UTF-8, for the text digest
    // Worked out once for the codebook. Every codebook is the one
    // Codebook::load() builds, so its address is enough to tell it.
    const Codebook *codebook = nullptr;
    int maxLines = 0;
    std::map<int, AnswerRules> rules; // by questionnaire code
};

class Checker
{
public:
    Checker(const Codebook &codebook, CheckedFile &file, Scratch &scratch)
        : m_codebook(codebook),
          m_file(file),
          m_scratch(scratch),
          m_lines(scratch.lines)
    {
        m_lines.clear();
    }

    void check(const QByteArray &bytes)
    {
        m_file.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(16);
        if (bytes.isEmpty())
            return report(0, Rule::FileEmpty, QStringLiteral("пустой файл"));
        if (!readLines(bytes))
            return finish();
        m_file.textDigest = textDigest();
        if (!checkHeader())
            return finish();
        readAnswers();
        if (!hasErrors())
            checkItems();
        finish();
    }

private:
    // The first findings of a file are listed, then one with the count of
    // the rest: a file costs a bounded number of lines whatever it holds. A
    // text that has to be worked out comes as a function, called only for a
    // finding that is listed.
    template<typename Text>
    void report(int line, Rule rule, const Text &text)
    {
        const Finding::Severity severity = ruleInfo(rule).severity;
        if (severity == Finding::Error)
            ++m_errors;
        if (m_file.findings.size() >= MaxFindingsPerFile) {
            m_unlisted[severity] += 1;
        } else if constexpr (std::is_invocable_v<Text>) {
            m_file.findings += Finding{line, rule, text()};
        } else {
            m_file.findings += Finding{line, rule, text};
        }
    }
    bool hasErrors() const { return m_errors > 0; }

    void finish()
    {
        const int unlisted = m_unlisted[0] + m_unlisted[1] + m_unlisted[2];
        if (unlisted > 0) {
            Finding more{0, Rule::FileMoreFindings,
                         QStringLiteral("и ещё %1 замечаний к этому файлу: показаны первые %2")
                             .arg(unlisted)
                             .arg(MaxFindingsPerFile)};
            if (m_unlisted[Finding::Error] > 0)
                more.severity = Finding::Error;
            m_file.findings += std::move(more);
        }
        if (hasErrors()) {
            m_file.status = Status::Rejected;
            m_file.answers.clear();
            m_file.hasHeader = false;
        } else {
            m_file.status =
                m_file.findings.isEmpty() ? Status::Accepted : Status::AcceptedWithWarnings;
        }
    }

    // The characters of some bytes of a line. In UTF-8 a byte-order mark
    // inside a line is a character like any other.
    QString decoded(QByteArrayView bytes) const
    {
        if (m_encoding == Encoding::Utf8) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom
                                                          | QStringDecoder::Flag::Stateless);
            return utf8.decode(bytes);
        }
        const std::array<char16_t, 256> &table = windows1251Characters();
        QString text(bytes.size(), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char byte : bytes)
            *out++ = QChar(table[quint8(byte)]);
        return text;
    }

    // Splits the bytes into lines, left as bytes: only the texts are decoded,
    // when they are read. False when the text cannot be read without guessing.
    bool readLines(const QByteArray &bytes)
    {
        QByteArrayView text(bytes);
        if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
            report(0, Rule::EncodingUtf16,
                   QStringLiteral("файл в кодировке UTF-16, программа пишет Windows-1251"));
            return false;
        }
        if (text.contains('\0')) {
            report(0, Rule::EncodingBinary,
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
        m_ascii = std::all_of(text.begin(), text.end(), [](char c) { return quint8(c) < 0x80; });
        if (bom || (!m_ascii && !surelyNotUtf8(text))) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString decoded = utf8.decode(text);
            if (!utf8.hasError() && (bom || inCodePage(decoded))) {
                m_encoding = Encoding::Utf8;
            } else if (bom) {
                report(0, Rule::EncodingInvalid,
                       QStringLiteral("файл начинается с метки UTF-8, но текст не в UTF-8"));
                return false;
            }
        }
        if (bom)
            report(0, Rule::EncodingBom,
                   QStringLiteral("файл начинается с метки порядка байтов UTF-8; программа пишет "
                                  "без неё"));
        else if (m_encoding == Encoding::Utf8)
            report(0, Rule::EncodingUtf8,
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
            report(0, Rule::FileTrailingBlank,
                   QStringLiteral(
                       "в конце файла пустые строки или пробелы; программа их не пишет"));
        }

        int lineFeedsOnly = 0;
        qsizetype start = 0;
        while (start < text.size()) {
            const qsizetype end = text.indexOf('\n', start);
            const int number = int(m_lines.size()) + 1;
            if (number > maxLines()) {
                report(number, Rule::FileTooManyLines, [this] {
                    return QStringLiteral("в файле больше %1 строк: столько ответов не бывает ни "
                                          "в одной анкете; дальше файл не читается")
                        .arg(maxLines());
                });
                return false;
            }
            if (end < 0) {
                report(number, Rule::FileTruncated,
                       QStringLiteral("файл обрывается: у последней строки нет конца строки"));
                return false;
            }
            QByteArrayView line = text.sliced(start, end - start);
            if (line.endsWith('\r'))
                line.chop(1);
            else if (++lineFeedsOnly == 1)
                m_firstLineFeedOnly = number;
            if (line.contains('\r')) {
                report(number, Rule::LineCr, QStringLiteral("одиночный символ CR внутри строки"));
                return false;
            }
            if (m_encoding == Encoding::Utf8) {
                // As QString::fromUtf8 reads a line: a mark at its start is dropped.
                if (line.startsWith("\xEF\xBB\xBF"))
                    line = line.sliced(3);
            } else if (!m_ascii && !knownBytes(line, number)) {
                return false;
            }
            m_lines.push_back(line);
            start = end + 1;
        }
        if (lineFeedsOnly > 0)
            report(m_firstLineFeedOnly, Rule::LineEndsLf, [&] {
                return lineFeedsOnly == int(m_lines.size())
                           ? QStringLiteral("строки кончаются LF, программа пишет CR LF")
                           : QStringLiteral(
                                 "строк, которые кончаются LF: %1; остальные кончаются CR LF, "
                                 "как пишет программа")
                                 .arg(lineFeedsOnly);
            });
        return true;
    }

    // What the thread keeps for the codebook, worked out on its first file.
    Scratch &forCodebook()
    {
        if (m_scratch.codebook != &m_codebook) {
            m_scratch.codebook = &m_codebook;
            m_scratch.maxLines = HeaderLines + mostAnswerLines(m_codebook);
            m_scratch.rules.clear();
            for (const auto &[code, questionnaire] : m_codebook.questionnaires())
                m_scratch.rules.try_emplace(code, questionnaire);
        }
        return m_scratch;
    }

    // The most lines a file may have.
    int maxLines() { return forCodebook().maxLines; }

    // False, with the finding, when the line holds a byte the code page lacks.
    bool knownBytes(QByteArrayView line, int number)
    {
        const std::array<char16_t, 256> &table = windows1251Characters();
        for (const char byte : line) {
            if (table[quint8(byte)] != 0)
                continue;
            report(number, Rule::EncodingInvalid, [byte] {
                return QStringLiteral("байт %1, которого нет в кодировке Windows-1251")
                    .arg(quint8(byte), 2, 16, QLatin1Char('0'))
                    .toUpper();
            });
            return false;
        }
        return true;
    }

    // Of the lines decoded to UTF-8, each followed by a line feed. A line in
    // UTF-8 is its own bytes; one in the code page is written out character
    // by character.
    QByteArray textDigest() const
    {
        const bool asIs = m_ascii || m_encoding == Encoding::Utf8;
        qsizetype most = 0; // a character of the code page is three bytes of UTF-8 at most
        for (const QByteArrayView line : m_lines)
            most += (asIs ? 1 : 3) * line.size() + 1;
        QByteArray &text = m_scratch.text;
        text.resize(most);
        char *out = text.data();
        const std::array<Utf8Of, 256> &utf8 = codePageUtf8();
        for (const QByteArrayView line : m_lines) {
            if (asIs) {
                out = std::copy(line.begin(), line.end(), out);
            } else {
                for (const char byte : line) {
                    const Utf8Of &c = utf8[quint8(byte)];
                    out = std::copy(c.bytes, c.bytes + c.size, out);
                }
            }
            *out++ = '\n';
        }
        text.resize(out - text.data());
        return QCryptographicHash::hash(text, QCryptographicHash::Sha256).left(16);
    }

    bool checkHeader()
    {
        if (m_lines.size() < HeaderLines) {
            report(int(m_lines.size()) + 1, Rule::HeaderShort, [this] {
                return QStringLiteral("в заголовке только %1 из четырёх строк (дата, код анкеты, "
                                      "код возрастной группы, территория)")
                    .arg(qsizetype(m_lines.size()));
            });
            return false;
        }
        Header &header = m_file.header;

        // Two-digit day and month, four-digit year, as the program writes them.
        header.date = QDate::fromString(decoded(m_lines[0]), QStringLiteral("dd.MM.yyyy"));
        if (!header.date.isValid())
            report(1, Rule::HeaderDate, [this] {
                return QStringLiteral("дата %1: не дд.мм.гггг или такой даты нет")
                    .arg(quoted(decoded(m_lines[0])));
            });

        header.questionnaireCode = plainNumber(m_lines[1]);
        m_questionnaire = m_codebook.questionnaire(header.questionnaireCode);
        if (!m_questionnaire) {
            const bool known = registry::find(header.questionnaireCode) != nullptr;
            report(2, Rule::HeaderCode, [&] {
                return known ? QStringLiteral("анкету с кодом %1 экран настройки не открывает")
                                   .arg(header.questionnaireCode)
                             : QStringLiteral("код анкеты %1: такой анкеты нет")
                                   .arg(quoted(decoded(m_lines[1])));
            });
        }

        header.ageGroupCode = plainNumber(m_lines[2]);
        if (m_questionnaire && !m_questionnaire->ageGroupCodes.contains(header.ageGroupCode)) {
            report(3, Rule::HeaderAgeGroup, [&] {
                QStringList allowed;
                for (int code : m_questionnaire->ageGroupCodes)
                    allowed += QString::number(code);
                return QStringLiteral("код возрастной группы %1 не бывает у анкеты %2 (бывают: %3)")
                    .arg(quoted(decoded(m_lines[2])), QString::number(header.questionnaireCode),
                         allowed.join(QStringLiteral(", ")));
            });
        }

        header.territory = plainNumber(m_lines[3]);
        if (m_codebook.territoryName(header.territory).isEmpty())
            report(4, Rule::HeaderTerritory, [this] {
                return QStringLiteral("номер территории %1: не число от 1 до %2")
                    .arg(quoted(decoded(m_lines[3])),
                         QString::number(m_codebook.territories().size()));
            });

        m_file.hasHeader = !hasErrors();
        return m_file.hasHeader;
    }

    void readAnswers()
    {
        const AnswerRules &rules = forCodebook().rules.at(m_questionnaire->code);
        const int itemCount = rules.items;
        // The line that an item's option was first counted at, 0 before.
        std::vector<int> &firstLineOf = m_scratch.firstLineOf;
        firstLineOf.assign(rules.values.size(), 0);
        m_file.answers.reserve(qsizetype(m_lines.size()) - HeaderLines);
        int previous = 0;
        bool orderNoted = false;
        for (int index = HeaderLines; index < int(m_lines.size()); ++index) {
            const QByteArrayView line = m_lines[size_t(index)];
            const int number = index + 1;
            const qsizetype first = line.indexOf(',');
            const qsizetype second = first < 0 ? -1 : line.indexOf(',', first + 1);
            if (second < 0) {
                report(number, Rule::AnswerFields, [&] {
                    return QStringLiteral("строка %1 не из трёх полей «вопрос,вариант,значение»")
                        .arg(quoted(decoded(line)));
                });
                continue;
            }
            Answer answer;
            answer.line = number;
            answer.item = plainNumber(line.first(first));
            answer.option = plainNumber(line.sliced(first + 1, second - first - 1));
            const QByteArrayView value = line.sliced(second + 1);

            const AnswerRules::Value kind = rules.value(answer.item, answer.option);
            if (answer.item < 1 || answer.item > itemCount) {
                report(number, Rule::AnswerItem, [&] {
                    return QStringLiteral("вопроса %1 нет в анкете %2: в ней вопросы 1–%3")
                        .arg(quoted(decoded(line.first(first))),
                             QString::number(m_questionnaire->code), QString::number(itemCount));
                });
                continue;
            }
            if (kind == AnswerRules::None) {
                report(number, Rule::AnswerOption, [&] {
                    return QStringLiteral("у вопроса %1 нет варианта %2")
                        .arg(answer.item)
                        .arg(quoted(decoded(line.sliced(first + 1, second - first - 1))));
                });
                continue;
            }
            if (!readValue(kind, rules.entries[size_t(answer.item - 1)], value, answer))
                continue;

            int &seen = firstLineOf[AnswerRules::slot(answer.item, answer.option)];
            if (seen != 0) {
                report(number, Rule::AnswerDoubled, [&] {
                    return QStringLiteral("второй ответ на вопрос %1, вариант %2 (первый в строке "
                                          "%3); не учтён")
                        .arg(answer.item)
                        .arg(answer.option)
                        .arg(seen);
                });
                continue;
            }
            seen = number;
            const int key = answer.item * 100 + answer.option;
            if (key < previous && !orderNoted) {
                report(number, Rule::LinesOrder,
                       QStringLiteral("строки не по порядку вопросов и вариантов, в каком их "
                                      "пишет программа"));
                orderNoted = true;
            }
            previous = std::max(previous, key);
            m_file.answers += std::move(answer);
        }
    }

    // Only a free text is kept as text; a tick or an entry is its number.
    bool readValue(AnswerRules::Value kind, int entries, QByteArrayView value, Answer &answer)
    {
        if (kind == AnswerRules::Text) {
            answer.kind = Answer::Text;
            answer.value = decoded(value);
            return true;
        }
        if (kind == AnswerRules::Tick) {
            answer.kind = Answer::Tick;
            if (value == "1")
                return true;
            report(answer.line, Rule::AnswerValue, [&] {
                return QStringLiteral(
                           "значение %1 у отметки вопроса %2, вариант %3: бывает только «1»")
                    .arg(quoted(decoded(value)), QString::number(answer.item),
                         QString::number(answer.option));
            });
            return false;
        }
        answer.kind = Answer::Entry;
        answer.entry = plainNumber(value);
        if (answer.entry >= 1 && answer.entry <= entries)
            return true;
        report(answer.line, Rule::AnswerValue, [&] {
            return QStringLiteral("значение %1 у списка вопроса %2, вариант %3: бывает номер "
                                  "пункта от 1 до %4")
                .arg(quoted(decoded(value)), QString::number(answer.item),
                     QString::number(answer.option), QString::number(entries));
        });
        return false;
    }

    // The answer's line as the screens would read it back. A tick or an
    // entry is all digits and commas; a text is decoded once, into the answer.
    QString lineOf(const Answer &answer) const
    {
        const QByteArrayView line = m_lines[size_t(answer.line - 1)];
        if (answer.kind != Answer::Text)
            return QString::fromLatin1(line);
        const qsizetype second = line.indexOf(',', line.indexOf(',') + 1);
        return QLatin1String(line.data(), second + 1) + answer.value;
    }

    // What an item's answers put back on the screen, as answersFromLines
    // reads their lines: a tick or a typed text ticks its check box (the
    // item's one free text is the last typed), an entry is chosen in its
    // list. Each answer was read already by the control its option shows,
    // the one that answersFromLines asks for, so that no line is made and
    // read again as text.
    static ItemAnswers itemAnswers(const QList<Answer> &answers, const int *first, const int *last)
    {
        ItemAnswers shown;
        for (; first != last; ++first) {
            const Answer &answer = answers[*first];
            const int k = answer.option - 1;
            if (answer.kind == Answer::Entry) {
                shown.selected[size_t(k)] = answer.entry - 1;
                continue;
            }
            shown.checked[size_t(k)] = true;
            if (answer.kind == Answer::Text)
                shown.freeText = answer.value;
        }
        return shown;
    }

    // Each item as "Следующий" would have let it pass, and a single choice
    // as the check boxes would have let it stand.
    void checkItems()
    {
        const QList<Answer> &answers = m_file.answers;
        std::vector<int> &byItem = m_scratch.byItem;
        byItem.resize(size_t(answers.size()));
        std::iota(byItem.begin(), byItem.end(), 0);
        const auto itemOrder = [&](int a, int b) { return answers[a].item < answers[b].item; };
        if (!std::is_sorted(byItem.begin(), byItem.end(), itemOrder))
            std::stable_sort(byItem.begin(), byItem.end(), itemOrder);

        const int *next = byItem.data();
        const int *const end = next + byItem.size();
        const int *previous = next; // the answers of the item before
        const QuestionTable &table = m_questionnaire->table;
        for (const CodebookItem &item : m_questionnaire->items) {
            const int *first = next;
            while (next != end && answers[*next].item == item.item)
                ++next;
            const QuestionItem &row = table.row(item.item - 1);
            const ItemAnswers itemAnswers = this->itemAnswers(answers, first, next);
            // A second part passes on an answer to the first part, which the
            // rule reads from the sheet: there it holds the lines of the
            // item before. The rule reads the sheet for nothing else.
            ResponseSheet sheet;
            if (item.item > 1 && row.isKind(itemkind::SecondPart)) {
                QStringList lines;
                for (const int *at = previous; at != first; ++at)
                    lines += lineOf(answers[*at]);
                sheet.replaceItem(item.item - 1, lines);
            }
            const int line = first != next ? answers[*first].line : 0; // the item's first
            if (const std::optional<validation::Refusal> refusal =
                    validation::refusal(table, item.item - 1, itemAnswers, sheet))
                report(line, ruleOf(refusal->rule),
                       [&] { return itemName(item) + QStringLiteral(": ") + refusal->message; });
            if (!singlechoice::holds(row, itemAnswers))
                report(line, Rule::ItemSingleChoice, [&] {
                    return itemName(item)
                           + QStringLiteral(
                               ": отмечено больше одного варианта там, где ответ один");
                });
            previous = first;
        }
    }

    static QString itemName(const CodebookItem &item)
    {
        return item.label.isEmpty()
                   ? QStringLiteral("вопрос %1").arg(item.item)
                   : QStringLiteral("вопрос %1 («%2»)").arg(item.item).arg(item.label);
    }

    const Codebook &m_codebook;
    CheckedFile &m_file;
    Scratch &m_scratch;
    std::vector<QByteArrayView> &m_lines;
    const CodebookQuestionnaire *m_questionnaire = nullptr;
    Encoding m_encoding = Encoding::CodePage;
    bool m_ascii = false; // every byte below 0x80: a line's bytes are its characters
    int m_firstLineFeedOnly = 0;
    int m_errors = 0;
    int m_unlisted[3] = {0, 0, 0}; // findings beyond the listed ones, by severity
};

// Each check takes buffers that an earlier one left, so that a checking
// thread does not make them anew for each file. Not a thread_local: on
// Windows the C++ runtime of MinGW destroys a thread's own objects under a
// lock that a thread still ending as the process ends leaves taken, and the
// process's end then waits for it for ever.
class SpareScratch
{
public:
    std::unique_ptr<Scratch> take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_spare.empty())
            return std::make_unique<Scratch>();
        std::unique_ptr<Scratch> scratch = std::move(m_spare.back());
        m_spare.pop_back();
        return scratch;
    }

    void give(std::unique_ptr<Scratch> scratch)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_spare.push_back(std::move(scratch));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Scratch>> m_spare; // as many as checks ran at once
};

} // namespace

void checkFile(const QByteArray &bytes, const Codebook &codebook, CheckedFile &file)
{
    file.findings.clear();
    file.answers.clear();
    static SpareScratch spare;
    std::unique_ptr<Scratch> scratch = spare.take();
    Checker(codebook, file, *scratch).check(bytes);
    spare.give(std::move(scratch));
}

void rejectTooLarge(CheckedFile &file)
{
    file.findings = {Finding{0, Rule::FileTooLarge,
                             QStringLiteral("файл больше 16 МиБ: так много программа не пишет")}};
    file.status = Status::Rejected;
}

} // namespace collect
