/*
 * Turns a loaded question table into plain text and compares two such texts field by field.
 * render() writes the lines; differences() reads both texts back with parsed(), which files each
 * value under its item and its rank in the field lists, then walks the places found in either.
 * ItemFields ties the two together: render() takes names from it by position and parsed() takes
 * ranks from it, so its order decides both a value's name and the order of the report.
 */
#include "contentdump.h"

#include <map>
#include <optional>

namespace contentdump {

namespace {

// The fields in the order a dump lists them: the questionnaire's before its
// first item, then those of each item.
const QStringList HeaderFields{"code", "caption", "items"};
// render() gathers a row's values in this same order and picks each name by index, so a new field
// has to go to the same place in both.
const QStringList ItemFields = [] {
    QStringList fields{"kind", "text", "comment", "choices"};
    for (int n = 1; n <= QuestionItem::OptionCount; ++n)
        fields += QStringLiteral("option%1").arg(n);
    return fields;
}();

QString quoted(const QString &value)
{
    QString out(QLatin1Char('"'));
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (!c.isPrint() || (c.isSpace() && c != QLatin1Char(' ')))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// The value of a quoted field, or nothing where it is not one.
std::optional<QString> unquoted(const QString &text)
{
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
        return std::nullopt;
    QString value;
    for (qsizetype at = 1; at < text.size() - 1; ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('"'))
            return std::nullopt;
        if (c != QLatin1Char('\\')) {
            value += c;
            continue;
        }
        // A backslash right before the closing quote has escaped it, so the text has no end.
        if (++at == text.size() - 1)
            return std::nullopt;
        switch (text.at(at).unicode()) {
        case '"':
        case '\\':
            value += text.at(at);
            break;
        case 'r':
            value += QLatin1Char('\r');
            break;
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        case 'u': {
            bool hex = false;
            const ushort code = text.mid(at + 1, 4).toUShort(&hex, 16);
            if (!hex || at + 4 >= text.size() - 1)
                return std::nullopt;
            value += QChar(code);
            at += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return value;
}

// A field's place in the dump: its item (0 for the questionnaire's own) and
// its position among the item's fields.
using Place = std::pair<int, int>;

struct Field
{
    QString name;
    QString value; // quoted where it is text, as render() quotes it
};

struct Dump
{
    std::map<Place, Field> fields;
    QStringList unreadable;
};

// The current item is 0 until the first item line, so the header's names count only before it. A
// refused line goes to unreadable and reading goes on.
Dump parsed(const QString &text)
{
    Dump dump;
    int item = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int number = 1; number <= lines.size(); ++number) {
        QString line = lines.at(number - 1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        const QString value = line.section(QLatin1Char(' '), 1);
        bool readable = false;
        if (name == QLatin1String("item")) {
            const int next = value.toInt(&readable);
            // Numbers must rise but may skip, since render() leaves out empty rows: item 3 may
            // follow item 1, a second item 1 may not.
            readable = readable && next > item;
            if (readable)
                item = next;
        } else {
            const QStringList &names = item == 0 ? HeaderFields : ItemFields;
            const int rank = int(names.indexOf(name));
            const bool number = item == 0 && name != QLatin1String("caption");
            const std::optional<QString> text = number ? value : unquoted(value);
            // An unknown name, a badly quoted or empty value and a repeat of a field already read
            // are all refused.
            readable =
                rank >= 0 && text && !text->isEmpty() && dump.fields.count({item, rank}) == 0;
            if (readable)
                dump.fields[{item, rank}] = {name, number ? value : quoted(*text)};
        }
        if (!readable)
            dump.unreadable += QStringLiteral("line %1 is no field: %2").arg(number).arg(line);
    }
    return dump;
}

QString placeName(const Place &place, const QString &name)
{
    return place.first == 0 ? name : QStringLiteral("item %1, %2").arg(place.first).arg(name);
}

} // namespace

QString render(int code, const QString &caption, const QuestionTable &table)
{
    QStringList lines{
        QStringLiteral("# Questionnaire %1 as the question table holds it once loaded; "
                       "scripts/dump-content.sh writes it.")
            .arg(code),
        QStringLiteral("code %1").arg(code),
        QStringLiteral("caption ") + quoted(caption),
        QStringLiteral("items %1").arg(table.lastQuestion() + 1),
    };
    for (int index = 0; index < QuestionTable::RowCount; ++index) {
        const QuestionItem &row = table.row(index);
        QStringList values{row.kind, row.text, row.comment, row.choices};
        for (const QString &option : row.options)
            values += option;
        QStringList item;
        for (int field = 0; field < values.size(); ++field) {
            if (!values.at(field).isEmpty())
                item += ItemFields.at(field) + QLatin1Char(' ') + quoted(values.at(field));
        }
        // A row with nothing in it is left out but still uses up its number: if row 0 is empty,
        // row 1 is written as item 2.
        if (!item.isEmpty())
            lines += QStringList{QString(), QStringLiteral("item %1").arg(index + 1)} + item;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList differences(const QString &written, const QString &loaded)
{
    const Dump was = parsed(written);
    const Dump now = parsed(loaded);
    QStringList found = was.unreadable;
    std::map<Place, Field> places = was.fields;
    places.insert(now.fields.begin(), now.fields.end());
    for (const auto &[place, field] : places) {
        const auto before = was.fields.find(place);
        const auto after = now.fields.find(place);
        // Without quotes, so that it differs from a text of that very word, which would stand in
        // quotes.
        const QString old =
            before == was.fields.end() ? QStringLiteral("none") : before->second.value;
        const QString current =
            after == now.fields.end() ? QStringLiteral("none") : after->second.value;
        // One arg() call fills all three, so a %2 inside a text is not replaced.
        if (old != current)
            found += QStringLiteral("%1: was %2, now %3")
                         .arg(placeName(place, field.name), old, current);
    }
    return found;
}

} // namespace contentdump
