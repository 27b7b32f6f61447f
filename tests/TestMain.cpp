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
// The line to print, written before the alarm is armed and read by the
// handler only: a fixed buffer, since the handler may use only
// async-signal-safe calls.
char message[640];
std::size_t messageLength = 0;

void onAlarm(int) {
    [[maybe_unused]] auto written = write(STDOUT_FILENO, message, messageLength);
    _exit(124);
}

void arm(const std::string& what) {
    alarm(0);
    const std::string line = "\n[ TIMEOUT  ] " + what.substr(0, 500) + " ran longer than " +
                             std::to_string(limitSeconds) + " s (VELMORA_TEST_TIMEOUT): the program ends here\n";
    messageLength = std::min(line.size(), sizeof message);
    std::memcpy(message, line.data(), messageLength);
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
