// The DOS run-time's heap, natively over an arena of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/dos/runtime_test.h"

namespace rt = dos_runtime_test;

namespace {

class DosRuntimeHeap : public ::testing::Test {
protected:
    void SetUp() override { rt::dos_heap_init(arena_, sizeof arena_); }
    bool inside(const void* p, size_t n) const
    {
        auto* b = static_cast<const uint8_t*>(p);
        return b >= arena_ && b + n <= arena_ + sizeof arena_;
    }
    alignas(16) uint8_t arena_[1024];
};

TEST_F(DosRuntimeHeap, BlocksAreApartAlignedAndWritable)
{
    std::vector<uint8_t*> blocks;
    for (size_t n : {1u, 7u, 8u, 9u, 100u, 3u}) {
        auto* p = static_cast<uint8_t*>(rt::malloc(n));
        ASSERT_NE(p, nullptr) << n;
        EXPECT_TRUE(inside(p, n));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % sizeof(size_t), 0u);
        std::memset(p, int(n), n);
        blocks.push_back(p);
    }
    // Each still holds what was written in it: none overlaps another.
    size_t sizes[] = {1, 7, 8, 9, 100, 3};
    for (size_t i = 0; i < blocks.size(); i++)
        for (size_t j = 0; j < sizes[i]; j++)
            ASSERT_EQ(blocks[i][j], uint8_t(sizes[i])) << "block " << i;
}

TEST_F(DosRuntimeHeap, FreedBlocksAreReusedAndNeighboursJoined)
{
    void* a = rt::malloc(40);
    void* b = rt::malloc(40);
    void* c = rt::malloc(40);
    ASSERT_TRUE(a && b && c);
    rt::free(b);
    EXPECT_EQ(rt::malloc(40), b);  // first fit: the hole is taken again
    rt::free(a);
    rt::free(b);
    // a and b free side by side make one block for what neither holds alone.
    EXPECT_EQ(rt::malloc(80), a);
    rt::free(nullptr);  // nothing
}

TEST_F(DosRuntimeHeap, RunsOutWithoutOverrunning)
{
    EXPECT_EQ(rt::malloc(sizeof arena_), nullptr);  // no room for the block's word
    EXPECT_EQ(rt::malloc(SIZE_MAX), nullptr);       // no wrap-around of the size
    EXPECT_EQ(rt::malloc(SIZE_MAX - 2), nullptr);
    std::vector<void*> all;
    while (void* p = rt::malloc(50)) {
        ASSERT_TRUE(inside(p, 50));
        all.push_back(p);
    }
    EXPECT_GT(all.size(), 10u);
    EXPECT_LE(rt::dos_heap_peak(), rt::dos_heap_size());
    for (void* p : all)
        rt::free(p);
    // All of it back: one block as large as the arena less its word.
    EXPECT_NE(rt::malloc(sizeof arena_ - 2 * sizeof(size_t)), nullptr);
}

TEST_F(DosRuntimeHeap, PeakIsTheMostInUseAtOnce)
{
    EXPECT_EQ(rt::dos_heap_size(), sizeof arena_);
    EXPECT_EQ(rt::dos_heap_peak(), 0u);
    void* a = rt::malloc(100);
    void* b = rt::malloc(100);
    size_t two = rt::dos_heap_peak();
    EXPECT_GE(two, 200u + 2 * sizeof(size_t));
    rt::free(a);
    rt::free(b);
    void* c = rt::malloc(10);
    EXPECT_EQ(rt::dos_heap_peak(), two);  // the peak stays
    rt::free(c);
}

TEST(DosRuntimeHeapSize, AnArenaIsCutToWholeWords)
{
    alignas(16) uint8_t odd[103];
    rt::dos_heap_init(odd, sizeof odd);
    EXPECT_EQ(rt::dos_heap_size() % sizeof(size_t), 0u);
    EXPECT_LE(rt::dos_heap_size(), sizeof odd);
    EXPECT_GT(rt::dos_heap_size() + sizeof(size_t), sizeof odd);
}

}  // namespace
