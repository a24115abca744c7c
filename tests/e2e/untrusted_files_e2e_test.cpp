// The programs in folders they share with others: links planted under the
// names they write, files they did not create, temporary files of killed
// runs, names that are long or hold control characters, signals of every
// kind, outputs that go nowhere.  Run as the real binaries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// How a run ended, seen from outside: its exit code, or the signal that
// killed it and whether it dumped core.
struct Ended {
  bool exited = false;
  int code = -1;
  int signal = 0;
  bool core = false;
  std::string err;
};

struct RunOptions {
  enum class Out { Null, Full, Closed, Pipe } out = Out::Null;
  bool asNobody = false;
  bool coreAllowed = true;  // the core size limit raised, so that a core dump would show
  int killAfterMs = -1;  // send killSignal this long after the start
  int killSignal = SIGTERM;
  bool killOnceCaught = false;  // count killAfterMs from when the program catches killSignal
};

// Whether process pid has a handler of sig (the SigCgt mask of /proc).
bool Catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

// The program with core dumps allowed (so that one would show), standard
// output where the options say, standard error captured.
Ended Run(const std::string& binary, const std::vector<std::string>& args, const fs::path& dir,
          const RunOptions& o = {}, std::string* out = nullptr) {
  int err[2], outPipe[2];
  if (pipe2(err, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> store = args;
  std::string bin = binary;
  std::vector<char*> argv{bin.data()};
  for (std::string& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string where = dir.string();
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit core{o.coreAllowed ? RLIM_INFINITY : 0, o.coreAllowed ? RLIM_INFINITY : 0};
    setrlimit(RLIMIT_CORE, &core);
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    int e = fcntl(err[1], F_DUPFD_CLOEXEC, 10);
    int p = fcntl(outPipe[1], F_DUPFD_CLOEXEC, 10);
    int nul = open("/dev/null", O_RDWR | O_CLOEXEC);
    dup2(nul, 0);
    switch (o.out) {
      case RunOptions::Out::Null: dup2(nul, 1); break;
      case RunOptions::Out::Full: dup2(open("/dev/full", O_WRONLY | O_CLOEXEC), 1); break;
      case RunOptions::Out::Closed: close(1); break;
      case RunOptions::Out::Pipe: dup2(p, 1); break;
    }
    dup2(e, 2);
    if (chdir(where.c_str()) != 0) _exit(126);
    if (o.asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(125);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  close(err[1]);
  close(outPipe[1]);
  if (o.killAfterMs >= 0) {
    // A loaded machine (or a sanitizer build) can take longer than
    // killAfterMs to reach the program's own handlers.
    for (int i = 0; o.killOnceCaught && i < 2000 && !Catches(pid, o.killSignal); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(o.killAfterMs));
    kill(pid, o.killSignal);
  }
  Ended r;
  char buf[65536];
  pollfd fds[2] = {{err[0], POLLIN, 0}, {outPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && poll(fds, 2, 60000) > 0) {
    for (pollfd& f : fds) {
      if (f.fd < 0 || !f.revents) continue;
      const ssize_t n = read(f.fd, buf, sizeof buf);
      if (n > 0) {
        (f.fd == err[0] ? r.err : (out ? *out : r.err)).append(buf, static_cast<std::size_t>(n));
      } else {
        close(f.fd);
        f.fd = -1;
        --open;
      }
    }
  }
  int st = 0;
  waitpid(pid, &st, 0);
  r.exited = WIFEXITED(st);
  r.code = r.exited ? WEXITSTATUS(st) : -1;
  r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  r.core = WIFSIGNALED(st) && WCOREDUMP(st);
  return r;
}

Ended Arrmodel(const fs::path& dir, const std::vector<std::string>& args, const RunOptions& o = {},
               std::string* out = nullptr) {
  return Run(ARRMODEL_BIN, args, dir, o, out);
}
Ended Arrdsign(const fs::path& dir, const std::vector<std::string>& args, const RunOptions& o = {}) {
  return Run(ARRDSIGN_BIN, args, dir, o);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::string> Temporaries(const fs::path& dir) {
  std::vector<std::string> t;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(".arrtmp-", 0) == 0 || n.find(".tmp") != std::string::npos) t.push_back(n);
  }
  return t;
}

// A folder as /tmp is: anybody may create names in it, only their owner
// may remove them.  With the delivered data files, owned by root.
struct StickyFolder {
  e2e::WorkDir dir;
  StickyFolder() { fs::permissions(dir.Path(), fs::perms::all | fs::perms::sticky_bit); }
};

// A link named name in folder, pointing at target and owned by nobody, as
// another user of a shared folder would plant it.
void PlantLink(const fs::path& folder, const std::string& name, const fs::path& target) {
  fs::create_symlink(target, folder / name);
  ASSERT_EQ(lchown((folder / name).c_str(), kNobody, kNobody), 0);
}

// A process number that no process has: that of a child already reaped.
pid_t GonePid() {
  const pid_t p = fork();
  if (p == 0) _exit(0);
  waitpid(p, nullptr, 0);
  return p;
}

bool ValidUtf8(const std::string& s) {
  iconv_t cd = iconv_open("UTF-8", "UTF-8");
  std::string in = s;
  std::string outBuf(s.size() * 2 + 16, '\0');
  char* ip = in.data();
  char* op = outBuf.data();
  std::size_t il = in.size(), ol = outBuf.size();
  const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  return r != static_cast<std::size_t>(-1) && il == 0;
}

}  // namespace

// ------------------------------------------------------------ planted links

// Root writes into a sticky folder where another user has planted links
// under the names it writes: each link is replaced by the new file, and
// what it points to stays as it was, in every mode and the interactive
// program.
TEST(PlantedLinks, AreReplacedNeverFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root (a link owned by another user)";
  StickyFolder shared;
  const fs::path folder = shared.dir.Path();
  e2e::WorkDir elsewhere(false);
  elsewhere.Write("profile", "victim\n");
  const std::string gauss = shared.dir.Read("GAUSS32.DAT");

  PlantLink(folder, "IB_AMPL.DAT", elsewhere.Path() / "profile");
  PlantLink(folder, "ELEVPOLR.PNG", elsewhere.Path() / "profile");
  PlantLink(folder, "POL_PLOT.CFG", elsewhere.Path() / "profile");
  Ended r = Arrmodel(folder, {"report", "YAGI12.DAT", "--plots"});
  EXPECT_EQ(r.code, 0) << r.err;
  for (const char* name : {"IB_AMPL.DAT", "ELEVPOLR.PNG", "POL_PLOT.CFG"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
  }
  EXPECT_EQ(ReadFile(folder / "IB_AMPL.DAT").rfind(".65,.7,", 0), 0u);

  PlantLink(folder, "SWEEPSWR.DAT", elsewhere.Path() / "profile");
  r = Arrmodel(folder, {"sweep", "YAGI12.DAT", "--from", "144", "--to", "148", "--step", "1", "--plots"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "SWEEPSWR.DAT")));

  // A design written over a link to the quadrature table.
  PlantLink(folder, "MY.DAT", "GAUSS32.DAT");
  r = Arrdsign(folder, {"write", "--design", "1", "--frequency", "146", "MY.DAT"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "MY.DAT")));
  EXPECT_EQ(shared.dir.Read("GAUSS32.DAT"), gauss);

  // The interactive design program, its answers from a pipe.
  PlantLink(folder, "YOURS.DAT", "GAUSS32.DAT");
  const e2e::PipedRun session = e2e::RunPiped(ARRDSIGN_BIN, folder, " YOURS.DAT\n\n\n\n146\n1\n ");
  EXPECT_EQ(session.status, 0) << session.err;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "YOURS.DAT")));
  EXPECT_EQ(shared.dir.Read("YOURS.DAT"), shared.dir.Read("MY.DAT"));
  EXPECT_EQ(shared.dir.Read("GAUSS32.DAT"), gauss);

  EXPECT_EQ(elsewhere.Read("profile"), "victim\n");
  EXPECT_TRUE(Temporaries(folder).empty());
}

