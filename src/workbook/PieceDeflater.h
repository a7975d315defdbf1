#pragma once
// Deflates the bytes of one zip entry at a time as a raw deflate stream made
// of pieces of kPieceSize bytes, so that the pieces can be compressed on
// several threads at once. Each piece is compressed on its own, primed with
// the 32 KiB before it (matches still reach back across the seam), and ends
// byte-aligned (a sync flush; the last piece ends the stream), so that the
// pieces' outputs simply follow one another. The pieces fall at fixed
// offsets of the entry's bytes: the output depends neither on the number of
// threads nor on how the bytes were handed in. An entry no larger than one
// piece is deflated exactly as a single zlib stream would be; helper threads
// start only once an entry reaches its second full piece.
//
// The first piece is deflated as it is written, on the caller's thread; the
// later ones are gathered and compressed whole. Compressed bytes go to the
// output in order, always on the thread that calls write() and end(); the
// helper threads only compress.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace workbook {

class PieceDeflater {
public:
    static constexpr std::size_t kPieceSize = 1024 * 1024;

    // `output` takes the compressed bytes in order; `failure` is called, and
    // must throw, when zlib fails. `helperThreads` (0 for none) are started
    // only once an entry reaches its second full piece.
    PieceDeflater(int level, int helperThreads, std::function<void(std::string_view)> output,
                  std::function<void()> failure);
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // Whether zlib could be started; nothing else works otherwise.
    bool ready() const;

    // Starts an entry.
    void begin();
    void write(const char* data, std::size_t size);
    // Ends the entry: its last bytes compressed and everything handed to the
    // output.
    void end();

    // The entry's CRC-32 and sizes, complete after end().
    std::uint32_t crc() const { return crc_; }
    std::uint64_t size() const { return size_; }
    std::uint64_t compressedSize() const { return compressedSize_; }

private:
    struct Stream;
    struct Piece;

    void deflateOwn(const char* data, std::size_t size, int flush);
    void submit(bool last);
    void drainDone(std::unique_lock<std::mutex>& lock);
    void runQueued(std::unique_lock<std::mutex>& lock, Piece& piece, Stream& stream);
    Piece* firstQueued() const;
    void startHelpers();
    void help();
    std::unique_ptr<Piece> sparePiece();

    const int level_;
    const int helperCount_;
    const std::function<void(std::string_view)> output_;
    const std::function<void()> failure_;
    std::unique_ptr<Stream> ownStream_;
    // The first piece of an entry is deflated on ownStream_ as it comes in;
    // the rest fill pieces.
    bool streaming_ = false;
    std::size_t streamed_ = 0;
    std::vector<char> tail_; // the first piece's last 32 KiB, the next one's dictionary
    std::unique_ptr<char[]> streamOutput_;
    std::unique_ptr<Piece> filling_;
    std::uint32_t crc_ = 0;
    int fullPieces_ = 0; // of the entry, submitted so far
    std::uint64_t size_ = 0;
    std::uint64_t compressedSize_ = 0;

    std::mutex mutex_;
    std::condition_variable queued_; // a piece waits for a helper, or helpers stop
    std::condition_variable done_;   // a piece is compressed
    std::deque<std::unique_ptr<Piece>> inFlight_; // in the entry's order
    std::vector<std::unique_ptr<Piece>> spare_;
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};

} // namespace workbook
