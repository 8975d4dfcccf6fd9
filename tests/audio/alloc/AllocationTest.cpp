// The speed-control engine and the FFT allocate nothing once set up: every
// operator new of the process is counted while they run.
#include "audio/RealFFT.h"
#include "audio/StretchEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

using namespace orbalo;

namespace {
// Atomic because any thread of the process may allocate. The tests compare readings taken before
// and after a loop, not the total.
std::atomic<long> allocations{0};
}

// Every form of operator new is replaced, so that each allocation is counted
// and each deallocation matches its allocation.
namespace {
// Gets the memory for the operators below and counts the request even if it fails. It uses malloc
// and aligned_alloc, since calling operator new here would recurse. An alignment of 0 stands for
// the default.
void* counted(std::size_t size, std::size_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A request for 0 bytes must still yield a non-null pointer, which malloc(0) does not promise.
    const std::size_t bytes = size ? size : 1;
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(bytes);
    }
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 become 128.
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}
// The plain forms of operator new must throw rather than return null; the nothrow forms skip this
// step and pass the null on.
void* orThrow(void* p)
{
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    return orThrow(counted(size, 0));
}
void* operator new[](std::size_t size)
{
    return orThrow(counted(size, 0));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return orThrow(counted(size, static_cast<std::size_t>(a)));
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return orThrow(counted(size, static_cast<std::size_t>(a)));
}
// free releases memory from malloc and from aligned_alloc alike, so the delete forms can share
// this body.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

TEST(AllocationTest, EngineConvertsWithoutAllocating)
{
    for (float speed : {0.125f, 0.5f, 1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(speed);
        StretchHandle h = stretchGetHandle();
        ASSERT_EQ(stretchInitialize(h, 512, 2, kStretchFormatInt16, 48000.0f), 0);
        std::vector<std::int16_t> in(1024), out(2 * 1026);
        for (std::size_t i = 0; i < in.size(); ++i) {
            in[i] = static_cast<std::int16_t>(9000 * std::sin(i * 0.013));
        }
        long frames = 0;
        // Counting starts after the set-up, which may allocate. Whatever is added to the loop must
        // not use operator new itself.
        const long before = allocations.load();
        for (int call = 0; call < 400; ++call) {
            // Input is offered when the status is 0; otherwise the call passes 0 frames and the
            // engine works on what it holds.
            const bool feed = stretchGetInputBufferStatus(h) == 0;
            int produced = 0;
            // The speed changes to 1 after 200 calls, so a switch in mid-stream is covered too.
            ASSERT_EQ(stretchConvert(h, in.data(), feed ? 512 : 0, out.data(), &produced, call < 200 ? speed : 1.0f),
                      0);
            frames += produced;
        }
        EXPECT_EQ(allocations.load() - before, 0);
        // Without any output, the zero count above would prove little.
        EXPECT_GT(frames, 0);
        stretchFinalize(h);
    }
}

TEST(AllocationTest, TransformsAllocateNothing)
{
    auto table = std::make_unique<FftSseTable>();
    ASSERT_EQ(r_fft_rdx2_make_tbl_sse(512, 9, 2, table.get()), 0);
    // The transforms work on 512 = 2^9 points; the power spectrum has 512 / 2 + 1 = 257 entries.
    std::vector<float> c(256), s(256), x(512, 0.25f), power(257), re(256), im(256), work(512);
    fft_make_tbl(c.data(), s.data(), 512, 2, 0);
    const long before = allocations.load();
    // The results are not compared, as the allocation count is all that matters here.
    for (int i = 0; i < 10; ++i) {
        r_fft_rdx2_core_sse(x.data(), 0, 512, 9, table.get());
        r_ifft_rdx2_core_sse(x.data(), 1, 512, 9, table.get());
        r_fft_rdx2_core(x.data(), c.data(), s.data(), 0, 512, 9);
        calc_powspec(x.data(), power.data(), 512);
        r_ifft_rdx2_core(x.data(), c.data(), s.data(), 1, 512, 9);
        fft_sse(re.data(), im.data(), work.data(), table.get());
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

} // namespace
