// The workbook's deflate streams, cut into blocks deflated side by side:
// driven through zlib's own interface as libxlsxwriter's zip library drives
// it, in pieces of input and of output room, and read back by zlib's inflate.

#include <QByteArray>
#include <QTest>

#include <zlib.h>

#include <algorithm>

namespace {

constexpr qsizetype Block = qsizetype(256) * 1024;

// Rows of a sheet's XML: repeats near and far, so that a block primed with
// the wrong bytes before it reads back wrong.
QByteArray sheetXml(qsizetype size)
{
    QByteArray xml;
    xml.reserve(size + 128);
    quint32 state = 12345;
    for (int row = 1; xml.size() < size; ++row) {
        state = state * 1103515245u + 12345u;
        xml += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row)
               + "\" t=\"s\"><v>" + QByteArray::number(state % 977) + "</v></c></row>";
    }
    xml.truncate(size);
    return xml;
}

// Deflated as the zip library does: raw deflate at the default level, the
// input handed over in pieces, the output taken whenever its room is full.
QByteArray deflated(const QByteArray &input, qsizetype piece, qsizetype room)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return "deflateInit2 failed";
    QByteArray output, buffer(room, '\0');
    uLong totalOut = 0;
    const auto takeOutput = [&] {
        output.append(buffer.constData(), room - qsizetype(stream.avail_out));
        stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
        stream.avail_out = uInt(room);
    };
    stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
    stream.avail_out = uInt(room);
    for (qsizetype at = 0; at < input.size(); at += piece) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData() + at));
        stream.avail_in = uInt(std::min(piece, input.size() - at));
        while (stream.avail_in > 0) {
            if (stream.avail_out == 0)
                takeOutput();
            const uLong before = stream.total_out;
            if (deflate(&stream, Z_NO_FLUSH) != Z_OK)
                return "deflate failed";
            totalOut += stream.total_out - before;
        }
    }
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_out == 0)
            takeOutput();
        const uLong before = stream.total_out;
        status = deflate(&stream, Z_FINISH);
        totalOut += stream.total_out - before;
    }
    takeOutput();
    if (status != Z_STREAM_END)
        return "Z_FINISH ended with " + QByteArray::number(status);
    if (stream.total_in != uLong(input.size()) || totalOut != uLong(output.size()))
        return "totals wrong";
    if (deflateEnd(&stream) != Z_OK)
        return "deflateEnd failed";
    return output;
}

QByteArray inflated(const QByteArray &compressed, qsizetype expected)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return "inflateInit2 failed";
    QByteArray output(expected + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    const int status = inflate(&stream, Z_FINISH);
    output.truncate(qsizetype(stream.total_out));
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? output : QByteArray("inflate stopped with ") + QByteArray::number(status);
}

} // namespace

class CollectDeflate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBack_data();
    void readsBack();
    void streamEndedEarly();
    void otherStreamsAreZlibs();
};

void CollectDeflate::readsBack_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("piece");
    QTest::addColumn<qsizetype>("room");
    // The zip library hands over 16 KiB at a time into 64 KiB of room.
    QTest::newRow("empty part") << qsizetype(0) << qsizetype(16384) << qsizetype(65536);
    QTest::newRow("short of a block") << Block - 1 << qsizetype(16384) << qsizetype(65536);
    QTest::newRow("one block exactly") << Block << qsizetype(16384) << qsizetype(65536);
    QTest::newRow("blocks in odd pieces")
        << 3 * Block + 12345 << qsizetype(7777) << qsizetype(65536);
    QTest::newRow("little room for the output")
        << 2 * Block + 1 << qsizetype(16384) << qsizetype(100);
    // More blocks than wait for the threads at once, handed over in large pieces.
    QTest::newRow("a large sheet") << 48 * Block + 3 << 4 * Block << qsizetype(65536);
}

void CollectDeflate::readsBack()
{
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, piece);
    QFETCH(qsizetype, room);
    const QByteArray xml = sheetXml(size);
    const QByteArray compressed = deflated(xml, piece, room);
    QVERIFY2(compressed.size() < xml.size() / 3 + 64, compressed.left(40).constData());
    QCOMPARE(inflated(compressed, size), xml);
    // The same bytes however the input came and the threads ran.
    QCOMPARE(deflated(xml, std::max<qsizetype>(size, 1), 4 * size + 64), compressed);
}

void CollectDeflate::streamEndedEarly()
{
    // As zlib's: a stream freed before its end is told so.
    z_stream stream{};
    QCOMPARE(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                          Z_DEFAULT_STRATEGY),
             Z_OK);
    QByteArray xml = sheetXml(3 * Block);
    QByteArray room(1024, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(xml.data());
    stream.avail_in = uInt(xml.size());
    stream.next_out = reinterpret_cast<Bytef *>(room.data());
    stream.avail_out = uInt(room.size());
    QCOMPARE(deflate(&stream, Z_NO_FLUSH), Z_OK);
    QCOMPARE(deflateEnd(&stream), Z_DATA_ERROR);
}

void CollectDeflate::otherStreamsAreZlibs()
{
    // A zlib stream, not a zip's raw one: zlib's own, its header and check included.
    const QByteArray xml = sheetXml(3 * Block);
    z_stream stream{};
    QCOMPARE(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, 8,
                          Z_DEFAULT_STRATEGY),
             Z_OK);
    QByteArray compressed(int(deflateBound(&stream, uLong(xml.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(xml.constData()));
    stream.avail_in = uInt(xml.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    QCOMPARE(deflate(&stream, Z_FINISH), Z_STREAM_END);
    compressed.truncate(qsizetype(stream.total_out));
    QCOMPARE(deflateEnd(&stream), Z_OK);
    QByteArray back(xml.size(), '\0');
    uLongf backSize = uLongf(back.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef *>(back.data()), &backSize,
                        reinterpret_cast<const Bytef *>(compressed.constData()),
                        uLong(compressed.size())),
             Z_OK);
    QCOMPARE(back, xml);
}

QTEST_GUILESS_MAIN(CollectDeflate)
#include "tst_collect_deflate.moc"
