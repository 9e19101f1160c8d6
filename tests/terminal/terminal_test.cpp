// The program on a pseudo-terminal: main sees a terminal on standard input,
// so a typing slip is asked again; the end of the input (Ctrl-D) still ends
// the session.  Skipped where no pseudo-terminal can be opened.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hardening/run_fixture.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

struct Shown {
  std::string text;  // everything the program wrote on the terminal
  int status = -1;
};

// Opens a pseudo-terminal that neither echoes what is typed nor turns line
// ends into CR LF, so its master reads exactly what the program writes.
bool open_terminal(int* master, int* slave) {
  *master = posix_openpt(O_RDWR | O_NOCTTY);
  if (*master < 0) return false;
  const char* name = (grantpt(*master) == 0 && unlockpt(*master) == 0) ? ptsname(*master) : nullptr;
  *slave = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
  termios t{};
  if (*slave < 0 || tcgetattr(*slave, &t) != 0) {
    close(*master);
    return false;
  }
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  return tcsetattr(*slave, TCSANOW, &t) == 0;
}

// Runs the program in `folder` with the terminal as its standard streams,
// types `typed` and reads what it shows until it ends (at most a minute).
Shown run_on_terminal(const fs::path& folder, const std::string& typed, int master, int slave) {
  Shown shown;
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execl(TOVRIN_PROGRAM, TOVRIN_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  EXPECT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  char buffer[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) {
      ADD_FAILURE() << "the program shows nothing more and does not end";
      kill(child, SIGKILL);
      break;
    }
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO: the program has closed the terminal
    shown.text.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  int wstatus = 0;
  waitpid(child, &wstatus, 0);
  shown.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return shown;
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tovrin-terminal-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    write("A.DAT", testing::Gauge(1950, 1955).values(40).flag(1951, 3, '@').text());
    write("B.DAT", testing::Gauge(1950, 1955).values([](int y, int k) { return y % 9 + k; }).text());
    write("NAMES", "A.DAT\nB.DAT\n");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  Shown type(const std::string& typed) {
    int master = -1, slave = -1;
    if (!open_terminal(&master, &slave)) return Shown{"", -2};
    return run_on_terminal(folder_, typed, master, slave);
  }

  fs::path folder_;
};

TEST_F(Terminal, ASlipIsAskedAgain) {
  const Shown s = type("0\nNAMES\nlabel\nOUT\nq\n3\n1\n1931-1997\n1951\n1954\n6\n");
  if (s.status == -2) GTEST_SKIP() << "no pseudo-terminal here";
  EXPECT_EQ(s.status, 0) << s.text;
  const std::string again = "\" IS NOT A NUMBER - PLEASE TYPE IT AGAIN\n";
  EXPECT_NE(s.text.find(" ?\n THE ANSWER \"q" + again), std::string::npos) << s.text;
  EXPECT_NE(s.text.find(" Enter new START year \n THE ANSWER \"1931-1997" + again),
            std::string::npos)
      << s.text;
  EXPECT_TRUE(s.text.ends_with(" There UGO !\n")) << s.text;
}

// An answer that would end the session without being 6 is refused before the
// year dialogue and read again; the work in progress is kept.
TEST_F(Terminal, AnAnswerThatIsNoMenuChoiceIsAskedAgain) {
  const Shown s = type("0\nNAMES\nlabel\nOUT\n7\n0.5\n-1\n6.5\n2.5\n0\n6\n");
  if (s.status == -2) GTEST_SKIP() << "no pseudo-terminal here";
  EXPECT_EQ(s.status, 0) << s.text;
  const std::string again = "\" IS NOT A MENU CHOICE - PLEASE TYPE IT AGAIN\n";
  EXPECT_NE(s.text.find("?\n THE ANSWER \"7" + again + " THE ANSWER \"0.5" + again +
                        " THE ANSWER \"-1" + again + " THE ANSWER \"6.5" + again),
            std::string::npos)
      << s.text;
  // 2.5 is taken (the menu runs choice 3 for it) and asks for the years first.
  EXPECT_NE(s.text.find(" The current limits for start and end years are 1950 and 1955"),
            std::string::npos)
      << s.text;
  EXPECT_NE(s.text.find(" Computing and writing to output file"), std::string::npos) << s.text;
  EXPECT_TRUE(s.text.ends_with(" There UGO !\n")) << s.text;
}

TEST_F(Terminal, TheEndOfTheInputStillEndsTheSession) {
  const Shown s = type("0\nNAMES\nlabel\nOUT\nq\n\x04");  // Ctrl-D at the start of a line
  if (s.status == -2) GTEST_SKIP() << "no pseudo-terminal here";
  EXPECT_EQ(s.status, 2) << s.text;
  EXPECT_NE(s.text.find(" THE ANSWER \"q\" IS NOT A NUMBER - PLEASE TYPE IT AGAIN\n"),
            std::string::npos);
  EXPECT_TRUE(s.text.ends_with("\n CONSOLE INPUT ENDED - TOVRIN STOPS\n")) << s.text;
}

}  // namespace
}  // namespace tovrin
