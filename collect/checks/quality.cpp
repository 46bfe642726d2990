#include "checks/quality.h"

#include "checks/nearduplicates.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace collect {

namespace {

constexpr double FixedThreshold = 0.85; // the published fixed threshold, shown for comparison
constexpr int BatteryLength = 10;       // statements or rows on one scale, at least

// The splitmix64 finalizer, which scatters neighbouring inputs over all 64 bits. encode adds up
// mixed keys, and raw ones would clash: ticks on options 1 and 4 give 1001 + 4001 = 5002, the same
// as 2001 + 3001 for options 2 and 3.
quint64 mixed(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

QString fileOf(const QString &path)
{
    return QStringLiteral("«") + path + QStringLiteral("»");
}

// The labels of an item's options that are not free texts: the scale of a statement.
QStringList scaleOf(const CodebookItem &item)
{
    // Labels keep their order, so two statements share a scale only if the same labels come in the
    // same order.
    QStringList scale;
    for (const CodebookOption &option : item.options) {
        if (!option.freeText)
            scale += option.label;
    }
    return scale;
}

// Four in five of a school's respondents with one territory: a clear majority.
constexpr std::pair<int, int> ClearMajority{4, 5};

// A result file's name gives the hour's units digit only: a save it times
// 08:15 was made at 08:15 or 18:15, one it times 03:15 at 03:15, 13:15 or 23:15.
constexpr int TenHours = 36000;
constexpr int ThirdTurn = 86400 - 2 * TenHours; // names before this can mean three times a day

// Saves of one workstation's folder on one date more crowded than one
// workstation could have saved them: each must come at least the time for
// its items after the one before, so saves closer together than the fewest
// items among them take need as many different ten-hour turns, and a day
// has two (three for the names of its first four hours).
struct Crowded
{
    size_t first = 0, last = 0; // the saves' positions, the last wrapping round the turn
    int saves = 0;
    int span = 0;        // seconds from the first to the last
    int fewestItems = 0; // the fewest items answered among them
};

// Saves as (seconds its name gives, items answered), in the order of their
// seconds; each crowded run as long as it reaches, ending at each save.
std::vector<Crowded> crowdedSaves(const std::vector<std::pair<int, int>> &saves, int secondsPerItem)
{
    std::vector<Crowded> crowded;
    const size_t n = saves.size();
    for (size_t last = 0; last < n; ++last) {
        Crowded run{last, last, 1, 0, saves[last].second};
        bool early = saves[last].first < ThirdTurn;
        for (size_t back = 1; back < n; ++back) {
            const size_t k = (last + n - back) % n;
            const int span = (saves[last].first - saves[k].first + TenHours) % TenHours;
            const int fewest = std::min(run.fewestItems, saves[k].second);
            if (span >= fewest * secondsPerItem)
                break;
            run = {k, last, run.saves + 1, span, fewest};
            early = early || saves[k].first < ThirdTurn;
        }
        if (run.saves > (early ? 3 : 2))
            crowded.push_back(run);
    }
    return crowded;
}

// How unlikely a match is for honest respondents, from N·p below the budget:
// for those who answer as the respondent does, or as the other of its pair.
QString rarityText(double expected, bool asTheOther)
{
    int digits = 1; // surveys per such match: a power of ten, at least ten
    while (digits < 9 && std::pow(10.0, digits + 1) * expected < 1.0)
        ++digits;
    QString surveys = QString::number(qint64(std::llround(std::pow(10.0, digits))));
    for (qsizetype at = surveys.size() - 3; at > 0; at -= 3)
        surveys.insert(at, QLatin1Char(' '));
    return QStringLiteral("у честных анкет, отвечающих %1, такое совпадение ожидается реже, "
                          "чем 1 раз на %2 опросов такого размера")
        .arg(asTheOther ? QStringLiteral("как тот респондент") : QStringLiteral("так же"), surveys);
}

// The most respondents that give one and the same answers throughout.
int largestAlike(int items, const std::vector<uint16_t> &codes)
{
    std::unordered_map<quint64, int> alike;
    int largest = 0;
    for (size_t first = 0; items > 0 && first < codes.size(); first += size_t(items)) {
        quint64 key = 0;
        for (int item = 0; item < items; ++item)
            key = mixed(key ^ codes[first + size_t(item)]);
        largest = std::max(largest, ++alike[key]);
    }
    return largest;
}

} // namespace

// Takes a name of eight digits and .dat as last digit of the day, last digit of the hour, minutes,
// seconds and two digits that are ignored. "53124507.dat" gives day digit 5 and 3 * 3600 + 12 * 60
// + 45 = 11565 seconds. The result lies between 0 and 35999, because the tens of the hour are not
// in the name.
std::optional<SaveTime> saveTimeOfName(const QString &name)
{
    static const QRegularExpression digits(QStringLiteral(
                                               "^(\\d)(\\d)(\\d\\d)(\\d\\d)\\d\\d\\.dat$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = digits.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const int minutes = match.capturedView(3).toInt();
    const int seconds = match.capturedView(4).toInt();
    // Eight digits alone do not make a time; a name with minutes or seconds above 59 is taken as
    // having none.
    if (minutes > 59 || seconds > 59)
        return std::nullopt;
    return SaveTime{match.capturedView(1).toInt(),
                    match.capturedView(2).toInt() * 3600 + minutes * 60 + seconds};
}

Placement placementOf(const QString &provenance, int schoolLevel)
{
    const QStringList folders = folderLevels(provenance);
    const qsizetype depth =
        folders.indexOf(QString()) < 0 ? folders.size() : folders.indexOf(QString());
    const QString school = schoolOf(folders, schoolLevel);
    if (school.isEmpty() || depth < schoolLevel)
        return {};
    return {school, folders.mid(0, depth).join(QLatin1Char('/')) != school};
}

QualityCheck::QualityCheck(const Codebook &codebook, const QualityOptions &options)
    : m_codebook(codebook),
      m_options(options)
{}

// Returns the state of one questionnaire, building it on first use; a set codebook pointer marks
// it as built. The code must exist in the codebook, which add checks beforehand, because the
// pointer is dereferenced at once.
QualityCheck::Questionnaire &QualityCheck::questionnaire(int code)
{
    Questionnaire &q = m_questionnaires[code];
    if (q.codebook)
        return q;
    q.codebook = m_codebook.questionnaire(code);
    const QList<CodebookItem> &items = q.codebook->items;
    // Every item but the closing comment, whose wording no two people share.
    for (const CodebookItem &item : items) {
        // The limit of 64 is the one AnswerCodes sets. compared holds item numbers, and its
        // positions are the columns of the codes and of patterns.
        if (item.kind != '7' && q.compared.size() < 64)
            q.compared.push_back(item.item);
    }
    q.patterns.resize(q.compared.size());
    // Batteries: a matrix of ten rows or more, or ten statements or more in a
    // row that offer the same scale.
    for (int i = 0; i < items.size();) {
        const CodebookItem &item = items.at(i);
        // A matrix is a battery on its own, each drop-down option being a row. Its first and last
        // item are equal, which is how results later tells it from a run of statements.
        if (item.kind == '3') {
            Battery battery{item.item, item.item, {}};
            for (const CodebookOption &option : item.options) {
                if (option.control == CodebookOption::DropDown)
                    battery.elements.push_back({item.item, option.option});
            }
            if (int(battery.elements.size()) >= BatteryLength)
                q.batteries.push_back(battery);
            ++i;
            continue;
        }
        // end is one past the run that starts at i. Every following statement is compared with the
        // first, so a different scale closes the run and the next starts there. Items 12 to 23 on
        // one scale give 12 elements and one battery; an item of another kind gives a run of 1.
        int end = i + 1;
        if (item.kind == '1' && item.entries.isEmpty()) {
            while (end < items.size() && items.at(end).kind == '1'
                   && items.at(end).entries.isEmpty() && scaleOf(items.at(end)) == scaleOf(item))
                ++end;
        }
        if (end - i >= BatteryLength) {
            Battery battery{item.item, items.at(end - 1).item, {}};
            // Option 0 is the slot where straightline puts a statement's single answer; matrix
            // rows use their own option number.
            for (int k = i; k < end; ++k)
                battery.elements.push_back({items.at(k).item, 0});
            q.batteries.push_back(battery);
        }
        i = end;
    }
    return q;
}

void QualityCheck::add(const CheckedFile &file)
{
    if (!file.isRespondent() || !m_codebook.questionnaire(file.header.questionnaireCode))
        return;
    Questionnaire &q = questionnaire(file.header.questionnaireCode);
    Kept kept;
    kept.respondent = file.respondent;
    kept.fileIndex = file.index;
    kept.code = file.header.questionnaireCode;
    kept.territory = file.header.territory;
    kept.date = file.header.date;
    kept.name = file.source.name;
    const std::optional<SaveTime> time = saveTimeOfName(kept.name);
    if (time && time->dayUnits == kept.date.day() % 10)
        kept.saveSeconds = time->seconds;
    kept.identicalTo = file.identicalTo;
    const QString folder = file.source.path.left(file.source.path.size() - file.source.name.size());
    const auto known = m_folderIds.constFind(folder);
    if (known != m_folderIds.cend()) {
        kept.folder = *known;
    } else {
        kept.folder = int(m_folders.size());
        m_folderIds.insert(folder, kept.folder);
        m_folders += folder;
        m_folderProvenances += file.source.provenance;
    }
    m_schoolTree.add(file.source);

    quint64 items = 0; // at most 47 items
    for (const Answer &answer : file.answers) {
        items |= quint64(1) << (answer.item & 63);
        kept.hasText = kept.hasText || (answer.kind == Answer::Text && !answer.value.isEmpty());
    }
    kept.itemsPresent = qPopulationCount(items);
    kept.itemsMissing = missingItems(file);
    straightline(file, q, kept);
    encode(file, q);
    q.members.push_back(int(m_kept.size()));
    m_kept.push_back(std::move(kept));
}

// Appends one code per compared item to q.codes. Equal codes in a column mean equal answers, and
// codes are numbered from 1 in order of first appearance, so they carry no order or distance.
void QualityCheck::encode(const CheckedFile &file, Questionnaire &q)
{
    // An order-free sum over the item's answer lines: option and value, a
    // free text by its presence only.
    std::vector<quint64> &pattern = m_pattern;
    pattern.assign(size_t(q.codebook->items.size() + 1), 0);
    for (const Answer &answer : file.answers) {
        if (answer.item < 1 || answer.item >= int(pattern.size()))
            continue;
        // The values keep the kinds of answer apart for entries numbered from 1: a tick on option
        // 3 gives 3001, a text there 3002, and entry 5 there 3007.
        const int value = answer.kind == Answer::Entry  ? answer.entry + 2
                          : answer.kind == Answer::Text ? 2
                                                        : 1;
        pattern[size_t(answer.item)] += mixed(quint64(answer.option) * 1000 + quint64(value));
    }
    for (size_t c = 0; c < q.compared.size(); ++c) {
        const quint64 key = pattern[size_t(q.compared[c])];
        // A sum of zero means the item had no answer lines; code 0 is reserved for that.
        if (key == 0) {
            q.codes.push_back(0);
            continue;
        }
        std::unordered_map<quint64, uint16_t> &known = q.patterns[c];
        // Past 65 534 patterns on one item the rarest share one code.
        const uint16_t next = uint16_t(std::min<size_t>(known.size() + 1, 65535));
        // A pattern already seen keeps its code; next is used only for a new one.
        q.codes.push_back(known.try_emplace(key, next).first->second);
    }
}

// Finds the commonest answer in each battery, keeping the highest share over all batteries and the
// first battery answered entirely alike. Reads the batteries that questionnaire has built.
void QualityCheck::straightline(const CheckedFile &file, const Questionnaire &q, Kept &kept)
{
    if (q.batteries.empty())
        return;
    // The answer of each statement (its option, at option 0) and of each
    // matrix row (its entry); 0 for none.
    constexpr int Options = QuestionItem::OptionCount + 1;
    // A flat table with one row per item number and one column per option: option 3 of item 5 is
    // at 5 * Options + 3. Row 0 stays unused. The buffer is a member so that its memory is reused
    // from file to file, hence the full reset.
    std::vector<int> &value = m_values;
    value.assign(size_t(q.codebook->items.size() + 1) * Options, 0);
    for (const Answer &answer : file.answers) {
        if (answer.item < 1 || answer.item > q.codebook->items.size())
            continue;
        // An entry belongs to its matrix row. A tick goes to slot 0, and the first one wins if a
        // statement has several.
        if (answer.kind == Answer::Entry)
            value[size_t(answer.item) * Options + size_t(answer.option)] = answer.entry;
        else if (answer.kind == Answer::Tick && value[size_t(answer.item) * Options] == 0)
            value[size_t(answer.item) * Options] = answer.option;
    }
    std::vector<int> &counts = m_counts; // by answer
    for (int b = 0; b < int(q.batteries.size()); ++b) {
        // Emptying the vector, not just overwriting it, makes the later resize fill every slot
        // with zero again for this battery.
        counts.clear();
        int answered = 0, most = 0, mostGiven = 0;
        for (const auto &[item, option] : q.batteries[size_t(b)].elements) {
            const int given = value[size_t(item) * Options + size_t(option)];
            if (given <= 0)
                continue;
            if (size_t(given) >= counts.size())
                counts.resize(size_t(given) + 1, 0);
            ++answered;
            // The smallest answer among those given most often.
            const int count = ++counts[size_t(given)];
            if (count > most || (count == most && given < mostGiven)) {
                most = count;
                mostGiven = given;
            }
        }
        if (answered == 0)
            continue;
        // The share is taken over the answered elements only, so 9 alike of 12 answered give 0.75
        // and a single answer gives 1.0. The mark asks for more: at least ten answers, all the
        // same. Ten alike with two left blank out of twelve therefore qualify.
        const double share = double(most) / answered;
        kept.straightShare = std::max(kept.straightShare, share);
        if (answered >= BatteryLength && most == answered && kept.straightBattery < 0) {
            kept.straightBattery = b;
            kept.straightAnswer = mostGiven;
            kept.straightAnswered = answered;
        }
    }
}

QualityResults QualityCheck::results(int threads)
{
    // Each folder's school at the level that every respondent's folders give.
    const int level = m_schoolTree.level(m_options.schoolLevel);
    for (const QString &provenance : m_folderProvenances) {
        const Placement placement = placementOf(provenance, level);
        if (!placement.school.isEmpty() && !m_schoolIds.contains(placement.school))
            m_schoolIds.insert(placement.school, int(m_schoolIds.size()));
        m_folderSchool.push_back(m_schoolIds.value(placement.school, -1));
        m_folderWorkstation.push_back(placement.workstation);
    }
    QualityResults results;
    results.secondsPerItem = m_options.secondsPerItem;
    results.exclude = m_options.exclude;
    // Respondents are kept in input order, and their results by the same position.
    results.respondents.resize(m_kept.size());
    const auto position = [this](const Kept &kept) { return size_t(&kept - m_kept.data()); };
    for (const Kept &kept : m_kept) {
        RespondentQuality &r = results.respondents[position(kept)];
        r.respondent = kept.respondent;
        r.fileIndex = kept.fileIndex;
        r.straightShare = kept.straightShare;
        r.itemsPresent = kept.itemsPresent;
    }
    std::vector<std::vector<QualityFinding>> findings(m_kept.size());
    const auto pathOf = [this](const Kept &kept) { return m_folders.at(kept.folder) + kept.name; };
    const auto flag = [&](const Kept &kept, QualityFlag flag, const QString &text,
                          const QString &other) {
        RespondentQuality &r = results.respondents[position(kept)];
        if (r.flags & flag)
            return;
        r.flags |= flag;
        findings[position(kept)].push_back(
            {kept.respondent, kept.fileIndex, pathOf(kept), qualityRule(flag), text, other});
    };
    const auto nearText = [&](const Kept &other, const ClosestMatch &match, const QString &rarity) {
        return QStringLiteral("совпадает с респондентом %1 (файл %2) в %3 из %4 общих вопросов; %5")
            .arg(other.respondent, fileOf(pathOf(other)), QString::number(match.matches),
                 QString::number(match.common), rarity);
    };
    // Respondents are kept in input order: the one of a file, or null.
    const auto keptOf = [this](int fileIndex) -> const Kept * {
        const auto found = std::lower_bound(m_kept.begin(), m_kept.end(), fileIndex,
                                            [](const Kept &k, int n) { return k.fileIndex < n; });
        return found != m_kept.end() && found->fileIndex == fileIndex ? &*found : nullptr;
    };

    // Near-duplicates, searched in every questionnaire at once. Each flagged
    // pair is both respondents' finding; --exclude keeps the earlier of them.
    std::vector<AnswerCodes> answers;
    for (auto &[code, q] : m_questionnaires) {
        results.questionnaires[code].largestAlike = largestAlike(int(q.compared.size()), q.codes);
        answers.push_back({int(q.compared.size()), std::move(q.codes)});
        q.codes.clear();
    }
    const std::vector<NearDuplicates> near = nearDuplicates(answers, threads);
    answers.clear();
    std::vector<std::pair<size_t, size_t>> pairs; // positions in m_kept
    auto searched = near.cbegin();
    for (auto &[code, q] : m_questionnaires) {
        QuestionnaireQuality &summary = results.questionnaires[code];
        summary.code = code;
        summary.respondents = int(q.members.size());
        summary.comparedItems = int(q.compared.size());
        const NearDuplicates &found = *searched++;
        summary.test = found.test.outcome;
        summary.fewestTested = fewestTestedRespondents();
        summary.strata = found.test.strata;
        const std::vector<int> &members = q.members;
        const auto keptAt = [this, &members](int i) -> const Kept & {
            return m_kept[size_t(members[size_t(i)])];
        };
        for (size_t i = 0; i < q.members.size(); ++i) {
            const ClosestMatch &match = found.closest[i];
            if (match.other < 0)
                continue;
            const Kept &kept = keptAt(int(i));
            const Kept &other = keptAt(match.other);
            RespondentQuality &r = results.respondents[position(kept)];
            r.nearRespondent = other.respondent;
            r.nearMatches = match.matches;
            r.nearCommon = match.common;
            if (match.matches > FixedThreshold * match.common)
                ++summary.overFixed;
            if (!found.test.flags(int(i)))
                continue;
            flag(kept, NearDuplicate,
                 nearText(other, match, rarityText(found.test.expected[i], false)),
                 other.respondent);
            pairs.push_back({position(kept), position(other)});
        }
        // The other of each pair, where its own match did not flag it.
        for (size_t i = 0; i < q.members.size(); ++i) {
            const ClosestMatch &match = found.closest[i];
            if (match.other >= 0 && found.test.flags(int(i)))
                flag(keptAt(match.other), NearDuplicate,
                     nearText(keptAt(int(i)), match, rarityText(found.test.expected[i], true)),
                     keptAt(int(i)).respondent);
        }
    }
    // The same lines under another name. Where even complete agreement is no
    // surprise (few options, like-minded respondents) only a free text typed
    // alike tells a copy from chance.
    for (const Kept &kept : m_kept) {
        const Kept *earlier = kept.identicalTo >= 0 ? keptOf(kept.identicalTo) : nullptr;
        if (!earlier || !kept.hasText)
            continue;
        const Kept &first = *earlier;
        for (const auto &[one, another] : {std::pair{&kept, &first}, {&first, &kept}})
            flag(*one, NearDuplicate,
                 QStringLiteral("те же строки, что у респондента %1 (файл %2), под другим "
                                "именем, с тем же набранным текстом")
                     .arg(another->respondent)
                     .arg(fileOf(pathOf(*another))),
                 another->respondent);
        pairs.push_back({position(kept), position(first)});
    }
    for (auto &[code, q] : m_questionnaires) {
        for (int member : q.members) {
            const RespondentQuality &r = results.respondents[size_t(member)];
            if (!r.nearRespondent.isEmpty() && r.nearMatches == r.nearCommon
                && !(r.flags & NearDuplicate))
                ++results.questionnaires[code].commonCopies;
        }
    }

    for (const Kept &kept : m_kept) {
        const Questionnaire &q = m_questionnaires.at(kept.code);
        if (kept.itemsMissing > 0)
            flag(kept, Incomplete,
                 QStringLiteral("вопросов с ответом: %1 из %2; без ответа, которого требует "
                                "экран вопросов: %3")
                     .arg(kept.itemsPresent)
                     .arg(q.codebook->items.size())
                     .arg(kept.itemsMissing),
                 QString());
    }

    // Territories, school by school: a slip of the setup screen shows
    // against a clear majority of the school's respondents. A district's
    // folder may hold several territories' files side by side.
    std::vector<std::map<int, int>> territories(size_t(m_schoolIds.size())); // by territory
    std::vector<int> schoolRespondents(size_t(m_schoolIds.size()), 0);
    for (const Kept &kept : m_kept) {
        const int school = m_folderSchool[size_t(kept.folder)];
        if (school < 0) {
            ++results.territoryUnchecked;
            continue;
        }
        ++territories[size_t(school)][kept.territory];
        ++schoolRespondents[size_t(school)];
    }
    const QStringList schools = [this] {
        QStringList names(m_schoolIds.size());
        for (auto s = m_schoolIds.cbegin(); s != m_schoolIds.cend(); ++s)
            names[s.value()] = s.key();
        return names;
    }();
    for (const Kept &kept : m_kept) {
        const int school = m_folderSchool[size_t(kept.folder)];
        if (school < 0)
            continue;
        const std::map<int, int> &counts = territories[size_t(school)];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](auto &a, auto &b) { return a.second < b.second; });
        const int all = schoolRespondents[size_t(school)];
        if (kept.territory == most->first
            || ClearMajority.second * most->second < ClearMajority.first * all)
            continue;
        flag(kept, WrongTerritory,
             QStringLiteral("территория %1 «%2», а у %3 из %4 анкет этой школы (папка «%5») — "
                            "%6 «%7»")
                 .arg(kept.territory)
                 .arg(m_codebook.territoryName(kept.territory))
                 .arg(most->second)
                 .arg(all)
                 .arg(schools.at(school))
                 .arg(most->first)
                 .arg(m_codebook.territoryName(most->first)),
             QString());
    }

    // Pace, in each workstation's folder and date.
    std::vector<std::vector<const Kept *>> byFolder(static_cast<size_t>(m_folders.size()));
    for (const Kept &kept : m_kept) {
        byFolder[size_t(kept.folder)].push_back(&kept);
        if (kept.saveSeconds >= 0 && !m_folderWorkstation[size_t(kept.folder)])
            ++results.paceUnchecked;
    }
    for (int f = 0; f < m_folders.size(); ++f) {
        if (!m_folderWorkstation[size_t(f)])
            continue;
        std::map<QDate, std::vector<const Kept *>> byDate;
        for (const Kept *kept : byFolder[size_t(f)]) {
            if (kept->saveSeconds >= 0)
                byDate[kept->date].push_back(kept);
        }
        for (auto &[date, saves] : byDate) {
            std::sort(saves.begin(), saves.end(), [](const Kept *a, const Kept *b) {
                return std::pair(a->saveSeconds, a->fileIndex)
                       < std::pair(b->saveSeconds, b->fileIndex);
            });
            std::vector<std::pair<int, int>> times;
            for (const Kept *kept : saves)
                times.push_back({kept->saveSeconds, kept->itemsPresent});
            for (const Crowded &crowded : crowdedSaves(times, m_options.secondsPerItem)) {
                const Kept &first = *saves[crowded.first];
                const Kept &last = *saves[crowded.last];
                for (size_t k = crowded.first;; k = (k + 1) % saves.size()) {
                    const Kept &kept = *saves[k];
                    const Kept &neighbour =
                        *saves[k == crowded.first ? (k + 1) % saves.size()
                                                  : (k + saves.size() - 1) % saves.size()];
                    flag(kept, Pace,
                         QStringLiteral("одна из %1 анкет этой папки, сохранённых в пределах %2 с "
                                        "(файлы с %3 по %4), а на вопросы с ответом (%5) нужно не "
                                        "меньше %6 с: одно рабочее место не сохраняет столько "
                                        "так часто даже в разные смены (час в имени файла "
                                        "известен лишь с точностью до 10 часов)")
                             .arg(QString::number(crowded.saves), QString::number(crowded.span),
                                  fileOf(pathOf(first)), fileOf(pathOf(last)),
                                  QString::number(crowded.fewestItems),
                                  QString::number(crowded.fewestItems * m_options.secondsPerItem)),
                         neighbour.respondent);
                    if (k == crowded.last)
                        break;
                }
            }
        }
    }

    // Straight-lining alone is no sign of falsification: many honest
    // respondents find every characteristic very important.
    for (const Kept &kept : m_kept) {
        if (kept.straightBattery < 0)
            continue;
        if (results.respondents[position(kept)].flags == 0) {
            ++results.straightAlone;
            continue;
        }
        const Questionnaire &q = m_questionnaires.at(kept.code);
        const Battery &battery = q.batteries[size_t(kept.straightBattery)];
        const CodebookItem &item = *q.codebook->item(battery.firstItem);
        const QString answer = battery.firstItem == battery.lastItem
                                   ? item.entries.value(kept.straightAnswer - 1)
                                   : item.option(kept.straightAnswer)->label;
        const QString where =
            battery.firstItem == battery.lastItem
                ? QStringLiteral("во всех строках вопроса %1").arg(battery.firstItem)
                : QStringLiteral("на все утверждения вопросов %1–%2")
                      .arg(battery.firstItem)
                      .arg(battery.lastItem);
        flag(kept, Straightline,
             QStringLiteral("один ответ «%1» %2 (отвечено: %3 из %4), вместе с другими "
                            "отметками; сам по себе это не признак подделки")
                 .arg(answer, where)
                 .arg(kept.straightAnswered)
                 .arg(battery.elements.size()),
             QString());
    }

    for (std::vector<QualityFinding> &respondent : findings) {
        // In the flags' own order, as their columns stand.
        std::stable_sort(respondent.begin(), respondent.end(), [](auto &a, auto &b) {
            const auto order = [](const QualityFinding &f) {
                return std::find_if(QualityFlags.begin(), QualityFlags.end(),
                                    [&](QualityFlag flag) { return qualityRule(flag) == f.rule; })
                       - QualityFlags.begin();
            };
            return order(a) < order(b);
        });
        for (QualityFinding &finding : respondent)
            results.findings.push_back(std::move(finding));
    }
    for (const RespondentQuality &r : results.respondents) {
        for (QualityFlag f : QualityFlags) {
            if (r.flags & f)
                ++results.counts[f];
        }
    }
    // --exclude leaves out the respondents with the flags named, but of each
    // group of near-duplicates that their pairs join the earliest saved (by
    // date and the time its name gives, then by name) stays.
    std::vector<size_t> group(m_kept.size());
    std::iota(group.begin(), group.end(), size_t(0));
    const auto root = [&group](size_t x) {
        while (group[x] != x)
            x = group[x] = group[group[x]];
        return x;
    };
    const auto savedBefore = [this](size_t a, size_t b) {
        const Kept &x = m_kept[a], &y = m_kept[b];
        return std::tie(x.date, x.saveSeconds, x.name) < std::tie(y.date, y.saveSeconds, y.name);
    };
    for (auto [a, b] : pairs) {
        a = root(a);
        b = root(b);
        if (a != b)
            savedBefore(b, a) ? group[a] = b : group[b] = a;
    }
    const quint8 otherFlags = m_options.exclude & quint8(~NearDuplicate);
    for (size_t i = 0; i < results.respondents.size(); ++i) {
        RespondentQuality &r = results.respondents[i];
        r.excluded =
            (r.flags & otherFlags)
            || ((m_options.exclude & NearDuplicate) && (r.flags & NearDuplicate) && root(i) != i);
        if (r.excluded)
            results.excluded.push_back(r.respondent);
    }
    for (auto &[code, summary] : results.questionnaires) {
        for (int member : m_questionnaires.at(code).members) {
            if (results.respondents[size_t(member)].flags & NearDuplicate)
                ++summary.nearDuplicates;
        }
    }
    for (int f = 0; f < m_folders.size(); ++f) {
        FolderQuality folder{m_folders.at(f), 0, 0};
        if (folder.folder.endsWith(QLatin1Char('/')))
            folder.folder.chop(1);
        for (const Kept *kept : byFolder[size_t(f)]) {
            ++folder.respondents;
            if (results.respondents[position(*kept)].flags != 0)
                ++folder.flagged;
        }
        results.folders.push_back(folder);
    }
    std::sort(results.folders.begin(), results.folders.end(), [](auto &a, auto &b) {
        const long long left = (long long)a.flagged * b.respondents;
        const long long right = (long long)b.flagged * a.respondents;
        if (left != right)
            return left > right;
        if (a.flagged != b.flagged)
            return a.flagged > b.flagged;
        return a.folder < b.folder;
    });
    return results;
}

} // namespace collect
