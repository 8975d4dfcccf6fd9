// The writer's packet queue, past its memory limit.
#include "media/PacketSpool.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace orbalo;

TEST(PacketSpool, PacketsComeBackInOrderFromMemoryAndFile)
{
    testsupport::TempDir dir;
    media::ff::PacketSpool spool(dir.path().string(), 100);
    auto packet = media::ff::makePacket();
    std::string error;
    int pushed = 0, popped = 0;
    auto push = [&] {
        av_packet_unref(packet.get()); // av_new_packet does not free what the packet holds
        ASSERT_EQ(av_new_packet(packet.get(), 60), 0);
        memset(packet->data, pushed, 60);
        packet->pts = packet->dts = pushed;
        ASSERT_TRUE(spool.push(packet.get(), &error)) << error;
        ++pushed;
    };
    auto pop = [&] {
        ASSERT_TRUE(spool.pop(packet.get(), &error)) << error;
        EXPECT_EQ(packet->dts, popped);
        ASSERT_EQ(packet->size, 60);
        EXPECT_EQ(packet->data[0], popped);
        EXPECT_EQ(packet->data[59], popped);
        ++popped;
    };
    // Memory holds one packet; the rest go to the file, mixed with memory as it drains.
    for (int i = 0; i < 5; ++i)
        push();
    for (int i = 0; i < 3; ++i)
        pop();
    for (int i = 0; i < 4; ++i)
        push();
    while (!spool.empty())
        pop();
    EXPECT_EQ(popped, 9);
    // The spool file is unlinked at once: nothing is left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
