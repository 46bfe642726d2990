#include "checks/duplicates.h"

#include "model/filenames.h"
#include "model/rules.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>
#include <cstring>
#include <optional>

namespace collect {

QString respondentIdentifier(const CheckedFile &file)
{
    QString name = normalizedName(file.source.name);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name + QLatin1Char('-') + QString::fromLatin1(file.textDigest.left(3).toHex().toUpper());
}

QString Identifiers::unique(const QString &identifier)
{
    // A digest that two identifiers share by chance only adds a suffix.
    const auto given = [this](const QString &candidate) {
        const qsizetype before = m_given.size();
        m_given.insert(qHash(candidate));
        return m_given.size() == before;
    };
    if (!given(identifier))
        return identifier;
    for (int n = 2;; ++n) {
        QString suffixed = identifier + QLatin1Char('-') + QString::number(n);
        if (!given(suffixed))
            return suffixed;
    }
}

Duplicates::Key Duplicates::keyOf(const QByteArray &digest)
{
    Key key{};
    std::memcpy(key.words, digest.constData(), std::min<size_t>(sizeof key.words, digest.size()));
    return key;
}

Duplicates::Key Duplicates::nameKey(const QString &normalized, const QByteArray &digest)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(normalized.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(digest);
    return keyOf(hash.result());
}

namespace {

// FNV-1a of 64 bits: a key at every line end in one pass over the bytes.
constexpr quint64 FnvBasis = 14695981039346656037ull, FnvPrime = 1099511628211ull;

quint64 fnv(quint64 hash, QByteArrayView bytes)
{
    for (const char c : bytes)
        hash = (hash ^ quint8(c)) * FnvPrime;
    return hash;
}

} // namespace

Duplicates::Keys Duplicates::keysOf(const CheckedFile &file, const QByteArray &bytes)
{
    Keys keys;
    if (file.digest.isEmpty())
        return keys;
    const QString normalized = normalizedName(file.source.name);
    // More lines than any questionnaire holds make no respondent, nor a copy
    // of one: their keys would only cost memory.
    constexpr size_t MaxLines = 4096;
    quint64 hash = fnv(FnvBasis, normalized.toUtf8() + '\0');
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', start)) {
        if (keys.lineEnds.size() == MaxLines) {
            keys.lineEnds.clear();
            break;
        }
        hash = fnv(hash, QByteArrayView(bytes).sliced(start, end + 1 - start));
        keys.lineEnds.push_back(hash);
        start = end + 1;
    }
    keys.nameAndBytes = nameKey(normalized, file.digest);
    keys.hasText = !file.textDigest.isEmpty();
    if (keys.hasText)
        keys.nameAndText = nameKey(normalized, file.textDigest);
    return keys;
}

namespace {

// The first file with the key: this one when the key is new.
int firstWith(QHash<Duplicates::Key, int> &files, const Duplicates::Key &key, int index)
{
    const qsizetype before = files.size();
    int &first = files[key]; // one lookup, whether the key is there or not
    if (files.size() != before)
        first = index;
    return first;
}

} // namespace

