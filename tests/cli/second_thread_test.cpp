// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline/second_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using gdx::cli::SecondThread;

TEST(SecondThread, RunsEachTaskOnOneOtherThreadWhileTheCallerWorks)
{
    SecondThread second;
    std::vector<std::thread::id> ran;
    std::vector<int> results(50, 0);
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(second.Post([&, i] {
            results[i] = i * i;
            ran.push_back(std::this_thread::get_id());
        }));
        second.Wait();
    }
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(results[i], i * i);
    ASSERT_EQ(ran.size(), 50u);
    for (const std::thread::id id : ran) {
        EXPECT_EQ(id, ran.front());  // the same thread kept for every task
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(SecondThread, WhatATaskThrowsIsThrownToTheCallerOnce)
{
    SecondThread second;
    ASSERT_TRUE(second.Post([] { throw std::runtime_error("task failed"); }));
    EXPECT_THROW(second.Wait(), std::runtime_error);
    // The thread lives on for the next task, and the failure is not thrown again.
    int value = 0;
    ASSERT_TRUE(second.Post([&] { value = 7; }));
    EXPECT_NO_THROW(second.Wait());
    EXPECT_EQ(value, 7);
}

TEST(SecondThread, DrainAndTheEndWaitForATaskHandedOver)
{
    int drained = 0;
    {
        SecondThread second;
        ASSERT_TRUE(second.Post([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            drained = 1;
            throw std::runtime_error("ignored by Drain");
        }));
        second.Drain();
        EXPECT_EQ(drained, 1);
        EXPECT_NO_THROW(second.Wait());  // nothing left to wait for
    }
    int ended = 0;
    {
        SecondThread second;
        ASSERT_TRUE(second.Post([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ended = 1;
        }));
    }  // the end waits for the task before the thread goes
    EXPECT_EQ(ended, 1);
}
