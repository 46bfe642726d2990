#pragma once

// The respondents of a run kept on disk, one temporary file per
// questionnaire, for the outputs that can only be written once every
// respondent is known (sheets in their order, the case count of a data file).
// Memory holds only the counts and the longest free texts.

#include "model/checkedfile.h"
#include "outputs/recordspool.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace collect {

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

    // Every respondent of the questionnaire in input order, as it was added
    // but for its findings, digest and answer lines' numbers. Several
    // questionnaires may be read at once, each on a thread of its own.
    bool read(int code, const std::function<void(const CheckedFile &)> &each);

    QString error() const;

private:
    struct Part
    {
        RecordSpool records;
        std::map<std::pair<int, int>, int> longest; // (item, option) → bytes
    };
    void failed(const QString &error);

    std::map<int, std::unique_ptr<Part>> m_parts;
    mutable std::mutex m_errorLock; // the reads of several questionnaires may fail at once
    QString m_error;
};

} // namespace collect
