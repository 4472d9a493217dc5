// Runs a piece of a test as an ordinary user (nobody, 65534), as the tests
// run as root in CI: a forked child drops its groups and ids for good and
// reports back through its exit status.
#pragma once
#include <functional>

namespace vlmtest {

constexpr unsigned kNobody = 65534;

// The child's result: the value `body` returned (0..125), or -1 when it
// could not be run or did not end by itself.
int RunAsNobody(const std::function<int()>& body);

// Starts `body` as nobody in a child that runs until the caller ends it
// (StopChild); the child's id, or -1.
int StartAsNobody(const std::function<void()>& body);
// Ends a child started so and waits for it.
void StopChild(int pid);

}  // namespace vlmtest
