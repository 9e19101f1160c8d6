// Times whole runs of a program the way a scripted session runs it: standard
// input from a file, standard output discarded.  Prints the median and the
// fastest wall time of RUNS runs (after WARMUP untimed ones), the median
// processor time (user + system, steadier than wall time on a busy
// machine) and the largest peak resident memory any run reached.
//
// Usage: session_timer RUNS WARMUP INPUT PROGRAM [ARGUMENT...]
//
// An argument that holds "%d" has it replaced by the number of the run, so
// that each run can write into a folder of its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  double ms = 0.0;
  double cpu_ms = 0.0;  // user + system
  long max_rss_kb = 0;
  bool ok = false;
};

double ms_of(const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

Run run_once(const char* input, char** program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Run r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program[0], &actions, nullptr, program, environ) != 0) return r;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  const auto t1 = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  r.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  r.cpu_ms = ms_of(usage.ru_utime) + ms_of(usage.ru_stime);
  r.max_rss_kb = usage.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: session_timer RUNS WARMUP INPUT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int warmup = std::atoi(argv[2]);
  if (runs < 1 || warmup < 0) {
    std::fprintf(stderr, "session_timer: RUNS must be at least 1, WARMUP at least 0\n");
    return 2;
  }
  std::vector<double> times;
  std::vector<double> cpu;
  long max_rss_kb = 0;
  for (int k = 0; k < warmup + runs; ++k) {
    std::vector<std::string> arguments(argv + 4, argv + argc);
    std::vector<char*> program;
    for (std::string& a : arguments) {
      const std::size_t at = a.find("%d");
      if (at != std::string::npos) a.replace(at, 2, std::to_string(k));
      program.push_back(a.data());
    }
    program.push_back(nullptr);
    const Run r = run_once(argv[3], program.data());
    if (!r.ok) {
      std::fprintf(stderr, "session_timer: %s did not run to a clean end\n", argv[4]);
      return 1;
    }
    max_rss_kb = std::max(max_rss_kb, r.max_rss_kb);
    if (k >= warmup) {
      times.push_back(r.ms);
      cpu.push_back(r.cpu_ms);
    }
  }
  std::printf("median %.1f ms, fastest %.1f ms, cpu %.1f ms, %d runs, peak RSS %ld kB\n",
              median(times), *std::min_element(times.begin(), times.end()), median(cpu), runs,
              max_rss_kb);
  return 0;
}
