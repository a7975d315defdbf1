#include "PieceDeflater.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <zlib.h>

namespace workbook {

namespace {

// How far back deflate's matches reach: what each piece is primed with.
constexpr std::size_t kWindowSize = std::size_t{1} << MAX_WBITS;
// The least room an output buffer starts with.
constexpr std::size_t kOutputGrowth = 64 * 1024;
// The output buffer of the first piece, deflated as it is written.
constexpr std::size_t kStreamOutputSize = 256 * 1024;

} // namespace

// zlib's raw deflate stream, ended on every path.
struct PieceDeflater::Stream {
    z_stream z{};
    bool ready = false;

    explicit Stream(int level) { ready = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Stream()
    {
        if (ready)
            deflateEnd(&z);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
};

struct PieceDeflater::Piece {
    enum class State { Filling, Queued, Running, Done };

    std::vector<char> input;
    std::vector<char> dictionary; // the entry's bytes just before the input
    bool last = false;
    State state = State::Filling;
    // Set by compress():
    bool ok = false;
    std::uint32_t crc = 0;
    std::unique_ptr<char[]> output; // kept for the next use of the piece
    std::size_t outputCapacity = 0;
    std::size_t outputSize = 0;

    // Compresses the input, the whole piece on one stream. The calls are
    // those a single zlib stream gets when its bytes are written at once
    // and then ended, so that a one-piece entry comes out the same.
    void compress(Stream& stream)
    {
        ok = stream.ready && compressWith(stream.z);
    }

private:
    bool compressWith(z_stream& z)
    {
        if (deflateReset(&z) != Z_OK)
            return false;
        if (!dictionary.empty()
            && deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                                    static_cast<uInt>(dictionary.size()))
                   != Z_OK)
            return false;
        crc = static_cast<std::uint32_t>(
            crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(input.data()), input.size()));
        // Text shrinks to a fraction: the buffer starts at a quarter of the
        // input and grows when the bytes do not shrink as much.
        growOutput(input.size() / 4 + kOutputGrowth, 0);
        z.next_in = reinterpret_cast<Bytef*>(input.data());
        z.avail_in = static_cast<uInt>(input.size());
        z.next_out = reinterpret_cast<Bytef*>(output.get());
        z.avail_out = static_cast<uInt>(outputCapacity);
        const auto run = [&](int flush) {
            for (;;) {
                const int result = deflate(&z, flush);
                if (result == Z_STREAM_ERROR)
                    return false;
                if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out != 0)
                    return true;
                const std::size_t used = outputCapacity - z.avail_out;
                growOutput(2 * outputCapacity, used);
                z.next_out = reinterpret_cast<Bytef*>(output.get() + used);
                z.avail_out = static_cast<uInt>(outputCapacity - used);
            }
        };
        if (!input.empty() && !run(Z_NO_FLUSH))
            return false;
        if (!run(last ? Z_FINISH : Z_SYNC_FLUSH))
            return false;
        outputSize = outputCapacity - z.avail_out;
        return true;
    }

    // At least `capacity` bytes of output, the first `kept` of them kept.
    void growOutput(std::size_t capacity, std::size_t kept)
    {
        if (capacity <= outputCapacity)
            return;
        auto larger = std::make_unique_for_overwrite<char[]>(capacity);
        if (kept > 0)
            std::memcpy(larger.get(), output.get(), kept);
        output = std::move(larger);
        outputCapacity = capacity;
    }
};

PieceDeflater::PieceDeflater(int level, int helperThreads, std::function<void(std::string_view)> output,
                             std::function<void()> failure)
    : level_(level), helperCount_(std::max(0, helperThreads)), output_(std::move(output)),
      failure_(std::move(failure)), ownStream_(std::make_unique<Stream>(level))
{
}

bool PieceDeflater::ready() const
{
    return ownStream_->ready;
}

PieceDeflater::~PieceDeflater()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
}

std::unique_ptr<PieceDeflater::Piece> PieceDeflater::sparePiece()
{
    std::unique_ptr<Piece> piece;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!spare_.empty()) {
            piece = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    if (!piece) {
        piece = std::make_unique<Piece>();
        piece->input.reserve(kPieceSize);
    }
    piece->input.clear();
    piece->dictionary.clear();
    piece->last = false;
    piece->state = Piece::State::Filling;
    return piece;
}

void PieceDeflater::begin()
{
    filling_.reset();
    tail_.clear();
    streamed_ = 0;
    streaming_ = true;
    crc_ = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    fullPieces_ = 0;
    size_ = 0;
    compressedSize_ = 0;
    if (deflateReset(&ownStream_->z) != Z_OK)
        failure_();
}

