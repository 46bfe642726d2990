// libxlsxwriter deflates the parts of a workbook through zlib on the one
// thread that closes the workbook, at zlib's default level, with no setting
// for either. A region's workbook is some 300 MB of XML: about 5 s at that
// level after the last sheet is written, and still about 2 s at the fastest.
// So the collector defines zlib's deflateInit2_, deflate and deflateEnd,
// which the dynamic linker binds before zlib's own for every library of the
// process, and takes over the streams that libxlsxwriter's zip library
// opens: raw deflate at the default level, which nothing else in the
// collector asks for. Their input is cut into blocks deflated side by side
// at the fastest level, each primed with the 32 KiB before it and ended on a
// byte boundary, so that the blocks one after another make one deflate
// stream, the same bytes whatever the threads' timing. Every other stream is
// zlib's own. Compiled into each program that links the collector's library:
// an object of a static library would be left out, nothing calling it by name.

#include <zlib.h>

#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>

namespace {

// zlib's own functions, behind the collector's.
struct Zlib
{
    using Init = int (*)(z_streamp, int, int, int, int, int, const char *, int);
    using Deflate = int (*)(z_streamp, int);
    using End = int (*)(z_streamp);
    Init init = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "deflateInit2_"));
    Deflate deflate = reinterpret_cast<Deflate>(dlsym(RTLD_NEXT, "deflate"));
    End end = reinterpret_cast<End>(dlsym(RTLD_NEXT, "deflateEnd"));
};

const Zlib &zlib()
{
    static const Zlib own;
    return own;
}

constexpr size_t BlockSize = size_t(256) * 1024;
constexpr size_t Window = size_t(32) * 1024; // how far back deflate looks

Bytef *bytes(std::string &text)
{
    return reinterpret_cast<Bytef *>(text.data());
}

// A block's input and output, its memory kept for the blocks after it: taken
// fresh each time, it would be handed back to the system and taken again,
// page by page.
struct Block
{
    std::string dictionary; // the input's last 32 KiB before the block
    std::string input;
    bool last = false;
    std::string output;
    int status = Z_OK;
    size_t handedOut = 0;
    QSemaphore deflated; // released once output and status are set
    bool collected = false;

    bool ready()
    {
        collected = collected || deflated.tryAcquire();
        return collected;
    }
    void wait()
    {
        if (!collected)
            deflated.acquire();
        collected = true;
    }
};

QThreadPool &deflaters()
{
    static QThreadPool pool;
    return pool;
}

// Blocks done with, for the next ones of any stream.
class SpareBlocks
{
public:
    std::unique_ptr<Block> take()
    {
        const QMutexLocker lock(&m_lock);
        if (m_spare.empty())
            return std::make_unique<Block>();
        std::unique_ptr<Block> block = std::move(m_spare.back());
        m_spare.pop_back();
        return block;
    }

    void give(std::unique_ptr<Block> block)
    {
        block->dictionary.clear();
        block->input.clear();
        block->output.clear();
        block->handedOut = 0;
        block->collected = false;
        const QMutexLocker lock(&m_lock);
        // As many as can be in flight: two for each thread.
        if (int(m_spare.size()) < 2 * deflaters().maxThreadCount() + 1)
            m_spare.push_back(std::move(block));
    }

private:
    QMutex m_lock;
    std::vector<std::unique_ptr<Block>> m_spare;
};

SpareBlocks &spareBlocks()
{
    static SpareBlocks spare;
    return spare;
}

// A deflater's stream, made once for each thread and reset for each block,
// its window and tables kept.
class ThreadStream
{
public:
    ~ThreadStream()
    {
        if (m_made)
            zlib().end(&m_z);
    }

    z_stream *reset(int memLevel, int strategy)
    {
        if (m_made && (memLevel != m_memLevel || strategy != m_strategy)) {
            zlib().end(&m_z);
            m_made = false;
        }
        if (m_made)
            return deflateReset(&m_z) == Z_OK ? &m_z : nullptr;
        m_z = z_stream{};
        m_made = zlib().init(&m_z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, memLevel, strategy,
                             ZLIB_VERSION, int(sizeof m_z))
                 == Z_OK;
        m_memLevel = memLevel;
        m_strategy = strategy;
        return m_made ? &m_z : nullptr;
    }

private:
    z_stream m_z{};
    bool m_made = false;
    int m_memLevel = 0;
    int m_strategy = 0;
};

// One block alone: primed, then flushed to a byte boundary (an empty stored
// block) or, the last, ended as the stream's end.
void deflateBlock(Block &block, int memLevel, int strategy)
{
    thread_local ThreadStream own;
    z_stream *z = own.reset(memLevel, strategy);
    if (!z) {
        block.status = Z_MEM_ERROR;
        return;
    }
    int status = Z_OK;
    if (!block.dictionary.empty())
        status = deflateSetDictionary(z, bytes(block.dictionary), uInt(block.dictionary.size()));
    if (status == Z_OK) {
        const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
        z->next_in = bytes(block.input);
        z->avail_in = uInt(block.input.size());
        block.output.resize(deflateBound(z, uLong(block.input.size())) + 64);
        size_t produced = 0;
        do { // deflateBound holds for Z_FINISH only: more room while it runs out
            if (produced == block.output.size())
                block.output.resize(2 * block.output.size());
            z->next_out = bytes(block.output) + produced;
            z->avail_out = uInt(block.output.size() - produced);
            status = zlib().deflate(z, flush);
            produced = block.output.size() - z->avail_out;
        } while (status >= Z_OK && status != Z_STREAM_END && z->avail_out == 0);
        block.output.resize(produced);
        // A flush that had nothing left to do reports Z_BUF_ERROR.
        const bool done =
            block.last ? status == Z_STREAM_END : (status == Z_OK || status == Z_BUF_ERROR);
        status = done ? Z_OK : (status < 0 ? status : Z_STREAM_ERROR);
    }
    block.status = status;
}

