// The test programs' main: GoogleTest's own, plus a bound on each test's time.
//
// CTest runs a whole GoogleTest suite in one process (velmora_tests in
// cmake/Velmora.cmake), so its timeout bounds the suite; VELMORA_TEST_TIMEOUT
// (seconds, set by CTest from the program's TIMEOUT) keeps a bound on every
// single test, and on the start and the end of the program around them. A
// test that overruns it ends the program with a line naming it, so a hang is
// reported as that test's failure instead of the whole suite's.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

unsigned limitSeconds = 0;
// What is running, written before the alarm is armed and read by the handler
// only: a fixed buffer, since the handler may use only async-signal-safe calls.
char running[512];
std::size_t runningLength = 0;

void onAlarm(int) {
    static const char head[] = "\n[ TIMEOUT  ] ";
    static const char tail[] = " ran longer than VELMORA_TEST_TIMEOUT; the program ends here\n";
    [[maybe_unused]] auto a = write(STDOUT_FILENO, head, sizeof head - 1);
    [[maybe_unused]] auto b = write(STDOUT_FILENO, running, runningLength);
    [[maybe_unused]] auto c = write(STDOUT_FILENO, tail, sizeof tail - 1);
    _exit(124);
}

void arm(const std::string& what) {
    alarm(0);
    runningLength = std::min(what.size(), sizeof running);
    std::memcpy(running, what.data(), runningLength);
    alarm(limitSeconds);
}

class TestTimeout : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        std::fflush(stdout);
        arm(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        arm(std::string("the time after ") + test.test_suite_name() + "." + test.name());
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        arm("the program's end (static destructors, the leak check)");
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (const char* limit = std::getenv("VELMORA_TEST_TIMEOUT")) limitSeconds = unsigned(std::atoi(limit));
    if (limitSeconds > 0) {
        std::signal(SIGALRM, onAlarm);
        arm("the program's start");
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeout);
    }
    return RUN_ALL_TESTS();
}
