#pragma once

// One input file after it has been read and checked: where it came from, what
// its header and answer lines say, and every finding with its line.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace collect {

// Where a file was found. An entry of an archive has the archive's path
// followed by the entry's path inside it.
struct Source
{
    QString path;       // as it is shown: the input as given, then the path below it
    QString provenance; // the folders between the input and the file, "/"-separated
    QString name;       // the file's own name, as found
    qint64 size = 0;    // bytes
};

// The four header lines, once they have passed their checks.
struct Header
{
    QDate date;
    int questionnaireCode = 0;
    int ageGroupCode = 0;
    int territory = 0; // 1 to 40, the setup screen's position + 1
};

// One answer line that was read as an answer of the questionnaire.
struct Answer
{
    enum Kind { Tick, Entry, Text };

    int line = 0;   // 1-based line of the file
    int item = 0;   // 1-based, as the file counts it
    int option = 0; // 1 to 16
    Kind kind = Tick;
    int entry = 0; // the 1-based drop-down entry for Kind Entry, else 0
    QString value; // for Kind Text: everything after the second comma, decoded; else empty
};

// Every rule of the collector, with its code, severity and name: model/rules.h.
enum class Rule : quint8;

struct Finding
{
    enum Severity {
        Note,    // for the analyst, not a fault: a copy, identical answers
        Warning, // a respondent the screens would not have let pass so
        Error,   // not a respondent
    };

    Finding() = default;
    // Of its rule's severity.
    Finding(int line, Rule rule, QString text);

    int line = 0; // 1-based line of the file, 0 for the file as a whole
    Rule rule{};
    Severity severity = Warning;
    QString text; // in Russian, for the survey staff
};

enum class Status {
    Accepted,             // a respondent, no findings
    AcceptedWithWarnings, // a respondent with findings that keep it
    Rejected,             // not a respondent: its header or an answer line cannot be read
    Copy,                 // same name and bytes as an earlier input: counted once, listed
    Unreadable,           // could not be read at all (an input, an archive or an entry)
    OutsidePeriod,        // a respondent dated outside --from/--to: listed, not counted
    WithoutResults,       // a folder or archive in which no result file was found
};

struct CheckedFile
{
    int index = 0; // position among all inputs, in the order they were found
    Source source;
    Status status = Status::Rejected;
    Header header; // valid when hasHeader
    bool hasHeader = false;
    QList<Answer> answers; // of a respondent, in file order, each (item, option) once
    QList<Finding> findings;

    QByteArray digest;     // of the bytes, for telling copies apart
    QByteArray textDigest; // of the lines once decoded, for re-saves and identical answers
    int copyOf = -1;       // for Status::Copy: index of the file it copies
    int identicalTo = -1;  // a respondent whose lines equal those of an earlier one
    // The respondent's identifier, derived from the file alone (its name and
    // its answers), so that adding inputs renumbers no one; empty when the
    // file is not a respondent.
    QString respondent;

    bool isRespondent() const
    {
        return status == Status::Accepted || status == Status::AcceptedWithWarnings;
    }

    // The memory its answers' texts take, for bounding what waits in queues.
    qint64 textBytes() const
    {
        qint64 bytes = 0;
        for (const Answer &answer : answers)
            bytes += answer.value.size() * qint64(sizeof(QChar));
        return bytes;
    }
};

// The school year of a date, 1 September to 31 August, by the year it
// begins in: 2014 for 14.03.2015. 0 for a date that no school year of a
// survey holds, before 2000 or after today: a workstation's clock, not a
// year to guess.
int schoolYearOf(const QDate &date);
// "2014/2015"; empty for 0.
QString schoolYearText(int year);
// The year "2014/2015" begins in; 0 for another text.
int schoolYearOfText(const QString &text);

// "accepted", "warnings", "rejected", "copy", "unreadable", "no_results": as
// the outputs write it.
QString statusName(Status status);

// "note", "warning", "error".
QString severityName(Finding::Severity severity);

} // namespace collect