class ParallelStream
{
public:
    ParallelStream(int memLevel, int strategy) : m_memLevel(memLevel), m_strategy(strategy) {}

    ~ParallelStream()
    {
        spareBlocks().give(std::move(m_gathering));
        for (std::unique_ptr<Block> &block : m_blocks) {
            block->wait(); // its thread writes into it
            spareBlocks().give(std::move(block));
        }
    }

    bool finished() const { return m_finishing && m_blocks.empty(); }

    // As zlib's deflate, for Z_NO_FLUSH and Z_FINISH, the two that the zip
    // library uses.
    int deflate(z_streamp stream, int flush)
    {
        if (flush != Z_NO_FLUSH && flush != Z_FINISH)
            return Z_STREAM_ERROR;
        if (m_finishing && stream->avail_in > 0)
            return Z_STREAM_ERROR;
        for (;;) {
            if (const int status = handOut(stream); status != Z_OK)
                return status;
            if (stream->avail_in == 0)
                break;
            if (int(m_blocks.size()) >= 2 * deflaters().maxThreadCount()) {
                if (stream->avail_out == 0)
                    return Z_OK; // called again with room, to take the rest
                m_blocks.front()->wait();
                continue;
            }
            std::string &input = m_gathering->input;
            const size_t taken = std::min<size_t>(stream->avail_in, BlockSize - input.size());
            input.append(reinterpret_cast<const char *>(stream->next_in), taken);
            stream->next_in += taken;
            stream->avail_in -= uInt(taken);
            stream->total_in += uLong(taken);
            if (input.size() == BlockSize)
                start(false);
        }
        if (flush == Z_NO_FLUSH)
            return Z_OK;
        if (!m_finishing) {
            start(true);
            m_finishing = true;
        }
        while (!m_blocks.empty()) {
            if (stream->avail_out == 0)
                return Z_OK;
            m_blocks.front()->wait();
            if (const int status = handOut(stream); status != Z_OK)
                return status;
        }
        return Z_STREAM_END;
    }

private:
    void start(bool last)
    {
        Block *block = m_gathering.get();
        block->last = last;
        m_blocks.push_back(std::move(m_gathering));
        m_gathering = spareBlocks().take();
        const size_t kept = std::min(block->input.size(), Window);
        m_gathering->dictionary.assign(block->input, block->input.size() - kept, kept);
        deflaters().start([block, memLevel = m_memLevel, strategy = m_strategy] {
            deflateBlock(*block, memLevel, strategy);
            block->deflated.release();
        });
    }

    // The output of the blocks deflated so far, in order, as far as it fits.
    int handOut(z_streamp stream)
    {
        while (!m_blocks.empty() && m_blocks.front()->ready()) {
            Block &block = *m_blocks.front();
            if (block.status != Z_OK)
                return block.status;
            const size_t size =
                std::min<size_t>(stream->avail_out, block.output.size() - block.handedOut);
            std::memcpy(stream->next_out, block.output.data() + block.handedOut, size);
            block.handedOut += size;
            stream->next_out += size;
            stream->avail_out -= uInt(size);
            stream->total_out += uLong(size);
            if (block.handedOut < block.output.size())
                break;
            spareBlocks().give(std::move(m_blocks.front()));
            m_blocks.pop_front();
        }
        return Z_OK;
    }

    const int m_memLevel;
    const int m_strategy;
    std::unique_ptr<Block> m_gathering = spareBlocks().take(); // its input not yet all here
    std::deque<std::unique_ptr<Block>> m_blocks; // started, their output not all handed out
    bool m_finishing = false;
};

// The streams taken over, by the state they stand in for zlib's.
QMutex streamsLock;
std::set<const internal_state *> streams;

ParallelStream *takenOver(z_streamp stream)
{
    const QMutexLocker lock(&streamsLock);
    return stream && streams.count(stream->state) != 0
               ? reinterpret_cast<ParallelStream *>(stream->state)
               : nullptr;
}

} // namespace

extern "C" int deflateInit2_(z_streamp stream, int level, int method, int windowBits, int memLevel,
                             int strategy, const char *version, int streamSize)
{
    if (!zlib().init || !zlib().deflate || !zlib().end)
        return Z_VERSION_ERROR;
    if (stream == Z_NULL || level != Z_DEFAULT_COMPRESSION || method != Z_DEFLATED
        || windowBits != -MAX_WBITS || !version || version[0] != ZLIB_VERSION[0]
        || streamSize != int(sizeof(z_stream)))
        return zlib().init(stream, level, method, windowBits, memLevel, strategy, version,
                           streamSize);
    auto *parallel = new ParallelStream(memLevel, strategy);
    stream->state = reinterpret_cast<internal_state *>(parallel);
    stream->msg = Z_NULL;
    stream->total_in = stream->total_out = 0;
    const QMutexLocker lock(&streamsLock);
    streams.insert(stream->state);
    return Z_OK;
}

extern "C" int deflate(z_streamp stream, int flush)
{
    if (ParallelStream *parallel = takenOver(stream))
        return parallel->deflate(stream, flush);
    return zlib().deflate(stream, flush);
}

extern "C" int deflateEnd(z_streamp stream)
{
    ParallelStream *parallel = takenOver(stream);
    if (!parallel)
        return zlib().end(stream);
    {
        const QMutexLocker lock(&streamsLock);
        streams.erase(stream->state);
    }
    const bool finished = parallel->finished();
    delete parallel;
    stream->state = Z_NULL;
    return finished ? Z_OK : Z_DATA_ERROR;
}