bool Duplicates::cutCopy(CheckedFile &file, const Keys &keys)
{
    if (keys.lineEnds.empty())
        return false;
    // Names that share this hash only add candidates: the line keys hold the name.
    std::vector<Named> &named = m_byName[quint64(qHash(normalizedName(file.source.name)))];
    const int lines = int(keys.lineEnds.size());
    // The line keys of an earlier respondent, read back from the spool.
    const auto keyAt = [this](const Named &whole, int line) -> std::optional<quint64> {
        quint64 key = 0;
        if (m_spoolFailed || !m_lineEnds.seek(whole.spooled + qint64(line - 1) * 8)
            || m_lineEnds.read(reinterpret_cast<char *>(&key), 8) != 8)
            return std::nullopt;
        return key;
    };
    // Counted once: the file keeps no answers of its own, and says whose copy it is.
    const auto becomeCopyOf = [&file](const Named &earlier, const QString &finding) {
        file.status = Status::Copy;
        file.copyOf = earlier.index;
        file.answers.clear();
        file.findings = {Finding{0, Rule::FileCopy, finding}};
    };
    bool cut = false;
    for (const Named &earlier : named) {
        if (earlier.respondent && earlier.lines > lines
            && keyAt(earlier, lines) == keys.lineEnds.back()) {
            becomeCopyOf(earlier, QStringLiteral("копия файла № %1, оборванная при копировании "
                                                 "(то же имя, его первые строки: %2 из %3): "
                                                 "цела в %4, учтён один раз")
                                      .arg(earlier.index + 1)
                                      .arg(lines)
                                      .arg(earlier.lines)
                                      .arg(earlier.path));
            cut = true;
            break;
        }
    }
    // The whole file after its cut copy. The respondent was counted as the
    // copy came, and stays counted once: the whole file is its copy, and
    // says how to count all of its answers.
    for (const Named &earlier : named) {
        if (cut || !file.isRespondent() || earlier.lines >= lines
            || keys.lineEnds.at(size_t(earlier.lines - 1)) != earlier.lastKey)
            continue;
        if (!earlier.respondent) {
            file.findings += Finding{0, Rule::FileCutCopy,
                                     QStringLiteral("файл № %1 (%2) — этот же файл, оборванный "
                                                    "при копировании; этот цел")
                                         .arg(earlier.index + 1)
                                         .arg(earlier.path)};
            continue;
        }
        becomeCopyOf(earlier, QStringLiteral("этот файл цел, но раньше найдена его копия, "
                                             "оборванная при копировании: файл № %1 (%2), "
                                             "первые %3 строк из %4; учтена она, без ответов "
                                             "после обрыва. Уберите её из входных папок и "
                                             "соберите заново, чтобы учесть все ответы")
                                  .arg(earlier.index + 1)
                                  .arg(earlier.path)
                                  .arg(earlier.lines)
                                  .arg(lines));
        ++m_cutFirst;
        cut = true;
        break;
    }
    Named entry{file.index, lines, keys.lineEnds.back(), file.isRespondent(), -1, file.source.path};
    if (entry.respondent && !m_spoolFailed) {
        if (!m_lineEnds.isOpen()) {
            m_lineEnds.setFileTemplate(QDir::tempPath() + QStringLiteral("/anketa-collect-XXXXXX"));
            m_spoolFailed = !m_lineEnds.open();
        }
        // Its end is kept here, and it is sought only after a read: asking
        // the file its size, or seeking, would write its buffer out each time.
        entry.spooled = m_spooled;
        const qint64 bytes = qint64(keys.lineEnds.size()) * qint64(sizeof(quint64));
        m_spoolFailed =
            m_spoolFailed || (m_lineEnds.pos() != m_spooled && !m_lineEnds.seek(m_spooled))
            || m_lineEnds.write(reinterpret_cast<const char *>(keys.lineEnds.data()), bytes)
                   != bytes;
        m_spooled += bytes;
    }
    named.push_back(std::move(entry));
    return cut;
}

void Duplicates::classify(CheckedFile &file, const Keys &keys)
{
    if (file.status == Status::Unreadable || file.status == Status::WithoutResults
        || file.digest.isEmpty())
        return;
    const int copied = firstWith(m_byNameAndBytes, keys.nameAndBytes, file.index);
    // A text editor's re-save: other bytes, the same lines once decoded.
    const int resaved =
        keys.hasText ? firstWith(m_byNameAndText, keys.nameAndText, file.index) : file.index;
    const bool isNew = copied == file.index;
    if (!isNew || resaved != file.index) {
        file.status = Status::Copy;
        file.copyOf = !isNew ? copied : resaved;
        file.answers.clear();
        file.findings = {Finding{0, Rule::FileCopy,
                                 !isNew ? QStringLiteral("копия файла № %1 (то же имя и те же "
                                                         "байты): учтён один раз")
                                              .arg(file.copyOf + 1)
                                        : QStringLiteral("копия файла № %1, сохранённая заново "
                                                         "другой программой (то же имя и те же "
                                                         "строки, другие байты): учтён один раз")
                                              .arg(file.copyOf + 1)}};
        return;
    }
    if (cutCopy(file, keys) || !file.isRespondent())
        return;
    const int same = firstWith(m_byText, keyOf(file.textDigest), file.index);
    if (same != file.index) {
        file.identicalTo = same;
        file.findings += Finding{0, Rule::FileIdentical,
                                 QStringLiteral("те же ответы, что в файле № %1 под другим "
                                                "именем: оба учтены")
                                     .arg(file.identicalTo + 1)};
    }
}

} // namespace collect
