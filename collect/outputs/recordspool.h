#pragma once

// Records of a run kept in a temporary file, in the order they came, for an
// output that writes them only at the end. The file is made with the first
// record; memory holds only their count.

#include <QDataStream>
#include <QTemporaryFile>

namespace collect {

class RecordSpool
{
public:
    // write(QDataStream &) puts one record; false when the file cannot be
    // made or written, error() says why.
    template<typename Write>
    bool add(Write write)
    {
        if (!m_file.isOpen() && !open())
            return false;
        write(m_stream);
        ++m_count;
        return m_stream.status() == QDataStream::Ok;
    }

    // read(QDataStream &) takes the records back one by one, in order; false
    // when the file cannot be read back, and what was read of a record then
    // is not to be trusted (the output that failed is dropped whole).
    template<typename Read>
    bool read(Read read)
    {
        if (m_count == 0)
            return true;
        if (!m_file.flush() || !m_file.seek(0))
            return false;
        QDataStream in(&m_file);
        for (qint64 n = 0; n < m_count && in.status() == QDataStream::Ok; ++n)
            read(in);
        m_readFailed = in.status() != QDataStream::Ok;
        return !m_readFailed;
    }

    qint64 count() const { return m_count; }
    QString error() const;

private:
    bool open();

    QTemporaryFile m_file;
    QDataStream m_stream;
    qint64 m_count = 0;
    bool m_readFailed = false; // written whole, but not read back so
};

} // namespace collect
