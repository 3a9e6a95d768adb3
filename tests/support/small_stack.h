// Runs a test's body on a thread with a small stack, so that a walk that
// recurses once per level of a deep tree fails there, on every build, where
// one that keeps its own stack goes through.
#ifndef KIVO_TESTS_SUPPORT_SMALL_STACK_H
#define KIVO_TESTS_SUPPORT_SMALL_STACK_H

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <utility>

namespace kivo_test {

struct SmallStackRun {
    std::function<void()> body;
};

inline void *Run_Small_Stack_Body(void *data) {
    static_cast<SmallStackRun *>(data)->body();
    return NULL;
}

inline void On_Small_Stack(size_t stack_bytes, std::function<void()> body) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack_bytes);
    SmallStackRun run = {std::move(body)};
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, Run_Small_Stack_Body, &run), 0);
    pthread_join(thread, NULL);
    pthread_attr_destroy(&attr);
}

}  // namespace kivo_test

#endif
