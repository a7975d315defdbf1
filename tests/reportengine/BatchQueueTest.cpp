// The queue between the page drawing and the page writing threads: every
// item arrives once and in order however the two sides interleave, a closed
// queue hands over what waits (fewer items than a batch too), and a
// cancelled one releases a producer blocked on a full queue.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "BatchQueue.h"

using reportengine::BatchQueue;

TEST(BatchQueue, EveryItemArrivesOnceAndInOrder)
{
    struct Case {
        size_t batch, capacity;
        int items;
    };
    for (const Case& c : {Case{1, 1, 500}, Case{4, 8, 5003}, Case{4, 8, 3}, Case{8, 8, 20000}}) {
        SCOPED_TRACE(testing::Message() << c.batch << "/" << c.capacity << ", " << c.items << " items");
        BatchQueue<int> queue(c.batch, c.capacity);
        std::vector<int> received;
        std::thread consumer([&] {
            while (std::optional<int> item = queue.pop())
                received.push_back(*item);
        });
        for (int i = 0; i < c.items; ++i)
            ASSERT_TRUE(queue.push(i));
        queue.close();
        consumer.join();
        ASSERT_EQ(received.size(), static_cast<size_t>(c.items));
        for (int i = 0; i < c.items; ++i)
            ASSERT_EQ(received[static_cast<size_t>(i)], i);
    }
}

TEST(BatchQueue, CancellingReleasesABlockedProducerAndDropsWhatWaits)
{
    BatchQueue<int> queue(2, 2);
    ASSERT_TRUE(queue.push(1));
    ASSERT_TRUE(queue.push(2));
    bool accepted = true;
    std::thread producer([&] { accepted = queue.push(3); }); // full: waits
    queue.cancel();
    producer.join();
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(queue.pop().has_value());
    EXPECT_FALSE(queue.push(4));
    EXPECT_TRUE(queue.cancelled());
}
