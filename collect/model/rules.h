#pragma once

// Every rule of the collector in one table: the checks of an input and of
// its lines, the copies, the quality flags and the outputs' own notes. A
// finding names its rule; the rule's code (the outputs' stable name of it),
// its severity, whether it leaves a questionnaire incomplete and its Russian
// name are the table's, and nowhere else.

#include "model/checkedfile.h"

#include <QString>

#include <string_view>

namespace collect {

enum class Rule : quint8 {
    // An input as it was found.
    InputUnreadable,
    InputWithoutResults,
    // The bytes and lines of a file.
    FileEmpty,
    FileTooLarge,
    FileTruncated,
    FileTooManyLines,
    FileTrailingBlank,
    FileMoreFindings,
    EncodingUtf16,
    EncodingBinary,
    EncodingInvalid,
    EncodingUtf8,
    EncodingBom,
    LineCr,
    LineEndsLf,
    // The four header lines.
    HeaderShort,
    HeaderDate,
    HeaderCode,
    HeaderAgeGroup,
    HeaderTerritory,
    HeaderSchoolYear,
    // The answer lines.
    AnswerFields,
    AnswerItem,
    AnswerOption,
    AnswerValue,
    AnswerDoubled,
    LinesOrder,
    // What "Следующий" would have refused, and what the check boxes would not have let stand.
    ItemUnanswered,
    ItemPairUnanswered,
    ItemEveryList,
    ItemRepeatedRank,
    ItemExclusive,
    ItemMoreThanThree,
    ItemSingleChoice,
    // Copies and respondents who answered alike.
    FileCopy,
    FileCutCopy,
    FileIdentical,
    // The quality flags.
    QualityNearDuplicate,
    QualityStraightline,
    QualityIncomplete,
    QualityTerritory,
    QualityPace,
    // The outputs' notes.
    OutputCut,
    Count, // not a rule: how many there are
};

struct RuleInfo
{
    Rule rule;
    std::string_view code; // "item.pair_unanswered": as every output writes it, a stored format
    // A finding of file.more_findings is an error when the findings it
    // counts hold one; every other finding has its rule's severity.
    Finding::Severity severity;
    // The respondent left an item unanswered that the question screen asks for.
    bool incomplete;
    std::string_view title; // in Russian, UTF-8, for the tables that name the rule
};

const RuleInfo &ruleInfo(Rule rule);
// The code and the title as text, made once.
const QString &ruleCode(Rule rule);
const QString &ruleTitle(Rule rule);

// The items that the respondent left unanswered and the question screen asks
// for: the file's findings of the rules that make a questionnaire incomplete.
int missingItems(const CheckedFile &file);

} // namespace collect