// ------------------------------------------------------------ empty inputs

// An empty file named as the array is reported and left where it is: the
// programs delete nothing they have not created.
TEST(EmptyInput, IsReportedAndLeftAlone) {
  e2e::WorkDir dir;
  e2e::WorkDir elsewhere(false);
  elsewhere.Write("x.lock", "");
  const std::string lock = (elsewhere.Path() / "x.lock").string();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"nec", lock},
           {"report", lock},
           {"tune", lock},
           {"sweep", lock, "--from", "144", "--to", "145", "--step", "1"}}) {
    const Ended r = Arrmodel(dir.Path(), args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, "Error: Bad input: " + lock + ": the file is empty; it was left as it is\n");
    EXPECT_TRUE(elsewhere.Exists("x.lock")) << args[0];
  }
}

// ---------------------------------------------------------------- signals

// Every signal that ends a mode ends it with 128 + n and its line, never
// with a core dump, whatever the core size limit.
TEST(ModeSignals, EndWithStatusAndLineAndNoCore) {
  e2e::WorkDir dir;
  struct Case {
    int sig;
    const char* name;
  } cases[] = {{SIGQUIT, "SIGQUIT"}, {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},     {SIGXCPU, "SIGXCPU"},
               {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGUSR2, "SIGUSR2"},   {SIGPIPE, "SIGPIPE"},
               {SIGXFSZ, "SIGXFSZ"}, {SIGRTMIN + 2, "SIGRTMIN+2"}};
  for (const Case& c : cases) {
    RunOptions o;
    o.killAfterMs = 300;
    o.killSignal = c.sig;
    o.killOnceCaught = true;
    // On one thread, so that the sweep (some seconds) is still running.
    const Ended r = Arrmodel(dir.Path(), {"sweep", "YAGI12.DAT", "--from", "100", "--to", "300", "--step", "0.1",
                                          "--threads", "1"}, o);
    EXPECT_TRUE(r.exited) << "signal " << c.sig << " killed the program (core: " << r.core << ")";
    EXPECT_EQ(r.code, 128 + c.sig) << c.sig;
    // The warning of the lengths the reader cuts above 255 MHz is named
    // before the analyses begin; the stop is the last line.
    const std::string stopped = std::string("Stopped by ") + c.name + "\n";
    const std::string warned = r.err.substr(0, r.err.size() >= stopped.size() ? r.err.size() - stopped.size() : 0);
    EXPECT_EQ(r.err, warned + stopped);
    EXPECT_EQ(warned.rfind("Warning: YAGI12.DAT: length of element 1: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), 1) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "core"));
}

// Signals at random moments of runs that write their files: each result
// file is the complete one or absent, and no temporary file stays.
TEST(ModeSignals, LeaveCompleteFilesAndNoTemporaries) {
  e2e::WorkDir reference;
  ASSERT_EQ(Arrmodel(reference.Path(), {"report", "YAGI12.DAT", "--plots"}).code, 0);
  const std::vector<std::string> files = {"IB_AMPL.DAT", "IB_PHASE.DAT", "ELEVPATT.DAT", "AZIMPATT.DAT",
                                          "IB_AMPL.PNG", "ELEVPOLR.PNG", "AZIMPATT.PNG"};
  std::mt19937 random(19);
  const int signals[] = {SIGTERM, SIGTRAP, SIGQUIT, SIGSYS, SIGUSR1};
  for (int i = 0; i < 20; ++i) {
    e2e::WorkDir dir;
    RunOptions o;
    o.killAfterMs = static_cast<int>(random() % 60);
    o.killSignal = signals[i % 5];
    o.coreAllowed = false;
    const Ended r = Arrmodel(dir.Path(), {"report", "YAGI12.DAT", "--plots"}, o);
    // Done, stopped by the signal, or (very early) killed before the
    // program was under way.
    EXPECT_TRUE((r.exited && (r.code == 0 || r.code == 128 + o.killSignal)) || r.signal == o.killSignal)
        << r.code << " " << r.signal;
    for (const std::string& f : files)
      EXPECT_TRUE(!dir.Exists(f) || dir.Read(f) == reference.Read(f)) << f << " is not the complete file";
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
  }
}

// ------------------------------------------------- temporaries and names

// A run removes the temporary files that killed runs of this user left in
// the folder it writes to, and only those; the temporary name is short, so
// that the longest names a folder holds can be written.
TEST(Temporaries, StaleOnesRemovedAndLongNamesWritten) {
  e2e::WorkDir dir;
  const std::string stale = ".arrtmp-" + std::to_string(GonePid()) + "-0000abcd";
  const std::string live = ".arrtmp-" + std::to_string(getpid()) + "-0000abcd";
  const std::string other = ".arrtmp-x-0000abcd";
  for (const std::string& n : {stale, live, other}) dir.Write(n, "partial");
  std::string foreign;
  if (geteuid() == 0) {  // another user's, which is not this program's to remove
    foreign = ".arrtmp-" + std::to_string(GonePid()) + "-0000beef";
    dir.Write(foreign, "theirs");
    ASSERT_EQ(chown((dir.Path() / foreign).c_str(), kNobody, kNobody), 0);
  }
  EXPECT_EQ(Arrmodel(dir.Path(), {"report", "YAGI12.DAT", "--files"}).code, 0);
  EXPECT_FALSE(dir.Exists(stale));
  EXPECT_TRUE(dir.Exists(live));
  EXPECT_TRUE(dir.Exists(other));
  if (!foreign.empty()) {
    EXPECT_TRUE(dir.Exists(foreign));
  }

  // A stale one in the folder of an arrdsign output.
  e2e::WorkDir out(false);
  out.Write(stale, "partial");
  EXPECT_EQ(Arrdsign(dir.Path(), {"write", "--design", "1", "--frequency", "146", (out.Path() / "A.DAT").string()})
                .code,
            0);
  EXPECT_FALSE(out.Exists(stale));

  // And at the start of an interactive program, in the current folder.
  e2e::WorkDir session(false);
  session.Write(stale, "partial");
  EXPECT_EQ(e2e::RunPiped(ARRDSIGN_BIN, session.Path(), " A.DAT\n\n\n\n146\n1\n ").status, 0);
  EXPECT_FALSE(session.Exists(stale));
  EXPECT_TRUE(session.Exists("A.DAT"));

  for (std::size_t length : {244u, 255u}) {
    const std::string name = std::string(length - 4, 'N') + ".DAT";
    const Ended r = Arrdsign(dir.Path(), {"write", "--design", "1", "--frequency", "146", name});
    EXPECT_EQ(r.code, 0) << length << ": " << r.err;
    EXPECT_TRUE(dir.Exists(name)) << length;
  }
  const Ended tooLong = Arrdsign(dir.Path(), {"write", "--design", "1", "--frequency", "146", std::string(256, 'N')});
  EXPECT_EQ(tooLong.code, 1);
  EXPECT_NE(tooLong.err.find("File name too long"), std::string::npos) << tooLong.err;
}

// ------------------------------------------- plots from the bytes written

// Many runs at once in one folder, while another process keeps replacing
// the curve files with data no plot can draw: every run draws what it
// computed and succeeds.
TEST(PlotsOfTheRun, DrawnFromTheirOwnBytesWhateverReplacesTheFiles) {
  e2e::WorkDir dir;
  std::atomic<bool> stop{false};
  std::thread replacer([&] {
    const std::string junk = ".65,.7,1,5,1,1,0,1,2,1,1,1,1,OFF\r\nT\r\nS\r\nX\r\nY\r\nH\r\n 3, 1\r\n 1, 2\r\n 2, 3\r\n";
    int k = 0;
    while (!stop) {
      for (const char* name : {"IB_AMPL.DAT", "IB_PHASE.DAT", "ELEVPATT.DAT", "AZIMPATT.DAT", "POL_PLOT.CFG"}) {
        const fs::path tmp = dir.Path() / ("junk" + std::to_string(k++));
        std::ofstream(tmp, std::ios::binary) << junk;
        std::error_code ec;
        fs::rename(tmp, dir.Path() / name, ec);
      }
    }
  });
  std::vector<std::thread> runs;
  std::atomic<int> failures{0};
  std::string firstError;
  for (int i = 0; i < 8; ++i)
    runs.emplace_back([&] {
      for (int j = 0; j < 4; ++j) {
        const Ended r = Arrmodel(dir.Path(), {"report", "YAGI12.DAT", "--plots", "--format", "json"});
        if (r.code != 0 && failures++ == 0) firstError = r.err;
      }
    });
  for (std::thread& t : runs) t.join();
  stop = true;
  replacer.join();
  EXPECT_EQ(failures, 0) << firstError;
}

// --out-dir puts the result files of a mode into another folder, the same
// bytes as in the current one; the arrays and data files are still read
// from where they are.
TEST(PlotsOfTheRun, OutDirHoldsTheSameFiles) {
  const char* const results[] = {"IB_AMPL.DAT",  "IB_PHASE.DAT", "ELEVPATT.DAT", "AZIMPATT.DAT",
                                 "POL_PLOT.CFG", "IB_AMPL.PNG",  "IB_PHASE.PNG", "ELEVPOLR.PNG",
                                 "ELEVPATT.PNG", "AZIMPOLR.PNG", "AZIMPATT.PNG"};
  e2e::WorkDir reference;
  ASSERT_EQ(Arrmodel(reference.Path(), {"report", "YAGI12.DAT", "--plots"}).code, 0);
  e2e::WorkDir here;
  e2e::WorkDir there(false);
  Ended r = Arrmodel(here.Path(), {"report", "YAGI12.DAT", "--plots", "--out-dir", there.Path().string()});
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* f : results) {
    EXPECT_FALSE(reference.Read(f).empty()) << f;
    EXPECT_EQ(there.Read(f), reference.Read(f)) << f;
    EXPECT_FALSE(here.Exists(f)) << f;
  }

  r = Arrmodel(here.Path(), {"sweep", "YAGI12.DAT", "--from", "144", "--to", "148", "--step", "1", "--plots",
                             "--out-dir=" + there.Path().string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(there.Exists("SWEEPSWR.PNG"));
  EXPECT_TRUE(there.Exists("SWEEPGAN.DAT"));
  EXPECT_FALSE(here.Exists("SWEEPSWR.DAT"));

  r = Arrmodel(here.Path(), {"report", "YAGI12.DAT", "--files", "--out-dir", "NO_SUCH"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Error: File cannot be created: NO_SUCH: No such file or directory\n");
}

// ------------------------------------------------------- open failures

// Each reason an array file cannot be read is named in the error line.
TEST(OpenFailures, NameTheirCause) {
  e2e::WorkDir dir;
  ASSERT_EQ(mkfifo((dir.Path() / "FIFO").c_str(), 0644), 0);
  dir.Write("HIDDEN.DAT", dir.Read("YAGI12.DAT"));
  fs::permissions(dir.Path() / "HIDDEN.DAT", fs::perms::none);
  { std::ofstream(dir.Path() / "HUGE.DAT"); }
  fs::resize_file(dir.Path() / "HUGE.DAT", 70u << 20);
  const std::string longName(300, 'L');
  struct Case {
    std::string name;
    std::string line;
  } cases[] = {
      {"NOSUCH.DAT", "Error: File not found: NOSUCH.DAT"},
      {"NO/SUCH.DAT", "Error: File not found: NO/SUCH.DAT"},
      {".", "Error: File cannot be read: .: it is a folder"},
      {"/dev/zero", "Error: File cannot be read: /dev/zero: it is not a regular file (a device, a pipe or a socket)"},
      {"FIFO", "Error: File cannot be read: FIFO: it is not a regular file (a device, a pipe or a socket)"},
      {"HUGE.DAT", "Error: Bad input: HUGE.DAT: the file is larger than 64 MiB"},
      {longName, "Error: File cannot be read: " + longName + ": the name is too long"},
  };
  for (const Case& c : cases) {
    const Ended r = Arrmodel(dir.Path(), {"report", c.name});
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_EQ(r.err, c.line + "\n");
  }
  // A data file that is there but cannot be read says so too.
  e2e::WorkDir folderCfg;
  fs::remove(folderCfg.Path() / "HDWRE.CFG");
  fs::create_directory(folderCfg.Path() / "HDWRE.CFG");
  const Ended cfg = Arrmodel(folderCfg.Path(), {"report", "YAGI12.DAT", "--plots"});
  EXPECT_EQ(cfg.err, "Error: File cannot be read: HDWRE.CFG: it is a folder\n");
  fs::remove(folderCfg.Path() / "GAUSS32.DAT");
  EXPECT_EQ(Arrmodel(folderCfg.Path(), {"check"}).err.rfind("Error: File not found: GAUSS32.DAT (looked in the current folder ", 0),
            0u);

  if (geteuid() == 0) {  // root reads a file of mode 000: ask as nobody
    fs::permissions(dir.Path(), fs::perms::all);
    RunOptions o;
    o.asNobody = true;
    const Ended r = Arrmodel(dir.Path(), {"nec", "HIDDEN.DAT"}, o);
    EXPECT_EQ(r.err, "Error: File cannot be read: HIDDEN.DAT: permission denied\n");
  }
}

// -------------------------------------------------- names in the output

// A name that is not UTF-8 gives valid UTF-8 JSON (U+FFFD for its bytes);
// control characters of a name never reach the terminal raw.
TEST(NamesInOutput, JsonIsUtf8AndControlsAreEscaped) {
  e2e::WorkDir dir;
  const std::string latin1 = "Gr\xfc\xdf.DAT";
  const std::string escape = "X\x1b]0;owned\x07\x1b[2J.DAT";
  dir.Write(latin1, dir.Read("YAGI12.DAT"));
  dir.Write(escape, dir.Read("YAGI12.DAT"));
  RunOptions piped;
  piped.out = RunOptions::Out::Pipe;
  std::string json;
  ASSERT_EQ(Arrmodel(dir.Path(), {"report", latin1, "--format", "json"}, piped, &json).code, 0);
  EXPECT_TRUE(ValidUtf8(json));
  EXPECT_NE(json.find("\"array\": \"Gr\xEF\xBF\xBD\xEF\xBF\xBD.DAT\""), std::string::npos) << json.substr(0, 40);

  std::string text, sweep, jsonEscape;
  ASSERT_EQ(Arrmodel(dir.Path(), {"report", escape}, piped, &text).code, 0);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.rfind("Array X\\x1b]0;owned\\x07\\x1b[2J.DAT\n", 0), 0u) << text.substr(0, 60);
  ASSERT_EQ(
      Arrmodel(dir.Path(), {"sweep", escape, "--from", "144", "--to", "145", "--step", "1"}, piped, &sweep).code, 0);
  EXPECT_EQ(sweep.find('\x1b'), std::string::npos);
  ASSERT_EQ(Arrmodel(dir.Path(), {"report", escape, "--format", "json"}, piped, &jsonEscape).code, 0);
  EXPECT_NE(jsonEscape.find("X\\u001b]0;owned\\u0007\\u001b[2J.DAT"), std::string::npos);

  const Ended missing = Arrmodel(dir.Path(), {"report", "NO\x1b[31m\x9b.DAT"});
  EXPECT_EQ(missing.err, "Error: File not found: NO\\x1b[31m\\x9b.DAT\n");
  const Ended usage = Arrmodel(dir.Path(), {"report", escape, "--format", "\x1b[5m"});
  EXPECT_EQ(usage.code, 2);
  EXPECT_EQ(usage.err.find('\x1b'), std::string::npos) << usage.err;
}

// ------------------------------------------------------ status codes

// Help text that cannot be written is a failure with the usual line;
// option values whose derived numbers leave the range are usage errors
// naming the option; the thread count has one range everywhere.
TEST(StatusCodes, HelpWriteFailuresAndOutOfRangeOptions) {
  e2e::WorkDir dir;
  for (RunOptions::Out where : {RunOptions::Out::Full, RunOptions::Out::Closed}) {
    RunOptions o;
    o.out = where;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"--version"}, {"report", "--help"}}) {
      const Ended r = Arrmodel(dir.Path(), args, o);
      EXPECT_EQ(r.code, 1) << args[0];
      EXPECT_EQ(r.err, "Error: File write failed: standard output\n");
    }
    const Ended d = Arrdsign(dir.Path(), {"--version"}, o);
    EXPECT_EQ(d.code, 1);
    EXPECT_EQ(d.err, "Error: File write failed: standard output\n");
  }
  struct Case {
    std::vector<std::string> args;
    const char* option;
  } cases[] = {
      {{"sweep", "YAGI12.DAT", "--from", "1e303", "--to", "1e303", "--step", "1"}, "--from"},
      {{"sweep", "YAGI12.DAT", "--from", "1", "--to", "1.7e308", "--step", "1e305"}, "--to"},
      {{"sweep", "YAGI12.DAT", "--from", "1e-9", "--to", "1", "--step", "1"}, "--from"},
      {{"report", "YAGI12.DAT", "--threads", "100000"}, "--threads"},
      {{"report", "YAGI12.DAT", "--threads", "0"}, "--threads"},
  };
  for (const Case& c : cases) {
    const Ended r = Arrmodel(dir.Path(), c.args);
    EXPECT_EQ(r.code, 2) << c.args[3];
    EXPECT_EQ(r.err.rfind(std::string("arrmodel: ") + c.option, 0), 0u) << r.err;
  }
  EXPECT_EQ(Arrmodel(dir.Path(), {"report", "YAGI12.DAT", "--threads", "9999"}).code, 0);
}
