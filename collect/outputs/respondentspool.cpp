/*
 * Stores respondents in one record file per questionnaire and hands them back later as CheckedFile
 * objects. add() and read() are two halves of one binary format: fields must be written and read
 * in the same order and with the same integer widths, or the rest of the file is misread. While
 * adding, it also tracks the longest text per option, so longestText() answers without reading the
 * file. Reads of different questionnaires share just the error text, which has a lock; the map of
 * parts has none, so add() must not run beside them.
 */
#include "outputs/respondentspool.h"

namespace collect {

bool RespondentSpool::add(const CheckedFile &file)
{
    // A file that is no respondent is skipped and counts as success, so callers may pass any
    // checked file.
    if (!file.isRespondent())
        return true;
    // The part is made with the questionnaire's first respondent, which is why codes() lists only
    // questionnaires for which one was offered.
    std::unique_ptr<Part> &part = m_parts[file.header.questionnaireCode];
    if (!part)
        part = std::make_unique<Part>();
    const bool written = part->records.add([&](QDataStream &out) {
        out << file.respondent << qint32(file.index) << qint32(int(file.status)) << file.source.path
            << file.source.provenance << file.source.name << file.header.date
            << qint32(file.header.ageGroupCode) << qint32(file.header.territory)
            << qint32(file.answers.size());
        for (const Answer &answer : file.answers) {
            // Each number is stored in one byte and must lie within 0 to 255; 300 would come back
            // as 44. The kind also tells the reader whether a text follows.
            out << quint8(answer.item) << quint8(answer.option) << quint8(answer.kind)
                << quint8(answer.entry);
            if (answer.kind == Answer::Text) {
                const QByteArray text = answer.value.toUtf8();
                out << text;
                // A new key starts at 0. The length is that of the UTF-8 form, so "да" counts as
                // 4, not 2.
                int &longest = part->longest[{answer.item, answer.option}];
                longest = std::max(longest, int(text.size()));
            }
        }
    });
    if (!written)
        failed(part->records.error());
    return written;
}

std::vector<int> RespondentSpool::codes() const
{
    std::vector<int> codes;
    for (const auto &[code, part] : m_parts)
        codes.push_back(code);
    return codes;
}

int RespondentSpool::count(int code) const
{
    const auto found = m_parts.find(code);
    return found == m_parts.end() ? 0 : int(found->second->records.count());
}

int RespondentSpool::longestText(int code, int item, int option) const
{
    const auto found = m_parts.find(code);
    if (found == m_parts.end())
        return 0;
    const auto longest = found->second->longest.find({item, option});
    return longest == found->second->longest.end() ? 0 : longest->second;
}

bool RespondentSpool::read(int code, const std::function<void(const CheckedFile &)> &each)
{
    // An unknown code has no records: that is a success without a single call of each().
    const auto found = m_parts.find(code);
    if (found == m_parts.end())
        return true;
    RecordSpool &records = found->second->records;
    // One object is refilled for each record, so a callback that needs a respondent after it
    // returns must copy it.
    CheckedFile respondent;
    respondent.hasHeader = true;
    const bool read = records.read([&](QDataStream &in) {
        qint32 index = 0, status = 0, ageGroup = 0, territory = 0, answers = 0;
        in >> respondent.respondent >> index >> status >> respondent.source.path
            >> respondent.source.provenance >> respondent.source.name >> respondent.header.date
            >> ageGroup >> territory >> answers;
        respondent.index = index;
        respondent.status = Status(status);
        respondent.header.questionnaireCode = code;
        respondent.header.ageGroupCode = ageGroup;
        respondent.header.territory = territory;
        respondent.answers.resize(answers);
        for (Answer &answer : respondent.answers) {
            quint8 item = 0, option = 0, kind = 0, entry = 0;
            in >> item >> option >> kind >> entry;
            answer.item = item;
            answer.option = option;
            answer.kind = Answer::Kind(kind);
            answer.entry = entry;
            // Resizing keeps earlier answers in place, so without this a text from the previous
            // respondent would linger in an answer that has none.
            answer.value.clear();
            if (answer.kind == Answer::Text) {
                QByteArray text;
                in >> text;
                answer.value = QString::fromUtf8(text);
            }
        }
        // A record that broke off halfway is not handed on; the ones before it already were, so
        // the caller must heed the result.
        if (in.status() == QDataStream::Ok)
            each(respondent);
    });
    if (!read)
        failed(records.error());
    return read;
}

QString RespondentSpool::error() const
{
    const std::lock_guard lock(m_errorLock);
    return m_error;
}

void RespondentSpool::failed(const QString &error)
{
    const std::lock_guard lock(m_errorLock);
    // Of several failures the latest one is kept.
    m_error = error;
}

} // namespace collect
