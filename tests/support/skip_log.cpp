// Notes each test that ctest runs (LOFTEX_TEST_LABELS set) and that is
// skipped, with the reason it gave, a line each in the build's file
// LOFTEX_SKIP_LOG, for the summary ctest prints after a run
// (tests/ctest/skip_reasons.cmake): ctest itself says "did not run" and no
// more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The reason as one line: what the test wrote after GTEST_SKIP(), its line
// breaks made blanks.
std::string reason_of(const testing::TestResult& result) {
    std::string reason;
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.skipped() && part.message()) reason = part.message();
    }
    if (reason.rfind("Skipped\n", 0) == 0) reason.erase(0, 8);
    for (char& c : reason)
        if (c == '\n' || c == '\r') c = ' ';
    while (!reason.empty() && reason.back() == ' ') reason.pop_back();
    return reason.empty() ? "no reason given" : reason;
}

class SkipLog : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override {
        if (!std::getenv("LOFTEX_TEST_LABELS") || !test.result()->Skipped()) return;
        std::string line = std::string(test.test_suite_name()) + "." + test.name() + ": " +
                           reason_of(*test.result()) + "\n";
        // One write of a short line in append mode: tests that run side by
        // side do not mix their lines.
        int fd = open(LOFTEX_SKIP_LOG, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return;
        if (write(fd, line.data(), line.size()) < 0) {
            // The summary lacks this line; the test's own output still has it.
        }
        close(fd);
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SkipLog);
    return true;
}();

} // namespace
