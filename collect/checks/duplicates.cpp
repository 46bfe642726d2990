#include "checks/duplicates.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <cstring>

namespace collect {

QString normalizedName(const QString &name)
{
    QString stem = name;
    QString extension;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        stem = name.left(dot);
        extension = name.mid(dot).toLower();
    }
    // Windows: "Копия 1.dat", "1 (2).dat", "1 - копия.dat", "1 - Copy (3).dat";
    // GNOME: "1 (copy).dat", "1 (another copy).dat", "1 (3rd copy).dat".
    static const QRegularExpression suffix(
        QStringLiteral("(?:\\s*\\(\\d+\\)|\\s*-\\s*(?:копия|copy)|\\s*\\((?:копия|copy|another "
                       "copy|\\d+(?:st|nd|rd|th) copy)\\))$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression prefix(QStringLiteral(
                                               "^(?:копия|copy of)(?:\\s*\\(\\d+\\))?\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (;;) {
        const QRegularExpressionMatch match = suffix.match(stem);
        if (!match.hasMatch() || match.capturedStart() == 0)
            break;
        stem.truncate(match.capturedStart());
    }
    const QRegularExpressionMatch match = prefix.match(stem);
    if (match.hasMatch() && match.capturedEnd() < stem.size())
        stem.remove(0, match.capturedEnd());
    return stem + extension;
}

Duplicates::Key Duplicates::keyOf(const QByteArray &digest)
{
    Key key{};
    std::memcpy(key.data(), digest.constData(), std::min<size_t>(sizeof key, digest.size()));
    return key;
}

void Duplicates::classify(CheckedFile &file)
{
    if (file.status == Status::Unreadable || file.digest.isEmpty())
        return;
    QCryptographicHash nameAndBytes(QCryptographicHash::Sha256);
    nameAndBytes.addData(normalizedName(file.source.name).toUtf8());
    nameAndBytes.addData(QByteArrayView("\0", 1));
    nameAndBytes.addData(file.digest);
    const auto [copied, isNew] =
        m_byNameAndBytes.try_emplace(keyOf(nameAndBytes.result()), file.index);
    if (!isNew) {
        file.status = Status::Copy;
        file.copyOf = copied->second;
        file.answers.clear();
        file.findings = {Finding{0, QStringLiteral("file.copy"), Finding::Note,
                                 QStringLiteral("копия файла № %1 (то же имя и те же байты): "
                                                "учтён один раз")
                                     .arg(file.copyOf + 1)}};
        return;
    }
    if (!file.isRespondent())
        return;
    const auto [same, first] = m_byBytes.try_emplace(keyOf(file.digest), file.index);
    if (!first) {
        file.identicalTo = same->second;
        file.findings += Finding{0, QStringLiteral("file.identical"), Finding::Note,
                                 QStringLiteral("те же ответы, что в файле № %1 под другим "
                                                "именем: оба учтены")
                                     .arg(file.identicalTo + 1)};
    }
}

} // namespace collect
