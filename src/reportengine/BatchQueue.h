#pragma once
// A short queue from one producing thread to one consuming thread that hands
// items over in small batches: a side that runs out waits, and is woken
// once a batch is ready (or half the queue is free again) instead of once
// per item. Waking a thread is dear (on a virtual machine most of all), and
// a page is quick to make.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace reportengine {

template <typename T>
class BatchQueue {
public:
    // batch <= capacity: the consumer is woken when batch items wait, the
    // producer when no more than half of capacity do.
    BatchQueue(size_t batch, size_t capacity) : batch_(batch), capacity_(capacity) {}

    // Producer: queues an item, waiting while the queue is full. False when
    // the queue was cancelled (the item is dropped).
    bool push(T item)
    {
        std::unique_lock lock(mutex_);
        if (queue_.size() >= capacity_ && !cancelled_) {
            producerWaiting_ = true;
            room_.wait(lock, [this] { return queue_.size() <= capacity_ / 2 || cancelled_; });
            producerWaiting_ = false;
        }
        if (cancelled_)
            return false;
        queue_.push_back(std::move(item));
        const bool wake = consumerWaiting_ && queue_.size() >= batch_;
        lock.unlock();
        if (wake)
            items_.notify_one();
        return true;
    }

    // Producer: no more items; the consumer takes what waits, then gets none.
    void close()
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        items_.notify_one();
    }

    // Either side: stop now; what waits is dropped and both sides return.
    void cancel()
    {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            queue_.clear();
        }
        items_.notify_one();
        room_.notify_one();
    }

    // Consumer: the next item, waiting for a batch when none waits. None
    // once the queue is closed and empty, or cancelled.
    std::optional<T> pop()
    {
        std::unique_lock lock(mutex_);
        if (queue_.empty() && !closed_ && !cancelled_) {
            consumerWaiting_ = true;
            items_.wait(lock, [this] { return queue_.size() >= batch_ || closed_ || cancelled_; });
            consumerWaiting_ = false;
        }
        if (cancelled_ || queue_.empty())
            return std::nullopt;
        std::optional<T> item(std::move(queue_.front()));
        queue_.pop_front();
        const bool wake = producerWaiting_ && queue_.size() <= capacity_ / 2;
        lock.unlock();
        if (wake)
            room_.notify_one();
        return item;
    }

    bool cancelled() const
    {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }

private:
    const size_t batch_;
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable items_; // the consumer waits here
    std::condition_variable room_;  // the producer waits here
    std::deque<T> queue_;
    bool consumerWaiting_ = false;
    bool producerWaiting_ = false;
    bool closed_ = false;
    bool cancelled_ = false;
};

} // namespace reportengine
