#pragma once

// The respondents of a run kept on disk, one temporary file per
// questionnaire, for the outputs that can only be written once every
// respondent is known (sheets in their order, the case count of a data file).
// Memory holds only the counts and the longest free texts.

#include "checks/checkedfile.h"

#include <QDataStream>
#include <QTemporaryFile>

#include <functional>
#include <map>
#include <memory>

namespace collect {

struct SpooledRespondent
{
    QString respondent;
    QString path;
    QString provenance;
    Header header;
    QList<Answer> answers; // line left out
};

class RespondentSpool
{
public:
    // False when the temporary file cannot be written; error() says why.
    bool add(const CheckedFile &file); // respondents only

    // Questionnaires with respondents, by code.
    std::vector<int> codes() const;
    int count(int code) const;
    // Longest free text of the option in UTF-8 bytes, 0 when none was given.
    int longestText(int code, int item, int option) const;

    // Every respondent of the questionnaire in input order.
    bool read(int code, const std::function<void(const SpooledRespondent &)> &each);

    QString error() const { return m_error; }

private:
    struct Part
    {
        QTemporaryFile file;
        QDataStream stream;
        int count = 0;
        std::map<std::pair<int, int>, int> longest; // (item, option) → bytes
    };
    std::map<int, std::unique_ptr<Part>> m_parts;
    QString m_error;
};

} // namespace collect