void PieceDeflater::write(const char* data, std::size_t size)
{
    if (streaming_ && size > 0) {
        // The first piece goes straight through the caller's stream: no
        // copy, and a small entry is compressed as before pieces existed.
        const std::size_t taken = std::min(size, kPieceSize - streamed_);
        const std::size_t tailStart = kPieceSize - kWindowSize;
        if (streamed_ + taken > tailStart) {
            const std::size_t skipped = streamed_ < tailStart ? tailStart - streamed_ : 0;
            tail_.insert(tail_.end(), data + skipped, data + taken);
        }
        deflateOwn(data, taken, Z_NO_FLUSH);
        streamed_ += taken;
        data += taken;
        size -= taken;
        if (streamed_ == kPieceSize) {
            deflateOwn(nullptr, 0, Z_SYNC_FLUSH);
            ++fullPieces_;
            streaming_ = false;
            filling_ = sparePiece();
            filling_->dictionary.swap(tail_);
        }
    }
    while (size > 0) {
        std::vector<char>& input = filling_->input;
        const std::size_t taken = std::min(size, kPieceSize - input.size());
        input.insert(input.end(), data, data + taken);
        data += taken;
        size -= taken;
        if (input.size() == kPieceSize)
            submit(false);
    }
}

void PieceDeflater::end()
{
    if (streaming_) {
        deflateOwn(nullptr, 0, Z_FINISH);
        streaming_ = false;
        return;
    }
    submit(true);
    filling_.reset();
}

// Deflates bytes of the first piece on the caller's stream, handing what
// comes out to the output at once.
void PieceDeflater::deflateOwn(const char* data, std::size_t size, int flush)
{
    if (size == 0 && flush == Z_NO_FLUSH)
        return;
    z_stream& z = ownStream_->z;
    if (size > 0) // a null buffer would reset the CRC
        crc_ = static_cast<std::uint32_t>(crc32_z(crc_, reinterpret_cast<const Bytef*>(data), size));
    size_ += size;
    if (!streamOutput_)
        streamOutput_ = std::make_unique_for_overwrite<char[]>(kStreamOutputSize);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(streamOutput_.get());
        z.avail_out = static_cast<uInt>(kStreamOutputSize);
        result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR)
            failure_();
        const std::size_t produced = kStreamOutputSize - z.avail_out;
        if (produced > 0) {
            output_(std::string_view(streamOutput_.get(), produced));
            compressedSize_ += produced;
        }
    } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
}

void PieceDeflater::submit(bool last)
{
    std::unique_ptr<Piece> next;
    if (!last) {
        next = sparePiece();
        const std::vector<char>& input = filling_->input;
        next->dictionary.assign(input.end() - static_cast<std::ptrdiff_t>(std::min(kWindowSize, input.size())),
                                input.end());
    }
    filling_->last = last;
    std::unique_lock<std::mutex> lock(mutex_);
    // Helpers only once an entry reaches its second full piece: on a smaller
    // one, starting a thread costs more than it saves.
    if (!last && fullPieces_ > 0 && helpers_.empty() && helperCount_ > 0)
        startHelpers();
    if (!last)
        ++fullPieces_;
    filling_->state = Piece::State::Queued;
    inFlight_.push_back(std::move(filling_));
    filling_ = std::move(next);
    if (!helpers_.empty())
        queued_.notify_one();
    // Goes back to the caller's work while the helpers have pieces enough;
    // helps them otherwise, and at the end of the entry.
    const std::size_t room = last || helpers_.empty() ? 0 : 2 * helpers_.size() + 1;
    drainDone(lock);
    while (inFlight_.size() > room) {
        if (Piece* queued = firstQueued())
            runQueued(lock, *queued, *ownStream_);
        else
            done_.wait(lock);
        drainDone(lock);
    }
}

// Hands the compressed pieces at the front, in order, to the output.
void PieceDeflater::drainDone(std::unique_lock<std::mutex>& lock)
{
    while (!inFlight_.empty() && inFlight_.front()->state == Piece::State::Done) {
        std::unique_ptr<Piece> piece = std::move(inFlight_.front());
        inFlight_.pop_front();
        lock.unlock();
        if (!piece->ok)
            failure_();
        crc_ = static_cast<std::uint32_t>(
            crc32_combine(crc_, piece->crc, static_cast<z_off_t>(piece->input.size())));
        size_ += piece->input.size();
        output_(std::string_view(piece->output.get(), piece->outputSize));
        compressedSize_ += piece->outputSize;
        lock.lock();
        spare_.push_back(std::move(piece));
    }
}

PieceDeflater::Piece* PieceDeflater::firstQueued() const
{
    for (const std::unique_ptr<Piece>& piece : inFlight_)
        if (piece->state == Piece::State::Queued)
            return piece.get();
    return nullptr;
}

void PieceDeflater::runQueued(std::unique_lock<std::mutex>& lock, Piece& piece, Stream& stream)
{
    piece.state = Piece::State::Running;
    lock.unlock();
    piece.compress(stream);
    lock.lock();
    piece.state = Piece::State::Done;
    done_.notify_all();
}

void PieceDeflater::startHelpers()
{
    for (int i = 0; i < helperCount_; ++i) {
        try {
            helpers_.emplace_back(&PieceDeflater::help, this);
        } catch (const std::system_error&) {
            break; // fewer helpers, or none: the caller's thread compresses the rest
        }
    }
}

void PieceDeflater::help()
{
    Stream stream(level_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || firstQueued() != nullptr; });
        if (stopping_)
            return;
        runQueued(lock, *firstQueued(), stream);
    }
}

} // namespace workbook
